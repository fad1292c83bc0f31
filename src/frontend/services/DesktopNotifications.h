#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/services/LocalNotifications.h"

namespace dg {

class Clock;
class Log;

// The desktop's notification service. Nothing runs while the game is closed, so scheduled
// notifications are delivered while it runs: Poll, once a frame, hands every one that has
// come due to the game and to the frontend's toast. The schedule is kept in a JSON file in
// the data folder, rewritten whole through a temporary file at every change.
class DesktopNotifications : public LocalNotifications {
  public:
    static constexpr const char* FileName = "notifications.json";

    // An empty file path keeps the schedule in memory only. A file that cannot be read is
    // kept aside and reported, and the schedule starts empty.
    DesktopNotifications(std::filesystem::path file, const Clock& clock, Log& log);

    void RegisterChannel(const NotificationChannel& channel) override;
    int SendNotification(const Notification& notification, const std::string& channelId) override;
    void CancelAllScheduledNotifications() override;
    void CancelDisplayedNotification(int id) override;

    // Delivers every scheduled notification whose fire time has come, earliest first.
    void Poll();

    // For the frontend: a notification came due and should be shown briefly.
    Event<ReceivedNotification> OnToast;

    const std::vector<ReceivedNotification>& scheduled() const { return scheduled_; }
    const std::vector<ReceivedNotification>& displayed() const { return displayed_; }
    const NotificationChannel* FindChannel(const std::string& id) const;

  private:
    void Load();
    void Save();

    std::filesystem::path file_;
    const Clock& clock_;
    Log& log_;
    std::vector<NotificationChannel> channels_;
    std::vector<ReceivedNotification> scheduled_;
    std::vector<ReceivedNotification> displayed_;
    int nextId_ = 1;
};

// Polls the desktop notification service every frame, paused or not.
class DesktopNotificationPoller : public Behaviour<DesktopNotificationPoller> {
  public:
    std::shared_ptr<DesktopNotifications> notifications;

    void Update() override;
};

}  // namespace dg
