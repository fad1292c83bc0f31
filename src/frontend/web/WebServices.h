#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"

#include "platform/services/SystemBrowser.h"
#include "platform/services/Vibration.h"

namespace dg {

// Links open in a new tab that cannot reach back into the game's page.
class WebSystemBrowser : public SystemBrowser {
  public:
    using SystemBrowser::SystemBrowser;

  protected:
    bool Launch(const std::string& url) override;
};

// The phone's motor through navigator.vibrate, where the browser has it.
class WebVibrationDevice : public VibrationDevice {
  public:
    void Vibrate() override;
};

class DesktopNotifications;

// Reminders that come due also reach the system's notifications through the browser's
// Notification API, when the player has allowed them and is looking elsewhere (the page's
// own toast shows them otherwise).
class WebReminders : public Behaviour<WebReminders> {
  public:
    std::shared_ptr<DesktopNotifications> notifications;

    void Awake() override;
};

}  // namespace dg
