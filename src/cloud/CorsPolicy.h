#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dg::cloud {

// Which browser pages may call the API from another origin (the web build of the game). The
// API authenticates with a bearer token in a header, never with cookies, so it never asks the
// browser to send credentials: "*" is allowed and is answered as "*", never echoed back together
// with credentials.
class CorsPolicy {
  public:
    CorsPolicy() = default;
    // Each entry is "*" or an origin "scheme://host[:port]". Throws std::invalid_argument.
    explicit CorsPolicy(std::vector<std::string> allowedOrigins);

    // "https://host[:port]" or "http://host[:port]", lower-case scheme, no path, no slash.
    static bool IsOrigin(std::string_view text);

    bool Enabled() const { return !allowed_.empty(); }
    // The Access-Control-Allow-Origin value for a request's Origin, or empty when the origin is
    // not allowed (the browser then keeps the answer from the page).
    std::string AllowedOriginFor(std::string_view origin) const;

  private:
    std::vector<std::string> allowed_;
    bool anyOrigin_ = false;
};

}  // namespace dg::cloud
