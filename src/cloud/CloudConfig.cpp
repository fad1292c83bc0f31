#include "cloud/CloudConfig.h"

#include <nlohmann/json.hpp>
#include <regex>

#include "platform/files/Files.h"

namespace dg::cloud {

CloudConfig LoadCloudConfig(const std::filesystem::path& dataFolder,
                            const std::string& commandLineUrl) {
    CloudConfig config;
    config.dataFolder = dataFolder;
    if (!commandLineUrl.empty()) {
        config.url = commandLineUrl;
        return config;
    }
    const std::filesystem::path file = dataFolder / "cloud.json";
    const std::optional<std::string> text = files::ReadFile(file);
    if (!text) {
        config.problem =
            "no cloud server configured: start the game with --cloud-url URL or "
            "write {\"url\": \"https://...\"} to " +
            file.string();
        return config;
    }
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        config.problem = file.string() + " is not a JSON object";
        return config;
    }
    const auto url = json.find("url");
    if (url == json.end() || !url->is_string() || url->get<std::string>().empty()) {
        config.problem = file.string() + " has no \"url\" text";
        return config;
    }
    const auto ca = json.find("caCertFile");
    if (ca != json.end()) {
        if (!ca->is_string()) {
            config.problem = file.string() + ": \"caCertFile\" must be a path text";
            return config;
        }
        config.caCertFile = ca->get<std::string>();
    }
    config.url = url->get<std::string>();
    return config;
}

std::optional<ServerUrl> ParseServerUrl(const std::string& url, std::string& error) {
    static const std::regex kUrl(
        R"(^(https?)://([A-Za-z0-9.-]+|\[[0-9A-Fa-f:.]+\])(:[0-9]{1,5})?(/[A-Za-z0-9._~/-]*)?$)");
    std::smatch m;
    if (!std::regex_match(url, m, kUrl)) {
        error = "the cloud URL \"" + url +
                "\" is not usable: expected http(s)://host[:port][/path], without user name, "
                "query or fragment";
        return std::nullopt;
    }
    if (m[3].matched && std::stoi(m[3].str().substr(1)) > 65535) {
        error = "the cloud URL \"" + url + "\" has a port above 65535";
        return std::nullopt;
    }
    ServerUrl server{m[1].str() + "://" + m[2].str() + m[3].str(), m[4].str()};
    while (!server.basePath.empty() && server.basePath.back() == '/') {
        server.basePath.pop_back();
    }
    return server;
}

}  // namespace dg::cloud
