/*
 * Keeps the set triggers as a list of distinct names, so two SetTrigger calls before a
 * ConsumeTrigger yield one true.
 */
#include "platform/render/Animator.h"

#include <algorithm>

namespace dg {

void Animator::SetTrigger(std::string_view name) {
    if (!IsTriggerSet(name)) {
        triggers_.emplace_back(name);
    }
}

// Resetting a trigger that is not set does nothing.
void Animator::ResetTrigger(std::string_view name) {
    ConsumeTrigger(name);
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

bool Animator::ConsumeTrigger(std::string_view name) {
    const auto it = std::find(triggers_.begin(), triggers_.end(), name);
    if (it == triggers_.end()) {
        return false;
    }
    triggers_.erase(it);
    return true;
}

}  // namespace dg
