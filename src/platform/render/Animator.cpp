/*
 * Clears triggers by removing their names from the set, so setting one twice before it is consumed
 * still yields a single true.
 */
#include "platform/render/Animator.h"

namespace dg {

void Animator::ResetTrigger(std::string_view name) {
    if (const auto it = triggers_.find(name); it != triggers_.end()) {
        triggers_.erase(it);
    }
}

bool Animator::ConsumeTrigger(std::string_view name) {
    const auto it = triggers_.find(name);
    if (it == triggers_.end()) {
        return false;
    }
    triggers_.erase(it);
    return true;
}

}  // namespace dg
