/*
 * Provides a 2D float vector for arithmetic, length and interpolation; the plain operators return
 * new values, and the compound assignments are built on them.
 */
#pragma once

#include <cmath>
#include <string>

#include "platform/math/Mathf.h"

namespace dg {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }

    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Enough for comparing lengths without a square root: (3, 4) gives 25.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const {
        const float m = magnitude();
        // A vector this short has no reliable direction, and returning zero also avoids dividing
        // by zero.
        return m > Mathf::kNormalizeEpsilon ? Vector2{x / m, y / m} : zero();
    }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Dividing by zero follows float rules and gives infinities or NaN.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr bool operator==(const Vector2&) const = default;

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        // A t outside [0, 1] stops at an end: from (0, 0) to (10, 20), 0.25 gives (2.5, 5) and 2
        // gives (10, 20).
        const float c = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * c, a.y + (b.y - a.y) * c};
    }
    std::string ToString() const;
};

constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

}  // namespace dg
