#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cloud/HttpFraming.h"
#include "cloud/SaveStore.h"
#include "platform/log/Log.h"

namespace dg::cloud {

struct CloudServerOptions {
    // Threads that serve every connection (reading, answering, the storage calls). A connection
    // holds none of them while it waits, so idle clients cost a socket each, never a thread.
    int threads = 32;
    int signupsPerMinute = 30;  // per client address; 0 turns the limit off
    RequestLimits limits;
    // Connections open at once from one client address, and in all; 0 turns a cap off.
    int maxConnectionsPerAddress = 256;
    int maxConnections = 10000;
    // Deadlines: waiting for a request on an open connection; its header once the first byte
    // came; its body once the header was read; writing the answer; the TLS handshake.
    std::chrono::milliseconds idleTimeout{std::chrono::seconds(30)};
    std::chrono::milliseconds headerTimeout{std::chrono::seconds(10)};
    std::chrono::milliseconds bodyTimeout{std::chrono::seconds(10)};
    std::chrono::milliseconds writeTimeout{std::chrono::seconds(10)};
    // How long a stop waits for requests in flight before it cuts them off.
    std::chrono::milliseconds drainTimeout{std::chrono::seconds(10)};
    // Origins of browser pages allowed to call the API ("*" for any); empty: none.
    std::vector<std::string> allowedOrigins;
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

// Every connection is a file descriptor: a server (or a load client) lifts its soft limit to the
// hard one the system allows.
void RaiseOpenFileLimit();

// The dinoguard-cloud HTTP server (the API is CloudApi): asynchronous on a fixed pool of threads,
// with keep-alive and pipelining, deadlines and size limits on every request, a cap on the
// connections of one address, and a stop that lets requests in flight finish.
class CloudServer {
  public:
    // Throws std::invalid_argument for a bad origin and std::runtime_error when the TLS
    // certificate or key cannot be loaded.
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
    // From any thread, also before Run() has begun: stops accepting, closes idle connections,
    // lets requests in flight be answered (within the drain timeout), and returns once Run()
    // has returned.
    void Stop();

    // Connections open right now.
    size_t OpenConnections() const;

    // The networking, kept out of this header (defined with the connections it serves).
    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;

    std::mutex runMutex_;
    std::condition_variable runChanged_;
    bool running_ = false;
    bool stopRequested_ = false;
    std::thread thread_;
};

}  // namespace dg::cloud
