#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/services/LocalNotifications.h"

namespace dg {

// Registers the game's reminder channel and, at every start, replaces the two daily
// reminders with fresh ones for the next noon and the next evening. A reminder delivered
// while the game runs is taken off the shade at once: the player is already here.
class NotificationManager : public Behaviour<NotificationManager> {
  public:
    static constexpr const char* CHANNEL_ID = "daily_channel";

    // Configuration.
    std::shared_ptr<LocalNotifications> notifications;

    void Start() override;
    void OnDestroy() override;

    void CreateChannel();
    void ScheduleDailyNotifications();
    int ScheduleNotification(const std::string& title, const std::string& text, int hour,
                             int minute);
    void OnNotificationClicked(const ReceivedNotification& data);

    // The channel as it is registered.
    static NotificationChannel DailyChannel();

    int morningNotifId = -1;
    int eveningNotifId = -1;

  private:
    // Kept with the provider it was made on, so unsubscribing never reaches another one.
    std::shared_ptr<LocalNotifications> subscribedTo_;
    Event<ReceivedNotification>::Id subscription_ = 0;
};

}  // namespace dg
