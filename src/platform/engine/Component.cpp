/*
 * Passes a component's enabling and its routines on to the world, after checking for the states in
 * which there is nothing to pass on: no owner, an inactive object or, for enabling, a component
 * not yet awoken.
 */
#include "platform/engine/Component.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace dg {

void Component::SetEnabled(bool value) {
    if (enabled_ == value) {
        return;
    }
    enabled_ = value;
    // The flag is stored by now, so a change made before waking or under an inactive object is
    // kept.
    if (!owner_ || !owner_->activeInHierarchy() || !awoken_) {
        return;
    }
    if (value) {
        world().Enable(*this);
    } else {
        world().Disable(*this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner_) {
        return {};
    }
    if (!owner_->activeInHierarchy()) {
        // Like the engine the game was made for: an inactive object cannot run routines.
        world().log.Error("Routine cannot be started because the object \"" + owner_->name +
                          "\" is inactive");
        return {};
    }
    return world().routines.Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    world().routines.Stop(handle);
    handle = {};
}

void Component::StopAllRoutines() {
    world().routines.StopAll(this);
}

}  // namespace dg
