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

#include "ServerCommandLine.h"
#include "Version.h"
#include "cloud/CloudServer.h"
#include "cloud/SaveStore.h"
#include "platform/log/SpdlogSink.h"

namespace {

// The same set serves the blocking and the sigwait in main; sigwait needs the signals it waits for
// to be blocked.
sigset_t StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

int main(int argc, char** argv) {
    dg::cloud::ServerCommandLine options;
    CLI::App app{"dinoguard-cloud: the Dinoguard cloud-save server"};
    app.set_version_flag("--version", std::string("dinoguard-cloud ") + dg::kVersion);
    dg::cloud::DefineServerOptions(app, options);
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

    dg::cloud::RaiseOpenFileLimit();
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
