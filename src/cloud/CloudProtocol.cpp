/*
 * Checks the shapes of tokens and user ids, turns a database path into the server's request path
 * and puts a refusal into words. The functions keep no state; SaveServerPath relies on
 * LooksLikeUserId to keep slashes, dots and percent signs out of the path it builds.
 */
#include "cloud/CloudProtocol.h"

#include <nlohmann/json.hpp>

namespace dg::cloud {
namespace {

// At 6 bits a character, 42 characters hold only 252 of the 256 bits, so a 43rd is needed. No "="
// padding is counted.
constexpr size_t kTokenChars = 43;  // ceil(32 * 8 / 6)

bool IsBase64UrlChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

}  // namespace

bool LooksLikeToken(std::string_view text) {
    if (text.size() != kTokenChars) {
        return false;
    }
    for (const char c : text) {
        if (!IsBase64UrlChar(c)) {
            return false;
        }
    }
    return true;
}

bool LooksLikeUserId(std::string_view text) {
    if (text.empty() || text.size() > 64) {
        return false;
    }
    for (const char c : text) {
        const bool letterOrDigit =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '-') {
            return false;
        }
    }
    return true;
}

std::optional<std::string> SaveServerPath(std::string_view basePath, const std::string& path,
                                          std::string& error) {
    constexpr std::string_view kSaves = "saves/";
    const std::string_view view(path);
    if (!view.starts_with(kSaves) || !LooksLikeUserId(view.substr(kSaves.size()))) {
        error = "unsupported database path \"" + path + "\": only saves/<user id> is stored";
        return std::nullopt;
    }
    // With the base path "/dinoguard", "saves/ab-1" becomes "/dinoguard/v1/saves/ab-1".
    return std::string(basePath) + "/v1/saves/" + path.substr(kSaves.size());
}

std::string RefusalText(int status, std::string_view body) {
    std::string text = "HTTP " + std::to_string(status);
    // A body that is not JSON, such as a proxy's HTML page, is discarded without an exception and
    // leaves just the status, as in "HTTP 502".
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
    if (answer.is_object()) {
        const auto error = answer.find("error");
        if (error != answer.end() && error->is_string()) {
            text += ": " + error->get<std::string>();
        }
    }
    return text;
}

}  // namespace dg::cloud
