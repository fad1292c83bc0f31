#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/services/DateTime.h"

namespace dg {

// Android's scales, kept as its values so a channel means the same on every platform.
enum class NotificationImportance : int { None = 0, Low = 2, Default = 3, High = 4 };
enum class LockScreenVisibility : int { Secret = -1, Private = 0, Public = 1 };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
    std::string group;  // empty: none
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    std::vector<int64_t> vibrationPattern;  // empty: none
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;

    bool operator==(const NotificationChannel&) const = default;
};

// One notification: what it says and when it fires (local time). No repeat, icons or intent.
struct Notification {
    std::string title;
    std::string text;
    DateTime fireTime;

    bool operator==(const Notification&) const = default;
};

// What the game hears of a notification delivered while it runs.
struct ReceivedNotification {
    int id = 0;
    std::string channelId;
    Notification notification;
};

// The platform's local-notification service.
class LocalNotifications {
  public:
    LocalNotifications() = default;
    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;
    virtual ~LocalNotifications() = default;

    // Registering a channel again replaces its settings.
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Schedules one notification on a channel; answers its id.
    virtual int SendNotification(const Notification& notification,
                                 const std::string& channelId) = 0;
    // Every notification of the game that has not been delivered yet.
    virtual void CancelAllScheduledNotifications() = 0;
    // Takes a delivered notification off the notification shade.
    virtual void CancelDisplayedNotification(int id) = 0;

    // A notification of the game was delivered while the game is running (main thread).
    Event<ReceivedNotification> OnNotificationReceived;
};

}  // namespace dg
