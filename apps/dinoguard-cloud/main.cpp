// dinoguard-cloud: the cloud-save server. Anonymous accounts and one JSON save per account,
// kept in SQLite (one machine) or PostgreSQL (any number of stateless servers).
#include <pthread.h>
#include <signal.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "Version.h"
#include "cloud/CloudServer.h"
#include "cloud/SaveStore.h"
#include "platform/log/SpdlogSink.h"

namespace {

struct Options {
    std::string listen = "127.0.0.1:8787";
    std::string db = "sqlite:dinoguard-cloud.db";
    std::string logFile;
    dg::cloud::CloudServerOptions server;
    dg::cloud::StoreOptions store;
};

sigset_t StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app{"dinoguard-cloud: the Dinoguard cloud-save server"};
    app.set_version_flag("--version", std::string("dinoguard-cloud ") + dg::kVersion);
    app.add_option("--listen", options.listen, "ADDRESS:PORT to serve on")->capture_default_str();
    app.add_option("--db", options.db, "sqlite:PATH or postgresql://user@host/database")
        ->capture_default_str();
    app.add_option("--threads", options.server.threads,
                   "connections served at once (one thread each)")
        ->capture_default_str()
        ->check(CLI::Range(1, 4096));
    app.add_option("--db-connections", options.store.connections, "database connections kept open")
        ->capture_default_str()
        ->check(CLI::Range(1, 1024));
    app.add_option("--signup-limit", options.server.signupsPerMinute,
                   "anonymous sign-ups per minute and client address (0: no limit)")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_option("--tls-cert", options.server.tlsCertFile, "PEM certificate: serve https");
    app.add_option("--tls-key", options.server.tlsKeyFile, "PEM private key of --tls-cert");
    app.add_option("--log-file", options.logFile, "also write the log to this file");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (options.server.tlsCertFile.empty() != options.server.tlsKeyFile.empty()) {
        std::fprintf(stderr, "dinoguard-cloud: --tls-cert and --tls-key go together\n");
        return 2;
    }

    // Blocked before any thread starts, so every thread inherits the mask and only the waiting
    // thread below ever receives them.
    const sigset_t stopSignals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    dg::Log log;
    log.AddSink(std::make_shared<dg::SpdlogSink>(options.logFile));
    try {
        const dg::cloud::ListenAddress address = dg::cloud::ParseListenAddress(options.listen);
        const std::unique_ptr<dg::cloud::SaveStore> store =
            dg::cloud::OpenSaveStore(options.db, options.store);
        dg::cloud::CloudServer server(*store, options.server, log);
        server.Bind(address.host, address.port);

        std::atomic<bool> ended{false};
        std::thread stopper([&server, &stopSignals, &log, &ended] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            if (ended) {
                return;
            }
            log.Info(std::string("Received ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") +
                     ", shutting down");
            server.Stop();
        });
        const bool served = server.Run();
        // Serving may end without a signal (a failure): wake the waiting thread so it ends too.
        ended = true;
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
        return served ? 0 : 1;
    } catch (const std::exception& e) {
        log.Error(std::string("dinoguard-cloud cannot start: ") + e.what());
        return 1;
    }
}
