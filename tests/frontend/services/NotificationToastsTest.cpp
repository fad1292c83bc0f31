/*
 * Sends reminders through DesktopNotifications under a fake clock and watches them appear as
 * toasts on the desktop overlay. Two clocks are at work: the fake one decides when Poll finds a
 * reminder due, while the world's steps use up the time a toast stays on screen. Each test
 * therefore polls first and then steps the world before it looks at what is shown.
 */
#include "frontend/services/NotificationToasts.h"

#include <gtest/gtest.h>

#include <memory>

#include "frontend/app/DesktopServices.h"
#include "frontend/services/DesktopNotifications.h"
#include "frontend/services/HouseAdNetwork.h"
#include "platform/engine/World.h"
#include "platform/services/Clock.h"
#include "platform/services/FakeClock.h"

namespace dg {
namespace {

TEST(NotificationToasts, ADueReminderShowsForAFewSecondsOfRealTime) {
    World world;
    auto clock = FakeClock::InstallIn(world, DateTime::FromParts(2024, 3, 9, 11, 59, 0));
    auto notifications = std::make_shared<DesktopNotifications>("", Clock::Of(world), world.log);
    const DesktopServices services = InstallDesktopServices(world, false, notifications);
    ASSERT_TRUE(services.overlay.toasts);
    notifications->SendNotification(
        {"Help Cats!!", "Give dinos a lesson!", DateTime::FromParts(2024, 3, 9, 12, 0, 0)},
        "daily_channel");
    notifications->Poll();
    EXPECT_TRUE(services.overlay.toasts->Shown().empty()) << "not due yet";

    // Moves the clock from 11:59 to 12:00, the very moment the reminder is due.
    clock->AdvanceSeconds(60);
    notifications->Poll();
    world.time.timeScale = 0.0f;  // toasts show over a paused game too
    world.Step(0.1f);
    const auto shown = services.overlay.toasts->Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Help Cats!!");
    EXPECT_EQ(shown[0].text, "Give dinos a lesson!");
    EXPECT_FALSE(services.overlay.Blocks()) << "a toast never covers the game";
    // Seven seconds of steps, longer than a toast stays up.
    for (int i = 0; i < 70; ++i) {
        world.Step(0.1f);
    }
    EXPECT_TRUE(services.overlay.toasts->Shown().empty());
}

TEST(NotificationToasts, OnlyAFewAtOnceAndTheWaitingKeepTheirTime) {
    World world;
    auto clock = FakeClock::InstallIn(world, DateTime::FromParts(2024, 3, 9, 21, 0, 0));
    auto notifications = std::make_shared<DesktopNotifications>("", Clock::Of(world), world.log);
    const DesktopServices services = InstallDesktopServices(world, true, notifications);
    // All five were due an hour before the clock's 21:00, so a single poll releases them together.
    for (int i = 0; i < 5; ++i) {
        notifications->SendNotification(
            {"Help Cats!!", std::to_string(i), DateTime::FromParts(2024, 3, 9, 20, 0, 0)},
            "daily_channel");
    }
    notifications->Poll();
    world.Step(0.1f);
    ASSERT_EQ(services.overlay.toasts->Shown().size(), 3u);
    // With the step above this makes 6.2 s, by which time the first three toasts have gone. The
    // two that waited follow in the order they were sent, with more than 5 s left because their
    // time starts only once they are shown.
    for (int i = 0; i < 61; ++i) {
        world.Step(0.1f);
    }
    const auto later = services.overlay.toasts->Shown();
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[0].text, "3");
    EXPECT_GT(later[0].remainingSeconds, 5.0f);
}

}  // namespace
}  // namespace dg
