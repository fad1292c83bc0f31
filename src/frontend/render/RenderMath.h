#pragma once

#include <array>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace dg::render {

// A column-major 4x4 matrix, the layout GL uniforms and instance attributes take directly.
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }

    static Mat4 Identity() { return {}; }
    // Translation, rotation and scale, applied to a point in the order scale, rotate, move.
    static Mat4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Mat4 Translation(Vector3 t) { return TRS(t, Quaternion::identity(), Vector3::one()); }
    // The view from an eye at `position` turned by `rotation`: x right, y up, z into the screen.
    static Mat4 View(Vector3 position, Quaternion rotation);
    // Left-handed perspective into GL's clip space (depth -1 at near, +1 at far).
    static Mat4 Perspective(float verticalFovDegrees, float aspect, float nearPlane,
                            float farPlane);
    Mat4 operator*(const Mat4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    // The general inverse; the identity when the matrix cannot be inverted.
    Mat4 Inverse() const;
};

}  // namespace dg::render
