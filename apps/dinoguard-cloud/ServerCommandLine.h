#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cloud/CloudServer.h"
#include "cloud/SaveStore.h"

namespace dg::cloud {

// Everything dinoguard-cloud can be told on its command line, with the defaults.
struct ServerCommandLine {
    std::string listen = "127.0.0.1:8787";
    std::string db = "sqlite:dinoguard-cloud.db";
    std::string logFile;
    CloudServerOptions server;
    StoreOptions store;
};

// The one place that defines the server's options (their names, defaults and help texts).
void DefineServerOptions(CLI::App& app, ServerCommandLine& options);

}  // namespace dg::cloud
