/*
 * Decides which browser origins may read the API's answers. The constructor checks the configured
 * list once and throws on a bad entry, so AllowedOriginFor only has to compare text.
 */
#include "cloud/CorsPolicy.h"

#include <algorithm>
#include <stdexcept>

namespace dg::cloud {

CorsPolicy::CorsPolicy(std::vector<std::string> allowedOrigins)
    : allowed_(std::move(allowedOrigins)) {
    for (const std::string& origin : allowed_) {
        if (origin == "*") {
            anyOrigin_ = true;
        } else if (!IsOrigin(origin)) {
            throw std::invalid_argument("\"" + origin +
                                        "\" is not an origin: expected * or scheme://host[:port] "
                                        "as in https://play.example.org");
        }
    }
}

bool CorsPolicy::IsOrigin(std::string_view text) {
    std::string_view rest;
    if (text.starts_with("https://")) {
        rest = text.substr(8);
    } else if (text.starts_with("http://")) {
        rest = text.substr(7);
    } else {
        return false;
    }
    // What follows the scheme may be at most 259 characters long, host and port together.
    if (rest.empty() || rest.size() > 253 + 6) {
        return false;
    }
    const auto allowed = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '.' || c == ':' || c == '[' || c == ']';
    };
    // The set holds no slash, so a path or even a trailing slash makes the origin invalid.
    return std::all_of(rest.begin(), rest.end(), allowed) && rest.front() != ':';
}

std::string CorsPolicy::AllowedOriginFor(std::string_view origin) const {
    if (origin.empty()) {
        return {};
    }
    if (anyOrigin_) {
        return "*";
    }
    // The match is exact: letter case and an explicit port both count.
    const auto found = std::find(allowed_.begin(), allowed_.end(), origin);
    return found == allowed_.end() ? std::string() : *found;
}

}  // namespace dg::cloud
