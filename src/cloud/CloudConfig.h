#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace dg::cloud {

// How the game reaches its cloud-save server.
struct CloudConfig {
    // "https://host[:port][/prefix]"; empty when no server is configured.
    std::string url;
    // A private certificate authority for https (PEM); empty uses the system's store.
    std::string caCertFile;
    // Why there is no usable URL, for the dependency check to report.
    std::string problem;
    // Where the device's anonymous identity is kept ("cloud-identity.json").
    std::filesystem::path dataFolder;
    std::chrono::milliseconds connectTimeout{3000};
    std::chrono::milliseconds requestTimeout{10000};
    // How long shutting down may wait for requests still queued (the upload at quit).
    std::chrono::milliseconds shutdownGrace{3000};
};

// The URL from the command line when given, else from "cloud.json" in the data folder:
// {"url": "https://...", "caCertFile": "/path/ca.pem"} (caCertFile optional). A missing or
// broken file leaves the URL empty and says why; the file itself is never changed.
CloudConfig LoadCloudConfig(const std::filesystem::path& dataFolder,
                            const std::string& commandLineUrl = {});

struct ServerUrl {
    std::string schemeHostPort;  // "https://cloud.example.org:8443"
    std::string basePath;        // "" or "/dinoguard", without a trailing slash

    std::string Text() const { return schemeHostPort + basePath; }
};

// Only http and https, with a host, no user name, query or fragment. On failure returns nothing
// and puts the reason in `error`.
std::optional<ServerUrl> ParseServerUrl(const std::string& url, std::string& error);

// The configuration's server, or nothing with the reason (none configured, or not usable) in
// `why`.
std::optional<ServerUrl> ConfiguredServer(const CloudConfig& config, std::string& why);

}  // namespace dg::cloud
