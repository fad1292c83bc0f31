/*
 * Lets a press reach the click listeners after the usability check passes.
 */
#include "platform/ui/Button.h"

namespace dg {

bool Button::Click() {
    if (!IsUsable()) {
        return false;
    }
    onClick.Invoke();
    return true;
}

}  // namespace dg
