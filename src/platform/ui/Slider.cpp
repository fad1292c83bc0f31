/*
 * Routes changes of value or limits through Set, which clamps, rounds and notifies.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace dg {

void Slider::Set(float v, bool notify) {
    float clamped = Mathf::Clamp(v, minValue_, maxValue_);
    if (wholeNumbers_) {
        clamped = std::nearbyint(clamped);
    }
    if (clamped == value_) {
        return;
    }
    // Stored before the listeners run, so they read the new value, and one that sets the same
    // value again stops at the check above.
    value_ = clamped;
    if (notify) {
        onValueChanged.Invoke(value_);
    }
}

void Slider::SetMinValue(float v) {
    minValue_ = v;
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    const float span = maxValue_ - minValue_;
    // Nearly equal limits give 0 instead of a division by almost nothing.
    return std::fabs(span) < 1e-6f ? 0.0f : Mathf::Clamp01((value_ - minValue_) / span);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(Mathf::Lerp(minValue_, maxValue_, t));
}

}  // namespace dg
