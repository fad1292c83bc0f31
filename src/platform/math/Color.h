/*
 * Represents an RGBA colour as four floats that can be built and compared at compile time, opaque
 * black by default.
 */
#pragma once

namespace dg {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    // Alpha is 0 here, so this differs from black() and from a default Color.
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    // Exact comparison: colours that differ only by rounding are unequal.
    constexpr bool operator==(const Color&) const = default;
};

}  // namespace dg
