/*
 * Passes a vibration request to the installed device, or drops it when there is none.
 */
#include "platform/services/Vibration.h"

namespace dg {

void Vibration::Vibrate() {
    if (device_) {
        device_->Vibrate();
    }
}

}  // namespace dg
