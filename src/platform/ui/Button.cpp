#include "platform/ui/Button.h"

namespace dg {

bool Button::Click() {
    if (!IsUsable()) {
        return false;
    }
    onClick.Invoke();
    return true;
}

bool Button::PointerDown() {
    if (held_ || !IsUsable()) {
        return false;
    }
    held_ = true;
    onPointerDown.Invoke();
    return true;
}

void Button::PointerUp() {
    if (held_) {
        held_ = false;
        onPointerUp.Invoke();
    }
}

void Button::OnDisable() {
    // A hidden control cannot be let go of by the finger that held it.
    PointerUp();
}

}  // namespace dg
