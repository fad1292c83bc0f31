/*
 * Runs the game's InAppStore on a SandboxStore that reads its prices from a settings file in the
 * world's folder and charges nothing. StoreScene wires the two together and records the hub's
 * price, purchase and failure events. A purchase opens a checkout that Confirm or Cancel settles,
 * and the outcome reaches the hub on a later world step, which is why the tests step before they
 * look at the records.
 */
#include "frontend/services/SandboxStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/GameEventManager.h"
#include "economy/InAppStore.h"
#include "platform/engine/World.h"
#include "platform/files/Files.h"

namespace dg {
namespace {

namespace fs = std::filesystem;

// The process id keeps test runs at the same time apart, and clearing the folder first removes
// what an earlier run may have left.
fs::path TempFolder(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("dg-sandbox-store-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Looks for part of a line at exactly the given level, for messages whose full wording varies.
bool Mentions(const CaptureSink& log, LogLevel level, const std::string& part) {
    for (const CaptureSink::Line& line : log.lines) {
        if (line.level == level && line.text.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The temporary stream closes at the end of the statement, so the text is on disk before a store
// reads it.
void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

// The game's store component on the sandbox store, with the hub's three store events heard.
struct StoreScene {
    // The settings file must already be in the folder, because the store is made here and its
    // prices are fetched before the constructor returns.
    explicit StoreScene(fs::path folder) : world(WorldConfig{std::move(folder)}) {
        store = MakeSandboxStore(world);
        GameObject& shop = world.CreateObject("Shop Manager");
        // Kept inactive while it is wired up, so the component wakes with its store and packs
        // already set.
        shop.SetActive(false);
        InAppStore& iap = shop.AddComponent<InAppStore>();
        iap.store = store;
        // Pairs a product id with the number that OnIAPBuy reports: buying gold_pack_1 raises 1.
        iap.packs = {{"gold_pack_1", 1}, {"gold_pack_2", 2}};
        this->iap = &iap;
        shop.SetActive(true);
        GameEventManager& hub = GameEventManager::Of(world);
        // Subscribed before the first step, or the fetched prices would go unrecorded. The
        // handlers hold this, so the scene has to stay where it was built.
        hub.OnProductPriceFetched.Subscribe(
            [this](const std::string& id, const std::string& p) { prices.emplace_back(id, p); });
        hub.OnIAPBuy.Subscribe([this](int id) { bought.push_back(id); });
        hub.OnIAPPurchaseFailed.Subscribe([this](const std::string& m) { failures.push_back(m); });
        world.Step(0.0f);  // Start asks for the prices
        world.Step(0.0f);  // and the store answers
    }

    World world;
    std::shared_ptr<CaptureSink> log = world.log.Capture();
    std::shared_ptr<SandboxStore> store;
    InAppStore* iap = nullptr;
    std::vector<std::pair<std::string, std::string>> prices;
    std::vector<int> bought;
    std::vector<std::string> failures;
};

TEST(SandboxStore, ConfirmingBuysAndCancellingFailsWithTheReason) {
    const fs::path folder = TempFolder("flow");
    // Only one product is priced in the file; the other must fall back to its default of $2.99.
    Write(folder / SandboxStore::FileName, R"({"prices": {"gold_pack_1": "4,99 €"}})");
    StoreScene scene(folder);
    using Price = std::pair<std::string, std::string>;
    EXPECT_EQ(scene.prices,
              (std::vector<Price>{{"gold_pack_1", "4,99 €"}, {"gold_pack_2", "$2.99"}}));

    scene.iap->BuyProduct("gold_pack_1");
    ASSERT_TRUE(scene.store->checkout());
    EXPECT_EQ(scene.store->checkout()->price, "4,99 €");
    // A second purchase while the dialog is open is refused; the first one goes on.
    scene.iap->BuyProduct("gold_pack_2");
    scene.world.Step(0.0f);
    EXPECT_EQ(scene.failures,
              std::vector<std::string>{"Purchase failed: Another purchase is in progress"});
    EXPECT_TRUE(scene.bought.empty()) << "nothing is bought before the player confirms";

    // Confirms the first purchase, which the refused second one must not have replaced.
    scene.store->Confirm();
    scene.world.Step(0.0f);
    EXPECT_EQ(scene.bought, std::vector<int>{1});
    EXPECT_TRUE(scene.log->Contains(
        LogLevel::Info, "Sandbox store: gold_pack_1 bought for 4,99 €, no money is charged."));

    scene.iap->BuyProduct("gold_pack_2");
    scene.store->Cancel();
    scene.world.Step(0.0f);
    // Still the one earlier purchase: cancelling adds a failure and no pack.
    EXPECT_EQ(scene.bought, std::vector<int>{1});
    ASSERT_EQ(scene.failures.size(), 2u);
    EXPECT_EQ(scene.failures[1], "Purchase failed: UserCancelled");
    EXPECT_FALSE(scene.store->checkout());
    fs::remove_all(folder);
}

TEST(SandboxStore, AnUnusableSettingsFileIsReportedAndLeftAlone) {
    // Each text breaks at a different depth: not JSON at all, prices that are not an object, a
    // price that is not a string, and a root that is an array.
    const std::vector<std::string> broken = {"{not json", R"({"prices": 3})",
                                             R"({"prices": {"gold_pack_1": 5}})", R"([1, 2])"};
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        const fs::path folder = TempFolder("broken");
        Write(folder / SandboxStore::FileName, text);
        StoreScene scene(folder);
        EXPECT_TRUE(Mentions(*scene.log, LogLevel::Warning, "are unusable ("));
        ASSERT_FALSE(scene.prices.empty());
        EXPECT_EQ(scene.prices[0].second, "$0.99");
        // The file must keep its exact text, so a mistyped file is not overwritten with defaults.
        EXPECT_EQ(files::ReadFile(folder / SandboxStore::FileName).value_or(""), text);
        fs::remove_all(folder);
    }
}

TEST(SandboxStore, WithoutASettingsFileTheDefaultsAreShown) {
    StoreScene scene({});
    ASSERT_EQ(scene.prices.size(), 2u);
    EXPECT_EQ(scene.prices[1].second, "$2.99");
    // A missing file is an ordinary case and, unlike an unusable one, gives no warning.
    EXPECT_FALSE(Mentions(*scene.log, LogLevel::Warning, "Store settings"));
}

}  // namespace
}  // namespace dg
