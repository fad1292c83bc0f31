#pragma once

#include <functional>

#include "platform/engine/World.h"

namespace dg {

// The device's vibration motor, one per world: world.Subsystem<Vibration>(). The frontend
// plugs in the real motor; requests are counted either way, so headless runs and tests can
// see them.
class Vibration : public WorldSubsystem {
  public:
    explicit Vibration(World& /*world*/) {}

    std::function<void()> motor;

    void Vibrate() {
        ++requests_;
        if (motor) {
            motor();
        }
    }
    int requests() const { return requests_; }

  private:
    int requests_ = 0;
};

}  // namespace dg
