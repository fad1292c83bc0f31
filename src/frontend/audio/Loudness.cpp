/*
 * Measures how loud a block of samples is, in decibels. Both functions average the squared samples
 * and take the logarithm; one first runs them through two filters that imitate the ear's
 * sensitivity, the K-weighting of ITU-R BS.1770.
 */
#include "frontend/audio/Loudness.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace dg {
namespace {

// A second-order filter section (direct form I).
class Biquad {
  public:
    Biquad(float b0, float b1, float b2, float a1, float a2)
        : b0_(b0), b1_(b1), b2_(b2), a1_(a1), a2_(a2) {}
    // The result depends on the two previous inputs and outputs, so samples must come in order and
    // each signal needs its own filter. The older value is shifted before the newer one is
    // overwritten.
    float Process(float x) {
        const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    float b0_, b1_, b2_, a1_, a2_;
    float x1_ = 0.0f, x2_ = 0.0f, y1_ = 0.0f, y2_ = 0.0f;
};

}  // namespace

float KWeightedLoudness(std::span<const float> samples, int rate) {
    const float fs = static_cast<float>(rate);
    // Filter coefficients depend on the sample rate, which must be above zero. At 48000 this k is
    // about 0.1105.
    float k = std::tan(std::numbers::pi_v<float> * 1681.97f / fs);
    const float q = 0.70718f;
    // About 1.585, the shelf's gain of 4 dB for high frequencies; low ones pass unchanged.
    const float vh = std::pow(10.0f, 3.99984f / 20.0f);
    const float vb = std::pow(vh, 0.49967f);
    float a0 = 1.0f + k / q + k * k;
    Biquad shelf((vh + vb * k / q + k * k) / a0, 2.0f * (k * k - vh) / a0,
                 (vh - vb * k / q + k * k) / a0, 2.0f * (k * k - 1.0f) / a0,
                 (1.0f - k / q + k * k) / a0);
    k = std::tan(std::numbers::pi_v<float> * 38.1355f / fs);
    const float q2 = 0.50033f;
    a0 = 1.0f + k / q2 + k * k;
    // The weights 1, -2, 1 add up to zero, so a constant offset is filtered out.
    Biquad highPass(1.0f, -2.0f, 1.0f, 2.0f * (k * k - 1.0f) / a0, (1.0f - k / q2 + k * k) / a0);
    double sum = 0.0;
    for (const float x : samples) {
        const double y = highPass.Process(shelf.Process(x));
        sum += y * y;
    }
    // Dividing by at least 1 keeps an empty block from giving 0/0; like silence, it ends at -200
    // instead of the logarithm of zero. A mean square of 0.01 gives -20.691.
    const double meanSquare = sum / static_cast<double>(std::max<size_t>(1, samples.size()));
    return meanSquare > 0.0 ? -0.691f + 10.0f * static_cast<float>(std::log10(meanSquare))
                            : -200.0f;
}

// The plain level, without filters or offset: samples of constant size 0.1 have a mean square of
// 0.01 and give -20 dB.
float RmsDb(std::span<const float> samples) {
    double sum = 0.0;
    for (const float x : samples) {
        sum += static_cast<double>(x) * x;
    }
    const double meanSquare = sum / static_cast<double>(std::max<size_t>(1, samples.size()));
    return meanSquare > 0.0 ? 10.0f * static_cast<float>(std::log10(meanSquare)) : -200.0f;
}

}  // namespace dg
