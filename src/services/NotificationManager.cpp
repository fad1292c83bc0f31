/*
 * Schedules two daily reminders on one notification channel and clears a reminder that arrives
 * while the component is listening. Start registers the channel, subscribes, then replaces the
 * scheduled reminders; OnDestroy ends the subscription.
 */
#include "services/NotificationManager.h"

#include "platform/engine/World.h"
#include "platform/services/Clock.h"

namespace dg {

NotificationChannel NotificationManager::DailyChannel() {
    NotificationChannel channel;
    channel.id = CHANNEL_ID;
    channel.name = "Daily Notifications";
    channel.description = "Daily reminders";
    channel.importance = NotificationImportance::High;
    channel.group.clear();
    channel.canBypassDnd = false;
    channel.canShowBadge = false;
    channel.enableLights = false;
    channel.enableVibration = false;
    channel.vibrationPattern.clear();
    channel.lockScreenVisibility = LockScreenVisibility::Private;
    return channel;
}

// The channel comes first because Android 8 and later do not show a notification whose channel is
// not registered.
void NotificationManager::Start() {
    if (!notifications) {
        world().log.Warning("No notification service: daily reminders are not scheduled.");
        return;
    }
    CreateChannel();
    subscribedTo_ = notifications;
    subscription_ = notifications->OnNotificationReceived.Subscribe(
        *this, [this](const ReceivedNotification& data) { OnNotificationClicked(data); });
    ScheduleDailyNotifications();
}

// Does nothing if Start found no service; the reset makes a second call harmless.
void NotificationManager::OnDestroy() {
    if (subscribedTo_) {
        subscribedTo_->OnNotificationReceived.Unsubscribe(subscription_);
        subscribedTo_.reset();
    }
}

void NotificationManager::CreateChannel() {
    if (notifications) {
        notifications->RegisterChannel(DailyChannel());
    }
}

void NotificationManager::ScheduleDailyNotifications() {
    if (!notifications) {
        return;
    }
    // Every start replaces both: a player who stays away gets at most one of each.
    notifications->CancelAllScheduledNotifications();
    morningNotifId = ScheduleNotification("Help Cats!!", "Give dinos a lesson!", 12, 0);
    eveningNotifId = ScheduleNotification("Help Cats!!", "They need your help!", 20, 0);
}

int NotificationManager::ScheduleNotification(const std::string& title, const std::string& text,
                                              int hour, int minute) {
    if (!notifications) {
        return -1;
    }
    const DateTime now = Clock::Of(world()).Now();
    DateTime fire = now;
    // Today's midnight plus the wanted time. At 14:30, 12:00 has passed and moves to tomorrow,
    // while 20:00 (1200 minutes) stays today.
    fire.ticks = now.DayNumber() * DateTime::TicksPerDay +
                 (static_cast<int64_t>(hour) * 60 + minute) * DateTime::TicksPerMinute;
    // An exact match counts as passed, so a start at 12:00 sharp schedules tomorrow's noon.
    if (fire.ticks <= now.ticks) {
        fire.ticks += DateTime::TicksPerDay;
    }
    return notifications->SendNotification({title, text, fire}, CHANNEL_ID);
}

// Runs on receipt, not on a tap: Start subscribes it to OnNotificationReceived.
void NotificationManager::OnNotificationClicked(const ReceivedNotification& data) {
    if (notifications) {
        notifications->CancelDisplayedNotification(data.id);
    }
}

}  // namespace dg
