/*
 * Builds the small game world that the economy tests share: a temporary save folder, fixed
 * catalogues, an event recorder, and the real economy components joined to a fake clock,
 * advertising SDK and store. Components are added to inactive objects, given their fields and then
 * activated, so they wake with complete settings. The recorder subscribes after that and before
 * the first frame, so it also hears what start-up raises. Tests then click buttons, raise hub
 * events or call the economy, and read the results from the live record, the log, the trace or the
 * decrypted save file.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "content/assembly/UIManagerScene.h"
#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "economy/DailyGiftManager.h"
#include "economy/GameEconomy.h"
#include "economy/InAppStore.h"
#include "level/ShopItem.h"
#include "level/UpgradeLevel.h"
#include "persistence/SaveManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/files/Files.h"
#include "platform/services/FakeAdvertisingSdk.h"
#include "platform/services/FakeClock.h"
#include "platform/services/FakeStoreClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AdManager.h"
#include "ui/UIManager.h"
#include "ui/menus/MessagePopup.h"

namespace dg::testing {

// A data folder of its own for each test, removed afterwards.
class EconomyFolder {
  public:
    // Suite name, test name and process id together keep parallel test processes out of each
    // other's folders. It has to run inside a test, since current_test_info() is null elsewhere.
    // Whatever an earlier run left at this path is deleted, so a test starts without a save file.
    EconomyFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("dinoguard-economy-" + std::string(info->test_suite_name()) + "-" + info->name() +
                 "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    // The error_code form reports failure without throwing a filesystem error; an exception
    // leaving a destructor would end the whole test process.
    ~EconomyFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the same folder a second time, perhaps while the other object still uses
    // it.
    EconomyFolder(const EconomyFolder&) = delete;
    EconomyFolder& operator=(const EconomyFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A row gives id, name, amount, gold cost and real-money price: item 6 brings 500 rounds for 300
// gold. Ids 1 and 2 are the packs the fake store sells, and "Hat" is there to reach the refusal of
// a name the economy does not handle. Tests rely on these numbers.
inline ShopList EconomyShop() {
    return {{{1, "Gold", 1000, 0, 0.99f},
             {2, "Gold", 3000, 0, 2.99f},
             {6, "Ammo", 500, 300, 0.0f},
             {10, "Rocket", 5, 400, 0.0f},
             {20, "Hat", 1, 50, 0.0f}}};
}

// For every type, a row for each level from 2 to 24 whose value and cost tell where they
// came from: value = type * 100 + level, cost = type * 1000 + level.
inline UpgradeDataList EconomyUpgrades() {
    // Buying a track's first step already looks up the row for level 2, so lower rows are not
    // needed. For type 1 that row holds value 102 and cost 1002. Eight types with 23 levels make
    // 184 rows.
    UpgradeDataList list;
    for (int type = 1; type <= 8; ++type) {
        for (int level = 2; level <= 24; ++level) {
            list.upgradeLevels.push_back(
                {type, type, "track", level, type * 100 + level, type * 1000 + level, 0});
        }
    }
    return list;
}

// The events purchases and gifts raise, in the order they were raised (each noted once its
// other handlers have run).
struct HubTrace {
    // The handlers capture `this`, so a recorder must stay at one address for as long as the hub
    // can raise events. Do not copy or move one after construction.
    explicit HubTrace(GameEventManager& hub) {
        hub.OnAmmoChanged.Subscribe([this](int a, float, EntityChangeType) {
            names.push_back("OnAmmoChanged " + std::to_string(a));
        });
        hub.OnRocketChanged.Subscribe([this](int a, EntityChangeType) {
            names.push_back("OnRocketChanged " + std::to_string(a));
        });
        hub.OnGoldChanged.Subscribe([this](int a, float, EntityChangeType) {
            names.push_back("OnGoldChanged " + std::to_string(a));
        });
        hub.OnPlaySound.Subscribe(
            [this](const std::string& id) { names.push_back("Sound " + id); });
        hub.MainMenuUIChanged.Subscribe([this] { names.push_back("MainMenuUIChanged"); });
        hub.OnShopBuy.Subscribe([this] { names.push_back("OnShopBuy"); });
        hub.OnUpgradeBuy.Subscribe([this] { names.push_back("OnUpgradeBuy"); });
        hub.ColliderUpdate.Subscribe([this] { names.push_back("ColliderUpdate"); });
        hub.OnShopBadgeActivated.Subscribe([this] { names.push_back("OnShopBadgeActivated"); });
        hub.OnShopBadgeDeactivated.Subscribe([this] { names.push_back("OnShopBadgeDeactivated"); });
        hub.OnRewardedAdWatch.Subscribe(
            [this](const std::string& type) { names.push_back("OnRewardedAdWatch " + type); });
        // Kept apart from the names, so an announcement of earned gold does not appear in the
        // event lists that tests compare.
        hub.OnGoldEarnedInformed.Subscribe([this](const std::string& m) { messages.push_back(m); });
    }
    size_t Count(const std::string& name) const {
        return static_cast<size_t>(std::count(names.begin(), names.end(), name));
    }
    void Clear() {
        names.clear();
        messages.clear();
    }
    std::vector<std::string> names;
    std::vector<std::string> messages;
};

// The main menu's economy as the scene holds it: the game manager, the save file, the
// advertising component (scripted SDK), the interface, then the shop with its gift buttons,
// the store and a popup template. The first frame runs at `now` on a fake clock.
struct EconomyScene {
    explicit EconomyScene(const std::filesystem::path& folder,
                          DateTime now = DateTime::FromParts(2024, 3, 9, 10, 0, 0, 0, 60)) {
        // Installed before any component exists, so nothing created below can read another time.
        clock = FakeClock::InstallIn(world, now);
        gm = &world.CreateObject("Game Manager").AddComponent<GameManager>();

        GameObject& saves = world.CreateObject("Save Manager");
        // Kept inactive until dataFolder is set; otherwise the manager could wake with a folder
        // that is not the test's own.
        saves.SetActive(false);
        save = &saves.AddComponent<SaveManager>();
        save->dataFolder = folder;
        saves.SetActive(true);

        GameObject& shop = world.CreateObject(GameManager::AdManagerObjectName);
        shop.SetActive(false);
        ads = &shop.AddComponent<AdManager>();
        // Set before activation for the same reason: the component must find the scripted SDK when
        // it wakes.
        ads->sdk = sdk;
        shop.SetActive(true);

        UIManagerLayout layout;
        layout.shopList = &shopList;
        ui = &BuildUIManager(world, layout);

        GameObject& menu = world.CreateObject("Main Menu");
        // A failed purchase shows a clone of this template. Its message starts empty, so a test
        // can tell that the text went to the clone and not to the template.
        popupTemplate = &world.CreateTemplate("Message Popup");
        auto& templatePopup = popupTemplate->AddComponent<MessagePopup>();
        GameObject& ok = world.CreateTemplate("OK", popupTemplate);
        templatePopup.okButton = &ok.AddComponent<Button>();
        world.CreateTemplate("Label", &ok).AddComponent<Text>().text = "OK";
        templatePopup.messageText =
            &world.CreateTemplate("Message", popupTemplate).AddComponent<Text>();

        // Position decides the gift: 0 is ammunition, 1 rockets, 2 gold. The same order is handed
        // to dailyButtons below.
        for (int i = 0; i < 3; ++i) {
            giftButtons.push_back(
                &world.CreateObject("Gift " + std::to_string(i), &menu).AddComponent<Button>());
        }
        adButton = &world.CreateObject("Ad Gold", &menu).AddComponent<Button>();
        for (int i = 0; i < 2; ++i) {
            priceLabels.push_back(
                &world.CreateObject("Price " + std::to_string(i), &menu).AddComponent<Text>());
        }

        // Three components share this object, so one activation at the end wakes them after all
        // their references are set. Its parent, the main menu, is also where the failure popup
        // ends up.
        GameObject& economyObject = world.CreateObject("Economy", &menu);
        economyObject.SetActive(false);
        economy = &economyObject.AddComponent<GameEconomy>();
        economy->shopList = &shopList;
        economy->upgradeList = &upgrades;
        economy->popupPrefab = popupTemplate;
        // Ids and labels pair by position, so "gold_medium" writes to priceLabels[1].
        economy->productIds = {"gold_small", "gold_medium"};
        economy->priceTexts = {priceLabels[0], priceLabels[1]};
        gifts = &economyObject.AddComponent<DailyGiftManager>();
        for (size_t i = 0; i < 3; ++i) {
            gifts->dailyButtons[i] = giftButtons[i];
        }
        gifts->rewardedAdButton = adButton;
        store = &economyObject.AddComponent<InAppStore>();
        store->store = storeClient;
        // The numbers are ids in the shop list: "gold_small" leads to 1000 gold and "gold_medium"
        // to 3000.
        store->packs = {{"gold_small", 1}, {"gold_medium", 2}};
        economyObject.SetActive(true);

        // Subscribed before the first frame, so start-up events such as the shop badge are
        // recorded, and after the components above are active. It is built in place because its
        // handlers hold its address.
        trace.emplace(hub());
        // A step of length zero runs the first frame without any game time passing.
        world.Step(0.0f);
    }

    GameEventManager& hub() { return GameEventManager::Of(world); }
    // This is the live record, not a copy: tests write to it to set up a case, and such a write
    // saves nothing by itself.
    GameData& data() { return gm->gameData; }
    void Frame() { world.Step(1.0f / 60.0f); }
    // Counts log lines, so it depends on the exact wording of the save message and covers the time
    // since the scene was built.
    size_t Saves() const { return log->Count("Encrypted game saved to " + save->saveFilePath); }
    // The record as the save file holds it now.
    nlohmann::json SavedRecord() const {
        // Undoes the encryption with the save manager's own routine and key. Without a file the
        // result is a null JSON value; text that does not parse throws.
        const auto bytes = files::ReadFile(save->saveFilePath);
        if (!bytes) {
            return {};
        }
        return nlohmann::json::parse(SaveManager::EncryptDecrypt(*bytes, SaveManager::SaveKey()));
    }
    std::vector<bool> GiftStates() const {
        std::vector<bool> states;
        for (const Button* b : giftButtons) {
            states.push_back(b->interactable);
        }
        return states;
    }

    // The catalogues outlive the world that points at them.
    ShopList shopList = EconomyShop();
    UpgradeDataList upgrades = EconomyUpgrades();
    // Outlives the world, whose hub calls into it.
    std::optional<HubTrace> trace;
    // Declared before the log and the SDK, because their initialisers use it: members are built in
    // order of declaration and destroyed in reverse.
    World world;
    std::shared_ptr<CaptureSink> log = world.log.Capture();
    std::shared_ptr<FakeClock> clock;
    std::shared_ptr<FakeAdvertisingSdk> sdk =
        std::make_shared<FakeAdvertisingSdk>(world.mainThread);
    std::shared_ptr<FakeStoreClient> storeClient = std::make_shared<FakeStoreClient>();
    // The pointers from here on are borrowed. The world owns the objects, so they are valid only
    // while it lives.
    GameManager* gm = nullptr;
    SaveManager* save = nullptr;
    AdManager* ads = nullptr;
    UIManager* ui = nullptr;
    GameEconomy* economy = nullptr;
    DailyGiftManager* gifts = nullptr;
    InAppStore* store = nullptr;
    GameObject* popupTemplate = nullptr;
    std::vector<Button*> giftButtons;
    Button* adButton = nullptr;
    std::vector<Text*> priceLabels;
};

}  // namespace dg::testing
