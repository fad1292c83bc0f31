// The game's two cloud files in its data folder, the identity and the server configuration:
// any bytes give a usable value or none with a reason, and a broken identity is kept aside.
#include "FuzzSupport.h"
#include "cloud/CloudConfig.h"
#include "cloud/CloudIdentity.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const dg::fuzz::ScratchFolder folder;
    folder.Clear();
    const std::string_view text = dg::fuzz::Text(data, size);
    dg::fuzz::WriteInput(folder.path() / "cloud.json", text);
    dg::fuzz::WriteInput(folder.path() / "cloud-identity.json", text);

    const dg::cloud::CloudConfig config = dg::cloud::LoadCloudConfig(folder.path());
    if (!config.url.empty()) {
        std::string error;
        dg::cloud::ParseServerUrl(config.url, error);
    }
    const dg::cloud::CloudIdentityFile identities(folder.path());
    const auto loaded = identities.Load("http://127.0.0.1:8787");
    if (loaded.identity) {
        // What was read can be kept again and reads back the same.
        dg::fuzz::Check(identities.Store("http://127.0.0.1:8787", *loaded.identity).ok);
        const auto again = identities.Load("http://127.0.0.1:8787");
        dg::fuzz::Check(again.identity && again.identity->userId == loaded.identity->userId &&
                        again.identity->token == loaded.identity->token);
    }
    return 0;
}
