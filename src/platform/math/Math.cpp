/*
 * Builds rotations from angles, axes and directions, converts them back to angles and interpolates
 * between them. Angles are degrees at the interface and radians inside. Most constructions end in
 * AngleAxis or a normalization, and input without a usable direction gives the identity or a zero
 * angle instead of dividing by zero.
 */
#include <cmath>
#include <cstdio>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace dg {
namespace {

// n must equal the number of conversions in fmt. Text beyond 127 characters is cut off.
std::string Format(const char* fmt, float a, float b, float c, float d, int n) {
    char buf[128];
    if (n == 2) {
        std::snprintf(buf, sizeof buf, fmt, a, b);
    } else if (n == 3) {
        std::snprintf(buf, sizeof buf, fmt, a, b, c);
    } else {
        std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    }
    return buf;
}

// fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here, while 725 becomes 5.
float WrapDegrees(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) {
        r += 360.0f;
    }
    // fmod of a tiny negative can round up to exactly 360.
    return r >= 360.0f ? 0.0f : r;
}

// Expects perpendicular unit vectors. Each branch first derives a component of at least one half
// in size, which keeps the divisor s at 2 or more. A half turn about y has trace -1 and takes the
// m11 branch: s is 4 and the result (0, 1, 0, 0).
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    // Columns of the rotation matrix are the rotated x, y and z axes.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

}  // namespace

std::string Vector2::ToString() const {
    return Format("(%.2f, %.2f)", x, y, 0, 0, 2);
}
std::string Vector3::ToString() const {
    return Format("(%.2f, %.2f, %.2f)", x, y, z, 0, 3);
}
std::string Quaternion::ToString() const {
    return Format("(%.5f, %.5f, %.5f, %.5f)", x, y, z, w, 4);
}

float Vector3::Angle(Vector3 a, Vector3 b) {
    const float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (denom < 1e-15f) {
        return 0.0f;
    }
    // Rounding can push the ratio just past 1, where acos would return NaN.
    const float d = Mathf::Clamp(Dot(a, b) / denom, -1.0f, 1.0f);
    return std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.normalized();
    if (n == Vector3::zero()) {
        return identity();
    }
    // A quaternion holds half the angle: 90 degrees about y gives roughly (0, 0.707, 0, 0.707).
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// Applies z first, then x, then y. eulerAngles takes the matrix apart in this same order, so the
// two must change together.
Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) *
           AngleAxis(ez, Vector3::forward());
}

Vector3 Quaternion::eulerAngles() const {
    const Quaternion q = normalized();
    // Entries of the rotation matrix R = Ry * Rx * Rz that the extraction needs.
    const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    // m12 is minus the sine of the x angle; the clamp keeps rounding errors out of asin.
    const float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ax, ay, az;
    // Near 90 degrees of pitch the cosine vanishes, and with it the four entries used by both
    // atan2 calls. The other branch then reads m20 and m00: pitch 90, yaw 30, roll 10 comes back
    // as yaw 20, roll 0, which is the same rotation.
    if (std::fabs(sx) < 0.9999999f) {
        ax = std::asin(sx);
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: yaw and roll share one axis, give it all to yaw.
        ax = sx > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
        ay = std::atan2(-m20, m00);
        az = 0.0f;
    }
    // asin yields -90 to 90, so a pitch of -30 is reported as 330.
    return {WrapDegrees(ax * Mathf::Rad2Deg), WrapDegrees(ay * Mathf::Rad2Deg),
            WrapDegrees(az * Mathf::Rad2Deg)};
}

Quaternion Quaternion::normalized() const {
    const float m = std::sqrt(Dot(*this, *this));
    if (m < 1e-12f) {
        return identity();
    }
    return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero()) {
        return identity();
    }
    Vector3 r = Vector3::Cross(up, f).normalized();
    if (r == Vector3::zero()) {
        // Forward along up: any roll is as good; keep the shortest turn from z.
        return FromToRotation(Vector3::forward(), f);
    }
    // Recomputed because the given up need not be perpendicular to forward, which FromBasis
    // requires.
    const Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) {
        return identity();
    }
    const float d = Vector3::Dot(a, b);
    // For opposite directions the cross product vanishes and gives no axis. Any perpendicular one
    // will do: it is taken from x, or from y when a itself lies along x.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) {
            axis = Vector3::Cross(Vector3::up(), a);
        }
        return AngleAxis(180.0f, axis);
    }
    // Adding 1 to the dot product halves the angle without trigonometry. From x to y gives (0, 0,
    // 1, 1), which normalizes to a 90 degree turn about z.
    const Vector3 c = Vector3::Cross(a, b);
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float cosTheta = Dot(a, b);
    // A quaternion and its negative are the same rotation; flipping one makes the blend take the
    // shorter way.
    if (cosTheta < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    float wa, wb;
    // At tiny angles the sine in the divisor nears zero, so the weights turn linear and the final
    // normalization restores unit length.
    if (cosTheta > 0.9995f) {
        wa = 1.0f - t;
        wb = t;
    } else {
        const float theta = std::acos(cosTheta);
        const float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                      a.w * wa + b.w * wb}
        .normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value treats a quaternion and its negative as equal. Below about 0.16 degrees
    // the result is exactly 0, which RotateTowards relies on to finish at its target.
    const float d = std::fmin(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) {
        return to;
    }
    // A limit of 30 on a 90 degree gap gives a third of the way; the cap at 1 prevents
    // overshooting.
    return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegreesDelta / angle));
}

}  // namespace dg
