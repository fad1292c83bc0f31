/*
 * Compares the fallback number writers and the fallback float reader with std::to_chars and
 * std::from_chars, which act as the reference. Writing is compared as text, first on hand-picked
 * extremes and then on random bit patterns from a fixed seed, so that a failure comes back on the
 * next run. Reading goes through a table of texts on which both readers must give the table's
 * verdict and, where a text is accepted, the same value.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "platform/text/FloatText.h"

namespace dg {
namespace {

// Where the standard library has the floating-point to_chars (the desktop), the printf-based
// texts the browser build falls back on must be the very same, digit for digit.
template <typename T>
std::string StdShortest(T value) {
    // The longest shortest form of a double, such as -1.7976931348623157e+308, has 24 characters,
    // so 64 cannot run out. to_chars writes no terminator, hence the string is cut at result.ptr.
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

TEST(FloatText, FallbackWritesWhatToCharsWritesForFloats) {
    for (const float v : {0.15f, 1.0f, -0.0f, 0.0f, 1e-45f, 3.4028235e38f, 100.0f, 1e7f, 1e16f,
                          1.17549435e-38f, 123456.7f, -2.5e-5f}) {
        EXPECT_EQ(text::ShortestFloatFallback(v), StdShortest(v)) << StdShortest(v);
    }
    // Random bit patterns cover every exponent, subnormals included.
    std::mt19937 rng(7);
    for (int i = 0; i < 200000; ++i) {
        const float v = std::bit_cast<float>(static_cast<uint32_t>(rng()));
        // Infinities and NaNs are left out because to_chars spells them as words while the
        // fallback writes "0".
        if (std::isfinite(v)) {
            ASSERT_EQ(text::ShortestFloatFallback(v), StdShortest(v)) << StdShortest(v);
        }
    }
}

TEST(FloatText, FallbackWritesWhatToCharsWritesForDoubles) {
    for (const double v : {10.0, 2.5, 0.1, 1e22, 1e23, 5e-324, 1.7976931348623157e308, -0.0}) {
        EXPECT_EQ(text::ShortestDoubleFallback(v), StdShortest(v)) << StdShortest(v);
    }
    std::mt19937_64 rng(11);
    for (int i = 0; i < 100000; ++i) {
        const double v = std::bit_cast<double>(static_cast<uint64_t>(rng()));
        if (std::isfinite(v)) {
            ASSERT_EQ(text::ShortestDoubleFallback(v), StdShortest(v)) << StdShortest(v);
        }
    }
}

TEST(FloatText, NonFiniteValuesWriteZero) {
    EXPECT_EQ(text::ShortestFloat(std::numeric_limits<float>::infinity()), "0");
    EXPECT_EQ(text::ShortestFloatFallback(std::numeric_limits<float>::quiet_NaN()), "0");
}

TEST(FloatText, FallbackReadsWhatFromCharsReads) {
    struct Case {
        const char* text;
        bool ok;
    };
    for (const Case c : {Case{"0.15", true},
                         {"-2.5e-5", true},
                         {"1e38", true},
                         {"7", true},
                         {"1e39", false},
                         {"", false},
                         {" 1", false},
                         {"+1", false},
                         {"1.5x", false},
                         {"0x10", false},
                         {"abc", false},
                         {"1.", true}}) {
        // No accepted text in the table reads as -1, so a value still at -1 shows that the reader
        // did not write to it.
        float fallback = -1.0f;
        float standard = -1.0f;
        const std::string_view text = c.text;
        const bool read = text::ParseFloatFallback(text, fallback);
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), standard);
        // from_chars also succeeds when it stops early: on "1.5x" it reads 1.5 and on "0x10" it
        // reads 0, both ending at the x. Only the check of end turns these into refusals.
        const bool stdRead = ec == std::errc() && end == text.data() + text.size();
        EXPECT_EQ(read, c.ok) << c.text;
        EXPECT_EQ(stdRead, c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(fallback, standard) << c.text;
        } else {
            EXPECT_EQ(fallback, -1.0f) << c.text;  // untouched
        }
    }
}

}  // namespace
}  // namespace dg
