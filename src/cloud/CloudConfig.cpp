/*
 * Finds out which cloud server to use and splits its URL into the parts needed to call it.
 * LoadCloudConfig takes the command line URL or else reads cloud.json, without judging the URL's
 * form; on failure it leaves the URL empty and puts the reason into `problem`. ConfiguredServer
 * passes that result through ParseServerUrl and hands back either a server or a text saying why
 * there is none.
 */
#include "cloud/CloudConfig.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/files/Files.h"

namespace dg::cloud {

CloudConfig LoadCloudConfig(const std::filesystem::path& dataFolder,
                            const std::string& commandLineUrl) {
    CloudConfig config;
    config.dataFolder = dataFolder;
    // A command line URL wins outright: cloud.json is not read, so its caCertFile does not apply
    // either.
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
    // With exceptions switched off, broken JSON comes back as a discarded value instead of a
    // throw.
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        config.problem = file.string() + " is not a JSON object";
        return config;
    }
    const auto url = json.find("url");
    // The type is tested before get(), which would throw on a value that is not a string.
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
    // Set only once everything else has passed, because ConfiguredServer takes an empty URL as the
    // sign to report `problem`.
    config.url = url->get<std::string>();
    return config;
}

std::optional<ServerUrl> ParseServerUrl(const std::string& url, std::string& error) {
    const auto refuse = [&](const std::string& why) -> std::optional<ServerUrl> {
        error = "the cloud URL \"" + url + "\" is not usable: " + why;
        return std::nullopt;
    };
    const auto isHostChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
    };
    const auto isPathChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' ||
               c == '~' || c == '/';
    };
    std::string_view rest(url);
    std::string scheme;
    for (const char* candidate : {"https", "http"}) {
        if (rest.starts_with(std::string(candidate) + "://")) {
            scheme = candidate;
            break;
        }
    }
    if (scheme.empty()) {
        return refuse("expected http(s)://host[:port][/path]");
    }
    rest.remove_prefix(scheme.size() + 3);
    // Without a slash find gives npos; min turns that into the full length, which leaves the path
    // empty.
    const size_t slash = std::min(rest.find('/'), rest.size());
    std::string_view authority = rest.substr(0, slash);
    const std::string_view path = rest.substr(slash);
    std::string_view host;
    std::string_view port;
    if (authority.starts_with('[')) {
        const size_t close = authority.find(']');
        // A bracket at position 1 means "[]", an address with nothing in it.
        if (close == std::string_view::npos || close < 2) {
            return refuse("an IPv6 address goes in brackets, as in http://[::1]:8787");
        }
        host = authority.substr(0, close + 1);
        // The host keeps its brackets, so the check steps over the first and last character. It
        // looks at the characters only, not at the structure of the address.
        const bool addressChars = std::all_of(host.begin() + 1, host.end() - 1, [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
        });
        if (!addressChars) {
            return refuse("the IPv6 address is malformed");
        }
        authority.remove_prefix(close + 1);
        if (!authority.empty() && !authority.starts_with(':')) {
            return refuse("expected :port after the IPv6 address");
        }
        port = authority.empty() ? authority : authority.substr(1);
    } else {
        // The first colon splits host from port. An IPv6 address without brackets, such as "::1",
        // therefore has an empty host and is refused; "a:b:1" leaves the port "b:1", which fails
        // the digit test.
        const size_t colon = std::min(authority.find(':'), authority.size());
        host = authority.substr(0, colon);
        port = colon < authority.size() ? authority.substr(colon + 1) : std::string_view();
        if (host.empty() || !std::all_of(host.begin(), host.end(), isHostChar)) {
            return refuse("expected a host name or address, without user name");
        }
        if (colon < authority.size() && port.empty()) {
            return refuse("the port is missing after ':'");
        }
    }
    if (!port.empty()) {
        // The limit of five digits keeps stoi from overflowing: "99999" is converted and fails the
        // range test, "100000" is refused by its length.
        const bool digits = port.size() <= 5 && std::all_of(port.begin(), port.end(), [](char c) {
                                return std::isdigit(static_cast<unsigned char>(c));
                            });
        if (!digits || std::stoi(std::string(port)) > 65535) {
            return refuse("the port must be a number up to 65535");
        }
    }
    if (!std::all_of(path.begin(), path.end(), isPathChar)) {
        return refuse(
            "the path may hold letters, digits and . - _ ~ / only (no query or fragment)");
    }
    // The server part is cut from `rest` again because the bracket branch has shortened
    // `authority`.
    ServerUrl server{scheme + "://" + std::string(rest.substr(0, slash)), std::string(path)};
    // Trailing slashes go, so a path that starts with '/' can be appended: "/api//" becomes "/api"
    // and "/" becomes empty.
    while (!server.basePath.empty() && server.basePath.back() == '/') {
        server.basePath.pop_back();
    }
    return server;
}

std::optional<ServerUrl> ConfiguredServer(const CloudConfig& config, std::string& why) {
    if (config.url.empty()) {
        // The fallback text covers a config that has neither a URL nor a recorded problem, such as
        // one LoadCloudConfig did not fill.
        why = config.problem.empty() ? "no cloud server configured" : config.problem;
        return std::nullopt;
    }
    return ParseServerUrl(config.url, why);
}

}  // namespace dg::cloud
