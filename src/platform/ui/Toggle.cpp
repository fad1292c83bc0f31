/*
 * Stores the state before notifying; a press goes through SetIsOn, so it notifies too.
 */
#include "platform/ui/Toggle.h"

namespace dg {

void Toggle::SetIsOn(bool on) {
    if (isOn_ == on) {
        return;
    }
    isOn_ = on;
    onValueChanged.Invoke(on);
}

bool Toggle::Click() {
    if (!IsUsable()) {
        return false;
    }
    SetIsOn(!isOn_);
    return true;
}

}  // namespace dg
