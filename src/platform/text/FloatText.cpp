/*
 * Formats a float as its shortest round-trip text, with "0" for infinities and NaN.
 */
#include "platform/text/FloatText.h"

#include <charconv>
#include <cmath>

namespace dg::text {

std::string ShortestFloat(float value) {
    if (!std::isfinite(value)) {
        return "0";
    }
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no closing null, so the end pointer sets the length.
    return std::string(buf, result.ptr);
}

}  // namespace dg::text
