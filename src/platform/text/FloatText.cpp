/*
 * Writes floats and doubles as their shortest round-trip decimals and reads a whole string as a
 * float. ShortestFloat, ShortestDouble and ParseFloat go through templates that pick a path at
 * compile time: std::to_chars or std::from_chars where the library has them for floating point,
 * otherwise printf and strtof. The printf path searches for the fewest digits, then Notation lays
 * them out to match std::to_chars, so both paths must be kept in agreement.
 */
#include "platform/text/FloatText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace dg::text {
namespace {

// Tested per type, since a library may have the integer overloads but not the floating-point ones.
// The untaken `if constexpr` branch is never instantiated, so a missing overload does not break
// the build.
template <typename T>
concept HasFloatToChars = requires(char* p, T v) {
    std::to_chars(p, p, v);
};
template <typename T>
concept HasFloatFromChars = requires(const char* p, T& v) {
    std::from_chars(p, p, v);
};

template <typename T>
T ReadBack(const char* text) {
    if constexpr (sizeof(T) == sizeof(float)) {
        return std::strtof(text, nullptr);
    } else {
        return std::strtod(text, nullptr);
    }
}

// Fixed or scientific notation for `digits` (no point) times 10^exponent, the shorter of the
// two and fixed on a tie, as std::to_chars chooses. A whole number in fixed notation is
// written with its exact digits (`whole`), not the shortest ones padded with zeros.
std::string Notation(bool negative, const std::string& digits, int exponent, double whole) {
    const int n = static_cast<int>(digits.size());
    std::string fixed;
    if (exponent >= 0) {
        // `exponent` is the place of the first digit: "12" with 3 gives 1200, "12345" with 2 gives
        // 123.45, and "5" with -3 gives 0.005.
        if (n <= exponent + 1) {
            fixed = digits + std::string(static_cast<size_t>(exponent + 1 - n), '0');
        } else {
            fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                    digits.substr(static_cast<size_t>(exponent + 1));
        }
    } else {
        fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    std::string scientific = digits.substr(0, 1);
    if (n > 1) {
        scientific += "." + digits.substr(1);
    }
    const int magnitude = exponent < 0 ? -exponent : exponent;
    scientific += exponent < 0 ? "e-" : "e+";
    scientific += (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
    const std::string sign = negative ? "-" : "";
    // 10000 ties at five characters with 1e+04 and stays fixed; 100000 is longer than 1e+05 and
    // turns scientific.
    if (fixed.size() > scientific.size()) {
        return sign + scientific;
    }
    // The float 1073741824 needs only the digits 10737418 to read back, which zero padding would
    // turn into 1073741800. The sign is added below, hence fabs.
    if (exponent >= 0 && n <= exponent + 1) {
        char exact[400];
        std::snprintf(exact, sizeof exact, "%.0f", std::fabs(whole));
        fixed = exact;
    }
    return sign + fixed;
}

// The fewest significant digits that read back to `value`, then the notation.
template <typename T>
std::string ShortestByPrintf(T value) {
    if (value == 0) {
        return std::signbit(value) ? "-0" : "0";
    }
    // Nine significant digits are enough to tell any two floats apart, and 17 any two doubles, so
    // the search ends with a text that reads back.
    constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    char buf[64];
    // For 0.15f one digit gives 2e-01, which reads back differently; two give 1.5e-01, which
    // matches, so Notation gets "15" and exponent -1 and returns 0.15.
    for (int digits = 1; digits <= kMaxDigits; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(value));
        if (ReadBack<T>(buf) == value || digits == kMaxDigits) {
            break;
        }
    }
    // buf: [-]d[.ddd]e(+|-)xx
    const std::string text = buf;
    const bool negative = text[0] == '-';
    const size_t start = negative ? 1 : 0;
    const size_t e = text.find('e');
    std::string mantissa;
    for (size_t i = start; i < e; ++i) {
        if (text[i] != '.') {
            mantissa += text[i];
        }
    }
    while (mantissa.size() > 1 && mantissa.back() == '0') {
        mantissa.pop_back();
    }
    return Notation(negative, mantissa, std::atoi(text.c_str() + e + 1),
                    static_cast<double>(value));
}

template <typename T>
std::string Shortest(T value) {
    if (!std::isfinite(value)) {
        return "0";
    }
    if constexpr (HasFloatToChars<T>) {
        char buf[64];
        const auto result = std::to_chars(buf, buf + sizeof buf, value);
        // to_chars writes no terminator, so the length comes from the returned pointer.
        return std::string(buf, result.ptr);
    } else {
        return ShortestByPrintf(value);
    }
}

template <typename T>
bool Parse(std::string_view text, T& value) {
    if constexpr (HasFloatFromChars<T>) {
        T parsed{};
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // Stopping early counts as failure: "1.5x" parses as 1.5 but leaves the x unread.
        if (ec != std::errc() || end != text.data() + text.size()) {
            return false;
        }
        value = parsed;
        return true;
    } else {
        // Binds only to a float, so using Parse with a double would not compile on this path.
        return ParseFloatFallback(text, value);
    }
}

}  // namespace

std::string ShortestFloat(float value) {
    return Shortest(value);
}
std::string ShortestDouble(double value) {
    return Shortest(value);
}
bool ParseFloat(std::string_view text, float& value) {
    return Parse(text, value);
}

std::string ShortestFloatFallback(float value) {
    return std::isfinite(value) ? ShortestByPrintf(value) : "0";
}
std::string ShortestDoubleFallback(double value) {
    return std::isfinite(value) ? ShortestByPrintf(value) : "0";
}

bool ParseFloatFallback(std::string_view text, float& value) {
    // from_chars takes no leading space or plus sign, nor hexadecimal without being asked.
    if (text.empty() || text.front() == ' ' || text.front() == '+' ||
        text.find_first_of("xXpP") != std::string_view::npos) {
        return false;
    }
    // strtof needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    // strtof sets errno only on an error, so a stale ERANGE from an earlier call would reject a
    // good number.
    errno = 0;
    const float parsed = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) {
        return false;
    }
    value = parsed;
    return true;
}

}  // namespace dg::text
