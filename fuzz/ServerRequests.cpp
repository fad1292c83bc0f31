// The cloud server's request handling: any bytes on a connection, read with the server's own
// limits and answered by its API over a real SQLite store. Every answer is a well-formed HTTP
// response, and none is a server error (501, a transfer coding the server does not know, is
// an answer about the request).
#include "FuzzSupport.h"
#include "cloud/CloudApi.h"
#include "cloud/HttpFraming.h"
#include "cloud/SaveStore.h"

namespace {

struct Server {
    dg::fuzz::ScratchFolder folder;
    std::unique_ptr<dg::cloud::SaveStore> store =
        dg::cloud::OpenSaveStore("sqlite:" + (folder.path() / "cloud.db").string());
    dg::Log log;
    // No sign-up limit: the fuzzer signs up far more often than any one address may.
    dg::cloud::CloudApi api{*store, 0, dg::cloud::CorsPolicy({"https://play.example.org"}), log};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Server server;
    const std::string wire = dg::cloud::AnswerRequests(server.api, dg::fuzz::Text(data, size),
                                                       dg::cloud::RequestLimits{});
    std::size_t at = 0;
    while ((at = wire.find("HTTP/1.1 ", at)) != std::string::npos) {
        dg::fuzz::Check(at + 12 <= wire.size());
        dg::fuzz::Check(wire[at + 9] != '5' || wire.compare(at + 9, 3, "501") == 0);
        at += 12;
    }
    return 0;
}
