#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dg::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// Below this length a vector has no usable direction.
inline constexpr float kNormalizeEpsilon = 1e-5f;

template <class T>
constexpr T Clamp(T value, T min, T max) {
    return value < min ? min : (value > max ? max : value);
}
constexpr float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

// Halves go to the even neighbour, like the banker's rounding the game's money rules use.
inline int32_t RoundToInt(float v) {
    return static_cast<int32_t>(std::nearbyint(v));
}
inline int32_t FloorToInt(float v) {
    return static_cast<int32_t>(std::floor(v));
}
inline int32_t CeilToInt(float v) {
    return static_cast<int32_t>(std::ceil(v));
}

inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}

// Wraps into [0, length).
inline float Repeat(float t, float length) {
    const float r = t - std::floor(t / length) * length;
    return r >= length ? 0.0f : r;
}

// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

}  // namespace dg::Mathf
