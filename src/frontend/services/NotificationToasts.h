#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace dg {

class DesktopNotifications;

// Reminders that come due while the game runs, shown as toasts for a few seconds of real time.
class NotificationToasts : public Behaviour<NotificationToasts> {
  public:
    std::shared_ptr<DesktopNotifications> notifications;
    float showSeconds = 6.0f;
    // More at once are kept waiting; the oldest leaves first.
    int maxShown = 3;

    struct Toast {
        std::string title;
        std::string text;
        float remainingSeconds = 0.0f;
    };
    // The toasts on screen, oldest first.
    std::vector<Toast> Shown() const;

    void Awake() override;
    void Update() override;

  private:
    std::vector<Toast> toasts_;
};

}  // namespace dg
