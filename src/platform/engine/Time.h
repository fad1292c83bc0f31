#pragma once

#include <cstdint>

namespace dg {

// The world's clocks. Game time stands still while timeScale is 0; unscaled time does not.
struct Time {
    float timeScale = 1.0f;
    float deltaTime = 0.0f;          // scaled; fixedDeltaTime inside a physics step
    float unscaledDeltaTime = 0.0f;  // real seconds, at most maxDeltaTime
    float time = 0.0f;               // scaled seconds since the world began
    float unscaledTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float fixedTime = 0.0f;
    float maxDeltaTime = 0.1f;
    int64_t frameCount = 0;
    bool inFixedStep = false;

    // Exact clocks behind the float views, so long sessions do not drift.
    double timeExact = 0.0;
    double unscaledTimeExact = 0.0;
    double fixedTimeExact = 0.0;
};

}  // namespace dg
