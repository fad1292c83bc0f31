/*
 * Provides the three-component float vector used for positions and directions, with its
 * arithmetic, products and interpolation. Operations return new values, and only the compound
 * assignments change the vector they are called on. Lengths go through magnitude(), on which
 * normalized, Distance and MoveTowards all build.
 */
#pragma once

#include <cmath>
#include <string>

#include "platform/math/Mathf.h"

namespace dg {

// Scene vectors: x right, y up, z forward (left-handed).
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Avoids the square root; compare it with a squared distance, not a plain one.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        const float m = magnitude();
        // Too short a vector gives zero instead of a division by almost nothing, so the result is
        // not always of unit length.
        return m > Mathf::kNormalizeEpsilon ? Vector3{x / m, y / m, z / m} : zero();
    }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    // Exact per component, without tolerance.
    constexpr bool operator==(const Vector3&) const = default;

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping the arguments negates the result. Cross(right(), up()) gives (0,
    // 0, 1), which is forward().
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        // Clamping keeps the result between a and b: from x = 2 to x = 6, t = 0.25 gives 3 and t =
        // 1.5 gives 6.
        const float c = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * c, a.y + (b.y - a.y) * c, a.z + (b.z - a.z) * c};
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
        const Vector3 d = target - current;
        const float dist = d.magnitude();
        // Returning target itself prevents overshoot and makes arrival exact. The zero test
        // matters when maxDistanceDelta is negative, where the first test fails and the division
        // below would be by zero.
        if (dist <= maxDistanceDelta || dist == 0.0f) {
            return target;
        }
        // From (0, 0, 0) towards (3, 4, 0) with a limit of 2, dist is 5 and the result is (1.2,
        // 1.6, 0).
        return current + d / dist * maxDistanceDelta;
    }
    // Unsigned angle in degrees.
    static float Angle(Vector3 a, Vector3 b);

    // "(x.xx, y.yy, z.zz)": two decimals, the engine's text form of a vector.
    std::string ToString() const;
};

constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

}  // namespace dg
