#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "cloud/Crypto.h"
#include "cloud/SaveStore.h"
#include "cloud/SignupLimiter.h"
#include "cloud/TokenHashCache.h"
#include "platform/log/Log.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace dg::cloud {

struct CloudServerOptions {
    // Each open connection keeps one thread while it lives (keep-alive included), so this is
    // the number of clients served at the same moment.
    int threads = 128;
    int signupsPerMinute = 30;  // per client address; 0 turns the limit off
    size_t maxBodyBytes = 64 * 1024;
    int keepAliveSeconds = 5;
    int keepAliveMaxRequests = 1000;
    // Both set: serve https.
    std::string tlsCertFile;
    std::string tlsKeyFile;
};

struct ListenAddress {
    std::string host;
    int port = 0;
};

// "127.0.0.1:8787", "0.0.0.0:80", "[::1]:8787". Throws std::invalid_argument.
ListenAddress ParseListenAddress(const std::string& text);

// The dinoguard-cloud HTTP API:
//   POST /v1/accounts/anonymous        -> 201 {"userId", "token"}
//   PUT  /v1/saves/{userId}  (Bearer)  -> 204, the user's record replaced by the JSON object
//   GET  /v1/saves/{userId}  (Bearer)  -> 200 the record, 404 when none was uploaded
//   GET  /v1/health                    -> 200 when the storage answers, else 503
class CloudServer {
  public:
    // Throws std::runtime_error when the TLS certificate or key cannot be loaded.
    CloudServer(SaveStore& store, CloudServerOptions options, Log& log);
    CloudServer(const CloudServer&) = delete;
    CloudServer& operator=(const CloudServer&) = delete;
    ~CloudServer();

    // Port 0 takes any free port. Returns the bound port; throws std::runtime_error.
    int Bind(const std::string& host, int port);
    // Serves until Stop(); false when serving failed.
    bool Run();
    // Run() on a thread of its own, for tests and embedding.
    void Start();
    // From any thread, also before Run() has begun; returns once Run() has returned.
    void Stop();

  private:
    void Routes();
    void SignUp(const httplib::Request& req, httplib::Response& res);
    void GetSave(const httplib::Request& req, httplib::Response& res);
    void PutSave(const httplib::Request& req, httplib::Response& res);
    void Health(httplib::Response& res);
    // The stored account when the request's token belongs to the path's user; otherwise
    // answers 401 or 403 and returns nothing.
    std::optional<StoredAccount> Authorize(const httplib::Request& req, httplib::Response& res,
                                           const std::string& userId, bool withSave);
    void Report(LogLevel level, const std::string& text);

    SaveStore& store_;
    const CloudServerOptions options_;
    Log& log_;
    std::mutex logMutex_;
    SignupLimiter signups_;
    const TokenHasher hasher_;
    TokenHashCache tokenHashes_;
    std::unique_ptr<httplib::Server> http_;
    std::string boundTo_;

    std::mutex runMutex_;
    std::condition_variable runEnded_;
    bool running_ = false;
    bool stopRequested_ = false;
    std::thread thread_;
};

}  // namespace dg::cloud
