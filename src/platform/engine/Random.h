#pragma once

#include <cstdint>
#include <random>

namespace dg {

// Seedable uniform numbers; one per world so runs with the same seed repeat exactly. The
// mappings are our own, not the standard library's distributions, so every platform draws
// the same sequence.
class Random {
  public:
    explicit Random(uint64_t seed = 0x5EEDu) { Seed(seed); }

    void Seed(uint64_t seed) {
        engine_.seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32)));
    }

    // Integer in [min, max): the upper bound is excluded; min when the range is empty.
    int32_t Range(int32_t min, int32_t max) {
        if (max <= min) {
            return min;
        }
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
        // Multiply-shift keeps the draw unbiased enough for spans far below 2^32.
        const uint64_t r = (static_cast<uint64_t>(engine_()) * span) >> 32;
        return static_cast<int32_t>(static_cast<int64_t>(min) + static_cast<int64_t>(r));
    }

    // Float in [min, max]: both ends can be drawn.
    float Range(float min, float max) { return min + (max - min) * value(); }

    // Float in [0, 1], both ends included.
    float value() {
        constexpr uint32_t kSteps = (1u << 24) - 1u;
        return static_cast<float>(engine_() >> 8) / static_cast<float>(kSteps);
    }

  private:
    std::mt19937 engine_;
};

}  // namespace dg
