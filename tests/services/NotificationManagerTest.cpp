/*
 * Checks what NotificationManager asks of the notification service when the game starts: one
 * channel and two reminders, after cancelling what was scheduled before. ReminderStart plays a
 * single run: it sets the clock, wires the manager and steps the world once, and its constructor
 * returns with the reminders already scheduled. The test creates the fake service and shares it
 * with each start, so the recorded calls add up across runs and can be compared afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/services/FakeClock.h"
#include "platform/services/FakeLocalNotifications.h"
#include "services/NotificationManager.h"

namespace dg {
namespace {

constexpr int Offset = -300;  // the player's clock runs at UTC-05:00

// The year is fixed at 2024, which is why the New Year case below calls FromParts directly for its
// 2025 times.
DateTime At(int month, int day, int hour, int minute, int second = 0) {
    return DateTime::FromParts(2024, month, day, hour, minute, second, 0, Offset);
}

// One start of the game at `now`, on a notification service that outlives it.
struct ReminderStart {
    ReminderStart(std::shared_ptr<FakeLocalNotifications> service, DateTime now)
        : notifications(std::move(service)) {
        // The clock must be in place before the manager starts, since the fire times are worked
        // out from it.
        FakeClock::InstallIn(world, now);
        GameObject& host = world.CreateObject("Notifications");
        host.SetActive(false);
        manager = &host.AddComponent<NotificationManager>();
        manager->notifications = notifications;
        host.SetActive(true);
        // A step of zero length lets the manager start without moving game time.
        world.Step(0.0f);
    }

    // Declared before the world and so destroyed after it: the manager can still reach the service
    // while it is being torn down.
    std::shared_ptr<FakeLocalNotifications> notifications;
    World world;
    NotificationManager* manager = nullptr;
};

TEST(NotificationManager, RegistersTheDailyChannelWithEveryProperty) {
    auto service = std::make_shared<FakeLocalNotifications>();
    ReminderStart start(service, At(3, 9, 10, 0));
    // Fields not set here keep their defaults, so the comparison also fails if the manager sets
    // something extra. The checks further down pin those defaults themselves.
    NotificationChannel expected;
    expected.id = "daily_channel";
    expected.name = "Daily Notifications";
    expected.description = "Daily reminders";
    expected.importance = NotificationImportance::High;
    expected.lockScreenVisibility = LockScreenVisibility::Private;
    ASSERT_EQ(service->registeredChannels.size(), 1u);
    const NotificationChannel& channel = service->registeredChannels[0];
    EXPECT_EQ(channel, expected);
    // The numeric values are pinned as well as the names, so reordering either enum fails here.
    EXPECT_EQ(static_cast<int>(channel.importance), 4);
    EXPECT_EQ(static_cast<int>(channel.lockScreenVisibility), 0);
    EXPECT_TRUE(channel.group.empty());
    EXPECT_FALSE(channel.canBypassDnd || channel.canShowBadge || channel.enableLights ||
                 channel.enableVibration);
    EXPECT_TRUE(channel.vibrationPattern.empty());
}

TEST(NotificationManager, RemindersFireAtTheNextNoonAndEvening) {
    struct Case {
        DateTime now;
        DateTime noon;
        DateTime evening;
    };
    // At 11:59 both reminders fall today. At exactly 12:00 noon counts as past and moves to
    // tomorrow while the evening stays. At 21:30 both move, and on 31 December that carries them
    // into the next month and year.
    const Case cases[] = {
        {At(3, 9, 11, 59), At(3, 9, 12, 0), At(3, 9, 20, 0)},
        {At(3, 9, 12, 0), At(3, 10, 12, 0), At(3, 9, 20, 0)},
        {At(3, 9, 21, 30), At(3, 10, 12, 0), At(3, 10, 20, 0)},
        {DateTime::FromParts(2024, 12, 31, 21, 30, 0, 0, Offset),
         DateTime::FromParts(2025, 1, 1, 12, 0, 0, 0, Offset),
         DateTime::FromParts(2025, 1, 1, 20, 0, 0, 0, Offset)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.ToRoundTrip());
        auto service = std::make_shared<FakeLocalNotifications>();
        ReminderStart start(service, c.now);
        ASSERT_EQ(service->scheduled.size(), 2u);
        const auto& morning = service->scheduled[0];
        const auto& evening = service->scheduled[1];
        EXPECT_EQ(morning.notification,
                  (Notification{"Help Cats!!", "Give dinos a lesson!", c.noon}));
        EXPECT_EQ(evening.notification,
                  (Notification{"Help Cats!!", "They need your help!", c.evening}));
        EXPECT_EQ(morning.channelId, "daily_channel");
        EXPECT_EQ(evening.channelId, "daily_channel");
        // The manager keeps the ids the service gave out, noon first; other tests use them to pick
        // a reminder.
        EXPECT_EQ(start.manager->morningNotifId, morning.id);
        EXPECT_EQ(start.manager->eveningNotifId, evening.id);
    }
}

TEST(NotificationManager, ASecondStartReplacesTheFirstStartsReminders) {
    auto service = std::make_shared<FakeLocalNotifications>();
    { ReminderStart first(service, At(3, 9, 8, 0)); }
    ReminderStart second(service, At(3, 9, 13, 0));
    // Each start cancels once, including the first, which had nothing to cancel. Without this the
    // second start would leave four reminders.
    EXPECT_EQ(service->cancelAllCount, 2);
    ASSERT_EQ(service->scheduled.size(), 2u);
    EXPECT_EQ(service->scheduled[0].id, second.manager->morningNotifId);
    EXPECT_EQ(service->scheduled[1].id, second.manager->eveningNotifId);
    // The second start is at 13:00, so its noon reminder falls on 10 March, where the first
    // start's was still on the 9th.
    EXPECT_EQ(service->scheduled[0].notification.fireTime, At(3, 10, 12, 0));
    EXPECT_EQ(service->registeredChannels.size(), 2u);
}

TEST(NotificationManager, AReminderDeliveredWhileRunningLeavesTheShadeAtOnce) {
    auto service = std::make_shared<FakeLocalNotifications>();
    auto start = std::make_unique<ReminderStart>(service, At(3, 9, 10, 0));
    ASSERT_TRUE(service->Deliver(start->manager->morningNotifId));
    EXPECT_TRUE(service->displayed.empty());

    // The step gives the world a frame to carry out the destruction. The service outlives the
    // manager, so a handler left subscribed would be called on an object that no longer exists.
    start->world.Destroy(start->manager->gameObject());
    start->world.Step(0.0f);
    EXPECT_FALSE(service->OnNotificationReceived.HasHandlers());
    ASSERT_TRUE(service->Deliver(service->scheduled[0].id));
    EXPECT_EQ(service->displayed.size(), 1u) << "nobody is listening once the game is gone";
}

}  // namespace
}  // namespace dg
