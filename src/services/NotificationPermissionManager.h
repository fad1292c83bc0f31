#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/services/DeviceInfo.h"

namespace dg {

class JavaBridge;

// On Android 13 and later, notifications need the player's consent. Once per start, while
// they are switched off for the game, this takes the player to the game's notification
// settings page; no runtime permission is asked for.
class NotificationPermissionManager : public Behaviour<NotificationPermissionManager> {
  public:
    // Configuration.
    DeviceInfo device = DeviceInfo::Current();
    std::shared_ptr<JavaBridge> java;
    // The engine's Java class that holds the running activity.
    std::string playerClass = "org.dinoguard.app.GamePlayer";

    void Start() override;

    bool IsAndroid13OrHigher() const;
    // The rule on its own, for any operating-system description.
    static bool IsAndroid13OrHigher(std::string_view operatingSystem);
    void RequestNotificationPermission();
};

}  // namespace dg
