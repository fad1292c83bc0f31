#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "economy/DailyGiftManager.h"
#include "economy/GameEconomy.h"
#include "frontend/services/DesktopNotifications.h"
#include "level/ShopItem.h"
#include "level/UpgradeLevel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/services/Clock.h"
#include "platform/services/FakeClock.h"
#include "platform/ui/Button.h"
#include "services/NotificationManager.h"

namespace dg {
namespace {

// The shipped catalogue's size: eight tracks of up to 24 levels.
UpgradeDataList Steps() {
    UpgradeDataList list;
    for (int type = 1; type <= 8; ++type) {
        // Rows start at level 2, which gives 23 per track and 184 in all. The row for type 8 at
        // level 11, for example, carries 110 and 1100.
        for (int level = 2; level <= 24; ++level) {
            list.upgradeLevels.push_back({type, type, "track", level, level * 10, level * 100, 0});
        }
    }
    return list;
}

// Holds a world with the game manager, the economy and the gift manager, ready for calls. The host
// object is kept inactive while its components receive their lists and buttons, and is switched on
// only when all of them are set.
struct ShopScene {
    ShopScene() {
        FakeClock::InstallIn(world, DateTime::FromParts(2024, 3, 9, 10, 0, 0, 0, 60));
        gm = &world.CreateObject("Game Manager").AddComponent<GameManager>();
        GameObject& host = world.CreateObject("Economy");
        host.SetActive(false);
        economy = &host.AddComponent<GameEconomy>();
        economy->shopList = &shop;
        economy->upgradeList = &steps;
        gifts = &host.AddComponent<DailyGiftManager>();
        for (auto& slot : gifts->dailyButtons) {
            slot = &world.CreateObject("Gift").AddComponent<Button>();
        }
        host.SetActive(true);
        world.Step(0.0f);
        // One minute before midnight: only 10 hours and 1 minute before the clock's time, but
        // already on the previous calendar day.
        const DateTime yesterday = DateTime::FromParts(2024, 3, 8, 23, 59, 0, 0, 60);
        gm->gameData.SetLastAmmoClaimTime(yesterday);
        gm->gameData.SetLastRocketClaimTime(yesterday);
        gm->gameData.SetLastGoldClaimTime(yesterday);
    }
    // The economy keeps pointers to shop and steps. Members are destroyed in reverse order, so
    // declaring both before world keeps them alive until the world and its components are gone.
    ShopList shop{{{6, "Ammo", 500, 300, 0.0f}, {10, "Rocket", 5, 400, 0.0f}}};
    UpgradeDataList steps = Steps();
    World world;
    GameManager* gm = nullptr;
    GameEconomy* economy = nullptr;
    DailyGiftManager* gifts = nullptr;
};

// One upgrade purchase at the middle of the last track: catalogue lookup, record, hub.
void BM_EconomyBuyUpgrade(benchmark::State& state) {
    ShopScene s;
    // Index 7 is the eighth track, the one bought below as type 8.
    UpgradeData& track = s.gm->gameData.upgrades[7];
    for (auto _ : state) {
        // Each purchase changes the record, so level and gold are put back every time. Without
        // this the track would climb to its last level and later iterations would measure
        // something else.
        track.level = 10;
        track.nextUpgradeLevel = 11;
        s.gm->gameData.gold = 1'000'000;
        s.economy->BuyUpgrade(8);
    }
    benchmark::DoNotOptimize(track.currentValue);
}
BENCHMARK(BM_EconomyBuyUpgrade);

// Runs at start-up and at every level end: three claim-time texts read back and compared.
void BM_EconomyGiftAvailability(benchmark::State& state) {
    ShopScene s;
    for (auto _ : state) {
        s.gifts->CheckDailyGiftAvailability();
    }
    benchmark::DoNotOptimize(s.gifts->dailyButtons[0]->interactable);
}
BENCHMARK(BM_EconomyGiftAvailability);

// The desktop's per-frame check with the two reminders waiting.
void BM_EconomyNotificationPoll(benchmark::State& state) {
    World world;
    FakeClock::InstallIn(world, DateTime::FromParts(2024, 3, 9, 10, 0, 0, 0, 60));
    DesktopNotifications service({}, Clock::Of(world), world.log);
    // Both times lie after the clock's 10:00 and the world is never stepped, so the reminders are
    // still waiting at each poll.
    service.SendNotification({"Help Cats!!", "Noon", DateTime::FromParts(2024, 3, 9, 12, 0)},
                             "daily_channel");
    service.SendNotification({"Help Cats!!", "Evening", DateTime::FromParts(2024, 3, 9, 20, 0)},
                             "daily_channel");
    for (auto _ : state) {
        service.Poll();
    }
    benchmark::DoNotOptimize(service.scheduled().size());
}
BENCHMARK(BM_EconomyNotificationPoll);

// What every start pays on the desktop: cancel and two reminders, each written to disk.
void BM_EconomyScheduleReminders(benchmark::State& state) {
    // The process id keeps two runs at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("dinoguard-bench-reminders-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        World world;
        FakeClock::InstallIn(world, DateTime::FromParts(2024, 3, 9, 10, 0, 0, 0, 60));
        auto service = std::make_shared<DesktopNotifications>(
            folder / DesktopNotifications::FileName, Clock::Of(world), world.log);
        GameObject& host = world.CreateObject("Notifications");
        host.SetActive(false);
        auto& manager = host.AddComponent<NotificationManager>();
        // Set while the host is still inactive, so the manager has its service before it starts.
        manager.notifications = service;
        host.SetActive(true);
        world.Step(0.0f);
        for (auto _ : state) {
            manager.ScheduleDailyNotifications();
        }
    }
    // The inner block has ended, so the world and the service are destroyed before their folder is
    // deleted.
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_EconomyScheduleReminders);

}  // namespace
}  // namespace dg
