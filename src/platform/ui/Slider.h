#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/WidgetEvent.h"

namespace dg {

// A value between minValue and maxValue (a volume control, a health bar). Every change of
// the value, including one forced by new limits, notifies the listeners unless asked not to;
// setting the value it already has notifies nobody.
class Slider : public Behaviour<Slider, Selectable> {
  public:
    WidgetEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }

    float minValue() const { return minValue_; }
    void SetMinValue(float v);
    float maxValue() const { return maxValue_; }
    void SetMaxValue(float v);
    // Values are then rounded to the nearest integer, halves to even.
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);

    // Where the value stands between the limits, 0 to 1 (0 when the limits meet).
    float normalizedValue() const;
    void SetNormalizedValue(float t);

  private:
    void Set(float v, bool notify);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

}  // namespace dg
