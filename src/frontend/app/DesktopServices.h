#pragma once

#include <memory>

#include "frontend/widgets/ServiceOverlay.h"

namespace dg {

class DesktopNotifications;
class HouseAdNetwork;
class SandboxStore;
class World;

// The local providers the desktop game plugs into the scene, with the object that runs their
// clocks ("Desktop Services": the ads' countdown and the toasts) and the overlay that draws
// them. Headless runs get ads that close themselves once their countdown is over.
struct DesktopServices {
    std::shared_ptr<HouseAdNetwork> ads;
    std::shared_ptr<SandboxStore> store;
    ServiceOverlay overlay;
};

// notifications may be empty (no toasts).
DesktopServices InstallDesktopServices(World& world, bool headless,
                                       std::shared_ptr<DesktopNotifications> notifications = {},
                                       float adCountdownSeconds = 5.0f);

}  // namespace dg
