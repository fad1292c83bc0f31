/*
 * Builds the placement, view and projection matrices, combines them and carries points through
 * them. Points count as columns, so a chain reads right to left: projection times view times
 * placement takes a model's point to clip space, and MultiplyPoint then does the perspective
 * division. Inverse leads back the other way, from clip space to the world. The functions keep no
 * state and return new values, so the only order that matters is that of the factors.
 */
#include "frontend/render/RenderMath.h"

#include <cmath>

namespace dg::render {

// The rotation must have unit length, as nothing here normalises it; another length would skew and
// stretch the axes.
Mat4 Mat4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    // The rotation's axes as a unit quaternion turns them (what r * axis works out, with the
    // products shared), each scaled: drawn thousands of times a frame.
    const float xx = r.x * r.x;
    const float yy = r.y * r.y;
    const float zz = r.z * r.z;
    const float xy = r.x * r.y;
    const float xz = r.x * r.z;
    const float yz = r.y * r.z;
    const float wx = r.w * r.x;
    const float wy = r.w * r.y;
    const float wz = r.w * r.z;
    Mat4 out;
    // Each group of four is one column: where a model axis lands, then the translation. A quarter
    // turn about z has z and w near 0.707, so zz and wz are 0.5; with s.x = 2 the first column is
    // (0, 2, 0), x turned onto y and doubled.
    out.m = {(1.0f - 2.0f * (yy + zz)) * s.x,
             2.0f * (xy + wz) * s.x,
             2.0f * (xz - wy) * s.x,
             0.0f,
             2.0f * (xy - wz) * s.y,
             (1.0f - 2.0f * (xx + zz)) * s.y,
             2.0f * (yz + wx) * s.y,
             0.0f,
             2.0f * (xz + wy) * s.z,
             2.0f * (yz - wx) * s.z,
             (1.0f - 2.0f * (xx + yy)) * s.z,
             0.0f,
             t.x,
             t.y,
             t.z,
             1.0f};
    return out;
}

Mat4 Mat4::View(Vector3 position, Quaternion rotation) {
    // The inverse of the eye's placement: the transposed rotation after moving back.
    const Vector3 x = rotation * Vector3::right();
    const Vector3 y = rotation * Vector3::up();
    const Vector3 z = rotation * Vector3::forward();
    Mat4 out;
    // Laid out by columns, the eye's axes end up as the rows, which is the transpose. The last
    // column is the eye's position measured along those axes and negated: an unturned eye at (0,
    // 0, 5) sees the world's origin at z = -5, behind it.
    out.m = {x.x,
             y.x,
             z.x,
             0.0f,
             x.y,
             y.y,
             z.y,
             0.0f,
             x.z,
             y.z,
             z.z,
             0.0f,
             -Vector3::Dot(x, position),
             -Vector3::Dot(y, position),
             -Vector3::Dot(z, position),
             1.0f};
    return out;
}

// The planes must differ, and the aspect and the angle must not be zero, or the divisions below
// have no finite result.
Mat4 Mat4::Perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane) {
    // The cotangent of half the angle: 90 degrees gives 1, and a narrower angle a larger factor,
    // which magnifies.
    const float f = 1.0f / std::tan(verticalFovDegrees * 0.5f * 3.14159265f / 180.0f);
    Mat4 out;
    // A new Mat4 starts as the identity, and its leftover 1 in the corner would be added to w.
    out.m.fill(0.0f);
    out.at(0, 0) = f / aspect;
    out.at(1, 1) = f;
    // With the next entry this maps depth after the division by w. For near 1 and far 3 they are 2
    // and -3: z = 1 gives (2 - 3) / 1 = -1 and z = 3 gives (6 - 3) / 3 = 1.
    out.at(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
    out.at(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    // Copies the view depth into w, so that dividing by it shrinks distant things.
    out.at(3, 2) = 1.0f;
    return out;
}

// The right-hand matrix acts first on a point. The sums go to a separate matrix, so the result may
// be assigned back to either operand.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 out;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += at(r, k) * o.at(k, c);
            }
            out.at(r, c) = sum;
        }
    }
    return out;
}

Vector3 Mat4::MultiplyPoint(Vector3 p) const {
    const float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    const float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    const float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    const float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // Matrices from TRS or View leave w at 1, so the division changes nothing. Under a projection
    // w is zero in the eye's own plane, and such a point comes back undivided.
    return std::fabs(w) > 1e-12f ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
}

// For directions and offsets: the translation is left out and nothing is divided. Scale still
// applies, so a unit vector may come back with another length.
Vector3 Mat4::MultiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Mat4 Mat4::Inverse() const {
    // Cofactor expansion (the classic MESA gluInvertMatrix layout).
    const auto& a = m;
    std::array<float, 16> inv{};
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // The matrix's first stored column times the matching cofactors, which reuses the work above.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // The limit is absolute, so very small scales count as singular too: a uniform scale of 1e-7
    // has a determinant near 1e-21 and yields the identity.
    if (std::fabs(det) < 1e-20f) {
        return Identity();
    }
    Mat4 out;
    for (size_t i = 0; i < 16; ++i) {
        out.m[i] = inv[i] / det;
    }
    return out;
}

}  // namespace dg::render
