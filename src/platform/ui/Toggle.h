#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/WidgetEvent.h"

namespace dg {

class Toggle : public Behaviour<Toggle, Selectable> {
  public:
    WidgetEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Notifies the listeners when the state changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
    // A press: flips the state, unless the toggle cannot be used now.
    bool Click();

  private:
    bool isOn_ = true;
};

}  // namespace dg
