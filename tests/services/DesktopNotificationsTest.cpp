/*
 * Checks a notification service that keeps its schedule in a JSON file and delivers entries once
 * the clock reaches them. Each test gives it a temporary folder and a fake clock, so the time can
 * be put where the case needs it. Sending and cancelling change the file, and a new service on the
 * same path reads it back. While a world steps, a poller component sharing the service gets due
 * entries delivered to the subscribers, and they move from the scheduled list to the displayed
 * one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "frontend/services/DesktopNotifications.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/files/Files.h"
#include "platform/services/Clock.h"
#include "platform/services/FakeClock.h"
#include "services/NotificationManager.h"

namespace dg {
namespace {

using Texts = std::vector<std::string>;

// The last argument is the offset from UTC in minutes: with 60, March(9, 12, 0) is saved as 12:00
// followed by +01:00.
DateTime March(int day, int hour, int minute, int second = 0) {
    return DateTime::FromParts(2024, 3, day, hour, minute, second, 0, 60);
}

// Owns a temporary directory for one test, named after the test and the process so that parallel
// runs do not share one. The constructor clears leftovers under that name before creating it, and
// the destructor removes it again.
class ScheduleFolder {
  public:
    ScheduleFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("dinoguard-notifications-" + std::string(info->name()) + "-" +
                 std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScheduleFolder() {
        // This overload reports a failure through ec instead of throwing; an exception leaving a
        // destructor would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path file() const { return path_ / DesktopNotifications::FileName; }
    std::vector<std::filesystem::path> Entries() const {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(path_)) {
            out.push_back(e.path().filename());
        }
        return out;
    }

  private:
    std::filesystem::path path_;
};

TEST(DesktopNotifications, TheScheduleSurvivesARestart) {
    ScheduleFolder folder;
    World world;
    auto clock = FakeClock::InstallIn(world, March(9, 10, 0));
    int noon = 0;
    {
        // The inner scope destroys the first service before the file is read, so whatever the
        // second one knows must have come from disk.
        DesktopNotifications service(folder.file(), Clock::Of(world), world.log);
        noon = service.SendNotification({"Help Cats!!", "Noon", March(9, 12, 0)}, "daily_channel");
        service.SendNotification({"Help Cats!!", "Evening", March(9, 20, 0)}, "daily_channel");
    }
    const auto saved = nlohmann::json::parse(*files::ReadFile(folder.file()));
    EXPECT_EQ(saved["scheduled"][0]["fireTime"], "2024-03-09T12:00:00.0000000+01:00");

    DesktopNotifications again(folder.file(), Clock::Of(world), world.log);
    ASSERT_EQ(again.scheduled().size(), 2u);
    EXPECT_EQ(again.scheduled()[0].id, noon);
    EXPECT_EQ(again.scheduled()[1].notification.text, "Evening");
    const int lastId = again.scheduled()[1].id;
    // Numbering continues past the ids read back from the file, so an id remembered from before
    // the restart cannot come to mean a new notification.
    EXPECT_GT(again.SendNotification({"t", "x", March(10, 1, 0)}, "daily_channel"), lastId)
        << "ids are never handed out twice";
    again.CancelAllScheduledNotifications();
    DesktopNotifications third(folder.file(), Clock::Of(world), world.log);
    EXPECT_TRUE(third.scheduled().empty());
}

TEST(DesktopNotifications, DueNotificationsAreDeliveredEarliestFirstWhileRunning) {
    ScheduleFolder folder;
    World world;
    auto clock = FakeClock::InstallIn(world, March(9, 10, 0));
    auto service =
        std::make_shared<DesktopNotifications>(folder.file(), Clock::Of(world), world.log);
    world.CreateObject("Notifications").AddComponent<DesktopNotificationPoller>().notifications =
        service;
    Texts heard;
    Texts toasts;
    service->OnNotificationReceived.Subscribe(
        [&](const ReceivedNotification& n) { heard.push_back(n.notification.text); });
    service->OnToast.Subscribe(
        [&](const ReceivedNotification& n) { toasts.push_back(n.notification.text); });
    // Sent out of time order: 12:00:30 goes in before 12:00:00, so delivery in sending order would
    // give a different list.
    service->SendNotification({"t", "later", March(9, 12, 0, 30)}, "daily_channel");
    service->SendNotification({"t", "earlier", March(9, 12, 0)}, "daily_channel");
    service->SendNotification({"t", "evening", March(9, 20, 0)}, "daily_channel");

    world.Step(0.1f);
    EXPECT_TRUE(heard.empty());
    clock->Set(March(9, 12, 1));
    world.time.timeScale = 0.0f;  // a paused game is still told
    world.Step(0.1f);
    EXPECT_EQ(heard, (Texts{"earlier", "later"}));
    EXPECT_EQ(toasts, heard);
    EXPECT_EQ(service->displayed().size(), 2u);
    ASSERT_EQ(service->scheduled().size(), 1u);
    // Delivery reaches the file too. Only the 20:00 entry is left there, so a restart would not
    // bring the other two back.
    const auto saved = nlohmann::json::parse(*files::ReadFile(folder.file()));
    EXPECT_EQ(saved["scheduled"].size(), 1u);

    service->CancelDisplayedNotification(service->displayed()[0].id);
    EXPECT_EQ(service->displayed().size(), 1u);
    world.Step(0.1f);
    EXPECT_EQ(heard.size(), 2u) << "each is delivered once";
}

TEST(DesktopNotifications, AnUnreadableScheduleIsKeptAsideAndReplaced) {
    // Four ways to be unreadable: text that is not JSON, an object where the list belongs, an
    // entry with nothing but an id, and a version number the service does not accept.
    const char* broken[] = {"{not json", R"({"version":1,"nextId":1,"scheduled":{}})",
                            R"({"version":1,"nextId":3,"scheduled":[{"id":1}]})",
                            R"({"version":7,"nextId":1,"scheduled":[]})"};
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        ScheduleFolder folder;
        ASSERT_TRUE(files::WriteFileAtomic(folder.file(), text).ok);
        World world;
        auto log = world.log.Capture();
        FakeClock::InstallIn(world);
        DesktopNotifications service(folder.file(), Clock::Of(world), world.log);
        EXPECT_TRUE(service.scheduled().empty());
        ASSERT_EQ(log->lines.size(), 1u);
        EXPECT_EQ(log->lines[0].level, LogLevel::Warning);
        EXPECT_NE(log->lines[0].text.find("kept aside as"), std::string::npos)
            << log->lines[0].text;

        service.SendNotification({"t", "fresh", March(9, 12, 0)}, "daily_channel");
        // Sending writes a new schedule beside the one kept aside, which makes two entries. The
        // one not called FileName must still hold the original text, character for character.
        const auto entries = folder.Entries();
        ASSERT_EQ(entries.size(), 2u);
        bool keptAside = false;
        for (const auto& name : entries) {
            if (name != DesktopNotifications::FileName) {
                keptAside = true;
                EXPECT_EQ(*files::ReadFile(folder.file().parent_path() / name), text);
            }
        }
        EXPECT_TRUE(keptAside);
    }
}

TEST(DesktopNotifications, RemindersComeDueWhileTheGameRunsAndLeaveTheShade) {
    ScheduleFolder folder;
    World world;
    auto clock = FakeClock::InstallIn(world, March(9, 11, 59, 50));
    auto service =
        std::make_shared<DesktopNotifications>(folder.file(), Clock::Of(world), world.log);
    GameObject& host = world.CreateObject("Notifications");
    // The host stays inactive until both components hold the service, so nothing they do on
    // activation meets an empty pointer.
    host.SetActive(false);
    host.AddComponent<NotificationManager>().notifications = service;
    host.AddComponent<DesktopNotificationPoller>().notifications = service;
    host.SetActive(true);
    Texts toasts;
    service->OnToast.Subscribe(
        [&](const ReceivedNotification& n) { toasts.push_back(n.notification.text); });
    world.Step(0.0f);
    ASSERT_NE(service->FindChannel("daily_channel"), nullptr);
    EXPECT_EQ(service->FindChannel("daily_channel")->name, "Daily Notifications");
    EXPECT_EQ(service->scheduled().size(), 2u);

    // Ten seconds take the clock from 11:59:50 to 12:00:00, where one of the two reminders comes
    // due and leaves the schedule while the other waits.
    clock->AdvanceSeconds(10);
    world.Step(0.1f);
    EXPECT_EQ(toasts, (Texts{"Give dinos a lesson!"}));
    EXPECT_TRUE(service->displayed().empty()) << "the running game takes it off the shade";
    EXPECT_EQ(service->scheduled().size(), 1u);
}

}  // namespace
}  // namespace dg
