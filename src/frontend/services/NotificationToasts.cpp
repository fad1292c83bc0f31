/*
 * Queues a toast for each notification reported through OnToast, and counts down only the front of
 * the queue. The notifications pointer has to be set before Awake, which otherwise subscribes to
 * nothing.
 */
#include "frontend/services/NotificationToasts.h"

#include <algorithm>

#include "frontend/services/DesktopNotifications.h"
#include "platform/engine/World.h"

namespace dg {

void NotificationToasts::Awake() {
    if (!notifications) {
        return;
    }
    notifications->OnToast.Subscribe(*this, [this](const ReceivedNotification& n) {
        toasts_.push_back({n.notification.title, n.notification.text, showSeconds});
    });
}

void NotificationToasts::Update() {
    const float dt = world().time.unscaledDeltaTime;
    // Only the toasts on screen count down; the waiting ones keep their full time.
    const size_t shown = std::min(toasts_.size(), static_cast<size_t>(std::max(0, maxShown)));
    for (size_t i = 0; i < shown; ++i) {
        toasts_[i].remainingSeconds -= dt;
    }
    std::erase_if(toasts_, [](const Toast& t) { return t.remainingSeconds <= 0.0f; });
}

std::vector<NotificationToasts::Toast> NotificationToasts::Shown() const {
    // Raising a negative maxShown to 0 before the cast matters: size_t would turn -1 into a huge
    // count and show every toast.
    const size_t shown = std::min(toasts_.size(), static_cast<size_t>(std::max(0, maxShown)));
    return {toasts_.begin(), toasts_.begin() + static_cast<std::ptrdiff_t>(shown)};
}

}  // namespace dg
