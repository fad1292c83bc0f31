/*
 * Guards the way to the browser: OpenUrl passes a link to the platform's Launch only if IsWebLink
 * accepts it, and otherwise logs a warning with the link made printable. The check covers the
 * link's form only, not whether the host exists.
 */
#include "platform/services/SystemBrowser.h"

#include <array>
#include <cctype>
#include <string>

#include "platform/log/Log.h"

namespace dg {
namespace {

bool IsControl(char c) {
    // Where char is signed, UTF-8 bytes above 0x7F would be negative and count as control
    // characters without this cast.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The refused link goes into the log as readable text, never as raw control bytes.
std::string Printable(std::string_view text) {
    // Seventeen, because the literal's closing null needs room too.
    constexpr std::array<char, 17> kHex{"0123456789ABCDEF"};
    std::string out;
    for (const char c : text) {
        if (IsControl(c)) {
            const auto u = static_cast<unsigned char>(c);
            out += "\\x";
            // High half first: a newline, 0x0A, becomes \x0A.
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

bool SystemBrowser::IsWebLink(std::string_view url) {
    for (const char c : url) {
        if (IsControl(c)) {
            return false;
        }
    }
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    const std::string_view scheme = url.substr(0, colon);
    if (!EqualsIgnoringCase(scheme, "http") && !EqualsIgnoringCase(scheme, "https")) {
        return false;
    }
    const std::string_view rest = url.substr(colon + 1);
    if (!rest.starts_with("//") || rest.size() == 2) {
        return false;
    }
    const char hostStart = rest[2];
    return hostStart != '/' && hostStart != '?' && hostStart != '#';
}

bool SystemBrowser::OpenUrl(std::string_view url) {
    if (!IsWebLink(url)) {
        log_.Warning("Refused to open \"" + Printable(url) +
                     "\" in the browser: only http and https links are opened.");
        return false;
    }
    return Launch(std::string(url));
}

}  // namespace dg
