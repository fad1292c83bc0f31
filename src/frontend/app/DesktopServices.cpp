/*
 * Creates the local ad network and store, puts the components that serve them on one scene object,
 * and returns the services with the overlay that draws them.
 */
#include "frontend/app/DesktopServices.h"

#include <utility>

#include "frontend/services/DesktopNotifications.h"
#include "frontend/services/HouseAdNetwork.h"
#include "frontend/services/NotificationToasts.h"
#include "frontend/services/SandboxStore.h"
#include "platform/engine/World.h"

namespace dg {

DesktopServices InstallDesktopServices(World& world, bool headless,
                                       std::shared_ptr<DesktopNotifications> notifications,
                                       float adCountdownSeconds) {
    DesktopServices services;
    services.ads = std::make_shared<HouseAdNetwork>(
        world.mainThread, HouseAdNetwork::Options{adCountdownSeconds, headless});
    services.store = MakeSandboxStore(world);
    GameObject& object = world.CreateObject("Desktop Services");
    // The object stays switched off until its components have been given the services they work
    // on.
    object.SetActive(false);
    object.AddComponent<HouseAdTicker>().ads = services.ads;
    NotificationToasts* toasts = nullptr;
    if (notifications) {
        // Reminders come due only while the game runs, so the game polls for them.
        object.AddComponent<DesktopNotificationPoller>().notifications = notifications;
        toasts = &object.AddComponent<NotificationToasts>();
        toasts->notifications = std::move(notifications);
    }
    object.SetActive(true);
    // The overlay is handed bare pointers, while the shared pointers beside it keep ownership.
    // Without notifications its toasts pointer is null.
    services.overlay = ServiceOverlay{services.ads.get(), services.store.get(), toasts};
    return services;
}

}  // namespace dg
