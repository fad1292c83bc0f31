#pragma once

#include <cstdint>
#include <vector>

#include "platform/services/Vibration.h"

namespace dg {

class World;

// Tests: remembers when the device was asked to vibrate instead of buzzing.
class FakeVibrationDevice : public VibrationDevice {
  public:
    // Frames are read from the world the fake is installed in, when one is given.
    explicit FakeVibrationDevice(const World* world = nullptr) : world_(world) {}

    // Installs a new fake as the world's device and hands it back.
    static std::shared_ptr<FakeVibrationDevice> InstallIn(World& world);

    void Vibrate() override;

    int count() const { return static_cast<int>(frames.size()); }
    // The frame number of every vibration, in order (0 without a world).
    std::vector<int64_t> frames;

  private:
    const World* world_;
};

}  // namespace dg
