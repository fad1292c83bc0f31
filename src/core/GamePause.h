#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

namespace dg {

// Whether play stands still behind the overlay. The overlay owns the flag and shows or hides
// it; play (aiming, controls) reads it here, one layer below, without knowing the overlay.
class GamePause : public WorldSubsystem {
  public:
    explicit GamePause(World& /*world*/) {}

    static GamePause& Of(World& world) { return world.Subsystem<GamePause>(); }

    // Reads `flag` from now on, for as long as `owner` lives.
    void Follow(const Component& owner, const bool& flag) {
        owner_ = &owner;
        flag_ = &flag;
    }
    bool paused() const { return owner_.get() != nullptr && *flag_; }

  private:
    Ref<const Component> owner_;
    const bool* flag_ = nullptr;
};

}  // namespace dg
