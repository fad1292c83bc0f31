#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/services/LocalNotifications.h"

namespace dg {

// Tests: keeps channels, the schedule and the shade in memory; the test delivers.
class FakeLocalNotifications : public LocalNotifications {
  public:
    struct Entry {
        int id = 0;
        std::string channelId;
        Notification notification;
    };

    void RegisterChannel(const NotificationChannel& channel) override;
    int SendNotification(const Notification& notification, const std::string& channelId) override;
    void CancelAllScheduledNotifications() override;
    void CancelDisplayedNotification(int id) override;

    // The platform delivers a scheduled notification while the game runs: it moves to the
    // shade and the game hears of it. False for an id that is not scheduled.
    bool Deliver(int id);

    std::vector<NotificationChannel> registeredChannels;  // every registration, in order
    std::vector<Entry> scheduled;                         // in the order they were sent
    std::vector<Entry> displayed;                         // the shade
    int cancelAllCount = 0;

  private:
    int nextId_ = 1;
};

}  // namespace dg
