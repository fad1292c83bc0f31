#pragma once

#include <memory>
#include <utility>

#include "platform/engine/World.h"

namespace dg {

// The device's vibration motor.
class VibrationDevice {
  public:
    virtual ~VibrationDevice() = default;
    virtual void Vibrate() = 0;
};

// One per world: vibrates the installed device; without a device nothing happens.
class Vibration : public WorldSubsystem {
  public:
    explicit Vibration(World& /*world*/) {}

    static Vibration& Of(World& world) { return world.Subsystem<Vibration>(); }

    void SetDevice(std::shared_ptr<VibrationDevice> device) { device_ = std::move(device); }
    void Vibrate();

  private:
    std::shared_ptr<VibrationDevice> device_;
};

}  // namespace dg
