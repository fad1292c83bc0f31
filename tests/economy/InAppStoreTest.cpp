/*
 * Follows a gold pack from the store object through its client to the player's saved gold, then
 * checks the sandbox client by itself. The scene tests play the payment service by hand: the
 * scene's client records what was asked of it, and the test sends the answer with AnswerPrice,
 * Complete or Fail. The sandbox test needs only a World, because that client answers by itself
 * once the world steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/EconomyScene.h"
#include "frontend/services/SandboxStore.h"

namespace dg {
namespace {

using testing::EconomyFolder;
using testing::EconomyScene;
using Names = std::vector<std::string>;

TEST(InAppStore, AsksForThePricesOfItsPacksAtStart) {
    EconomyFolder folder;
    // The folder is declared before the scene, so it is destroyed after it and its path outlives
    // everything built on it.
    EconomyScene s(folder.path());
    ASSERT_EQ(s.storeClient->fetched.size(), 1u);
    // One request carries both ids. The vectors compare in order, so swapping the packs would fail
    // here too.
    EXPECT_EQ(s.storeClient->fetched[0], (Names{"gold_small", "gold_medium"}));
    s.storeClient->AnswerPrice("gold_small", "0,99 €");
    EXPECT_EQ(s.priceLabels[0]->text, "0,99 €");
}

TEST(InAppStore, APaidPackReachesTheGameAsItsShopItem) {
    EconomyFolder folder;
    EconomyScene s(folder.path());
    s.store->BuyProduct("gold_small");
    EXPECT_EQ(s.storeClient->purchases, (Names{"gold_small"}));
    EXPECT_EQ(s.data().gold, 0) << "nothing until the store confirms";
    s.storeClient->Complete("gold_small");
    EXPECT_EQ(s.data().gold, 1000);
    EXPECT_EQ(s.data().totalGoldBought, 1000);
}

TEST(InAppStore, FailuresAndStrangersAreReportedNotPaid) {
    EconomyFolder folder;
    EconomyScene s(folder.path());
    // The failure arrives without a BuyProduct before it, so its handling cannot rely on a
    // purchase in progress. The player gets a fixed text, and the client's reason goes to the log.
    s.storeClient->Fail("gold_small", "Payment declined");
    const GameObject* popup = s.world.Find("Message Popup(Clone)");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->FindChild("Message")->GetComponent<Text>()->text,
              "The purchase could not be completed.\nNo money was charged; please try again "
              "later.");
    EXPECT_TRUE(s.log->Contains(LogLevel::Warning, "Purchase failed: Payment declined"));

    s.store->BuyProduct("gold_mega");
    EXPECT_TRUE(s.log->Contains(LogLevel::Error, "Unknown store product: gold_mega"));
    EXPECT_TRUE(s.storeClient->purchases.empty());
    // An unknown id is stopped twice: BuyProduct refuses it before the client is asked, and a
    // confirmation that arrives for it anyway pays nothing.
    s.storeClient->Complete("gold_mega");
    EXPECT_TRUE(s.log->Contains(
        LogLevel::Error, "Paid store product gold_mega is not a gold pack; no gold was given."));
    EXPECT_EQ(s.data().gold, 0);
}

TEST(InAppStore, TheSandboxGrantsEveryKnownPackFreeOnTheMainThread) {
    World world;
    auto log = world.log.Capture();
    SandboxStoreClient sandbox(world.mainThread, world.log);
    std::vector<std::string> seen;
    sandbox.OnPriceFetched.Subscribe(
        [&](const std::string& id, const std::string& price) { seen.push_back(id + " " + price); });
    sandbox.OnPurchaseCompleted.Subscribe(
        [&](const std::string& id) { seen.push_back("paid " + id); });
    sandbox.OnPurchaseFailed.Subscribe(
        [&](const std::string& id, const std::string& why) { seen.push_back(id + ": " + why); });

    sandbox.FetchProducts({"gold_small"});
    sandbox.Purchase("gold_small");
    sandbox.Purchase("gold_mega");
    EXPECT_TRUE(seen.empty()) << "answers come inside the next frame";
    // A step of zero seconds is enough, since the answers wait for a frame and not for time to
    // pass. They come in the order of the calls.
    world.Step(0.0f);
    EXPECT_EQ(seen, (Names{"gold_small Free (sandbox)", "paid gold_small",
                           "gold_mega: Unknown product"}));
    EXPECT_TRUE(
        log->Contains(LogLevel::Info, "Sandbox store: gold_small granted, no money is charged."));
}

}  // namespace
}  // namespace dg
