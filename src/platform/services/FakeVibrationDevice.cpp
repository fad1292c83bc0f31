/*
 * Logs vibrations as frame numbers read from the world, which must outlive the fake's use.
 */
#include "platform/services/FakeVibrationDevice.h"

namespace dg {

std::shared_ptr<FakeVibrationDevice> FakeVibrationDevice::InstallIn(World& world) {
    auto fake = std::make_shared<FakeVibrationDevice>(&world);
    Vibration::Of(world).SetDevice(fake);
    return fake;
}

void FakeVibrationDevice::Vibrate() {
    // Pushes 0 without a world, so count() still rises.
    frames.push_back(world_ ? world_->time.frameCount : 0);
}

}  // namespace dg
