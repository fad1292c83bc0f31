/*
 * Times single requests against a cloud server running in the same process and, without any
 * server, the hashing of one token. Both request benchmarks build a CloudRig, whose constructor
 * opens the store, starts the server and signs up a player over HTTP. The save path and bearer
 * header taken from that answer are then reused by each timed call over one kept-alive connection.
 */
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cloud/CloudServer.h"
#include "cloud/Crypto.h"
#include "cloud/SaveStore.h"

namespace dg::cloud {
namespace {

// One server on loopback with a fresh SQLite file and one signed-up player: the cost of a
// single request end to end (client, HTTP, authorisation, storage). Throughput under many
// connections is what dinoguard-cloud-load measures.
class CloudRig {
  public:
    CloudRig()
        : path_(std::filesystem::temp_directory_path() /
                ("dinoguard-cloud-bench-" + std::to_string(::getpid()) + ".db")),
          store_(OpenSaveStore("sqlite:" + path_.string())) {
        // Writing to a socket whose other end has closed raises SIGPIPE, which by default ends the
        // process. New threads inherit the mask of the thread that creates them, so it is set
        // before the server starts.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        server_ = std::make_unique<CloudServer>(*store_, CloudServerOptions{}, log_);
        // Port 0 lets the system pick a free port, so the client must use the number returned
        // here.
        const int port = server_->Bind("127.0.0.1", 0);
        server_->Start();
        client_ = std::make_unique<httplib::Client>("http://127.0.0.1:" + std::to_string(port));
        client_->set_keep_alive(true);
        client_->set_tcp_nodelay(true);
        const auto answer = nlohmann::json::parse(client_->Post("/v1/accounts/anonymous")->body);
        path = "/v1/saves/" + answer["userId"].get<std::string>();
        auth = {{"Authorization", "Bearer " + answer["token"].get<std::string>()}};
    }
    ~CloudRig() {
        // The server was given a reference to the store, so it goes first, and the files are
        // removed only once the store is gone.
        client_.reset();
        server_.reset();
        store_.reset();
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::error_code ec;
            // With an error_code, a side file that does not exist is no exception in the
            // destructor.
            std::filesystem::remove(path_.string() + suffix, ec);
        }
    }

    httplib::Client& client() { return *client_; }
    std::string path;
    httplib::Headers auth;

  private:
    // Declared ahead of store_, whose initialiser reads it.
    std::filesystem::path path_;
    Log log_;
    std::unique_ptr<SaveStore> store_;
    std::unique_ptr<CloudServer> server_;
    std::unique_ptr<httplib::Client> client_;
};

std::string Record() {
    // The raw string stops just after the quote that opens the padding value; the last piece
    // closes that quote and the object.
    return R"({"gold": 5000, "ammo": 300, "rockets": 6, "maxMapLevel": 12, "padding": ")" +
           std::string(1400, 'x') + "\"}";
}

void BM_CloudUploadSqlite(benchmark::State& state) {
    CloudRig rig;
    const std::string record = Record();
    for (auto _ : state) {
        const auto res = rig.client().Put(rig.path, rig.auth, record, "application/json");
        if (!res || res->status != 204) {
            state.SkipWithError("upload refused");
            break;
        }
    }
}
BENCHMARK(BM_CloudUploadSqlite)->Unit(benchmark::kMicrosecond);

void BM_CloudLoadSqlite(benchmark::State& state) {
    CloudRig rig;
    // Stores a record before timing starts, so that the loads have something to return.
    rig.client().Put(rig.path, rig.auth, Record(), "application/json");
    for (auto _ : state) {
        const auto res = rig.client().Get(rig.path, rig.auth);
        if (!res || res->status != 200) {
            state.SkipWithError("load refused");
            break;
        }
        benchmark::DoNotOptimize(res->body.data());
    }
}
BENCHMARK(BM_CloudLoadSqlite)->Unit(benchmark::kMicrosecond);

void BM_CloudTokenHash(benchmark::State& state) {
    const TokenHasher hasher;
    const std::string token = NewToken();
    for (auto _ : state) {
        benchmark::DoNotOptimize(hasher.Hash(token));
    }
}
BENCHMARK(BM_CloudTokenHash);

}  // namespace
}  // namespace dg::cloud
