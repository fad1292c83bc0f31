/*
 * Shows ads through AdManager on a HouseAdNetwork whose ads are plain countdowns, and counts how
 * often the completion callback runs. Time reaches an ad either by calling Tick by hand or, in the
 * headless test, through a HouseAdTicker that runs with the world. Raising a watch-completed event
 * and then stepping the world gets an ad of that kind loaded, so each test depends on that pair
 * having run before it shows one. The last test puts a ServiceOverlay over the network and a
 * SandboxStore, and checks which pointer presses it takes.
 */
#include "frontend/services/HouseAdNetwork.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/GameEventManager.h"
#include "frontend/services/SandboxStore.h"
#include "frontend/widgets/ServiceOverlay.h"
#include "platform/engine/World.h"
#include "services/AdManager.h"

namespace dg {
namespace {

// The advertising component on house ads with a five-second countdown, both kinds loaded.
class HouseAds : public ::testing::Test {
  protected:
    void SetUp() override {
        // The network has to be in place before the two events are raised, since they make the
        // manager load one ad of each kind. The zero-length step then lets those loads finish
        // without moving any countdown.
        ads->sdk = network;
        GameEventManager::Of(world).OnRewardedAdWatchCompleted.Raise();
        GameEventManager::Of(world).OnInterstitialAdWatchCompleted.Raise();
        world.Step(0.0f);
    }

    // Declared first because the members below are built from it, and members are initialised in
    // the order they are declared.
    World world;
    std::shared_ptr<CaptureSink> log = world.log.Capture();
    std::shared_ptr<HouseAdNetwork> network =
        std::make_shared<HouseAdNetwork>(world.mainThread, HouseAdNetwork::Options{5.0f, false});
    AdManager* ads = &world.CreateObject("Shop Manager").AddComponent<AdManager>();
    int completed = 0;
};

TEST_F(HouseAds, ARewardedAdGrantsOnlyOnceItsCountdownHasRun) {
    ads->ShowRewardedAd([this] { ++completed; });
    ASSERT_TRUE(network->Showing());
    EXPECT_TRUE(network->Showing()->rewarded);
    network->Tick(4.9f);
    EXPECT_EQ(completed, 0);
    // Closing early forfeits the reward.
    network->Close();
    EXPECT_FALSE(network->Showing());
    EXPECT_EQ(completed, 0);

    // The ad that was closed early is used up. Raising the event and stepping again loads another
    // for the second half of the test.
    GameEventManager::Of(world).OnRewardedAdWatchCompleted.Raise();
    world.Step(0.0f);
    ads->ShowRewardedAd([this] { ++completed; });
    network->Tick(3.0f);
    // 3 + 2 seconds reaches the five-second countdown exactly, and the reward is granted in this
    // tick while the ad is still on screen. The extra tick and the close further down must not
    // grant it a second time.
    network->Tick(2.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(network->Showing()->rewardGranted);
    network->Tick(1.0f);
    network->Close();
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(network->Showing());
    EXPECT_TRUE(
        log->Contains(LogLevel::Info, "Rewarded ad rewarded the user. Type: Reward, amount: 1"));
}

TEST_F(HouseAds, AnInterstitialCompletesWhenClosedAfterItsCountdown) {
    ads->ShowInterstitialAd([this] { ++completed; });
    ASSERT_TRUE(network->Showing());
    EXPECT_FALSE(network->Showing()->canClose);
    // Unlike a rewarded ad, which may be closed early at the cost of its reward, an interstitial
    // ignores Close until its countdown has run.
    network->Close();
    EXPECT_TRUE(network->Showing()) << "closed before its countdown ended";
    network->Tick(5.0f);
    // The end of the countdown only makes the ad closable; the callback waits for the close
    // itself.
    EXPECT_EQ(completed, 0);
    // The close handler drops and reloads the ad it is raised by.
    network->Close();
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(network->Showing());
    // The reload asked for during Close arrives with this step; without it the next show would
    // find nothing loaded.
    world.Step(0.0f);
    ads->ShowInterstitialAd([this] { ++completed; });
    EXPECT_TRUE(network->Showing()) << "the reloaded interstitial";
}

TEST_F(HouseAds, OneAdAtATimeAndEachOnlyOnce) {
    ads->ShowInterstitialAd([this] { ++completed; });
    // Refused, not queued: the interstitial stays up, and after it closes only one completion has
    // been counted.
    ads->ShowRewardedAd([this] { ++completed; });
    ASSERT_TRUE(network->Showing());
    EXPECT_FALSE(network->Showing()->rewarded);
    network->Tick(5.0f);
    network->Close();
    EXPECT_EQ(completed, 1);
    ads->ShowInterstitialAd([this] { ++completed; });
    EXPECT_FALSE(network->Showing()) << "nothing reloaded yet";
}

TEST(HouseAdsHeadless, AdsCloseThemselvesOnTheTicker) {
    World world;
    auto network =
        std::make_shared<HouseAdNetwork>(world.mainThread, HouseAdNetwork::Options{0.5f, true});
    AdManager& ads = world.CreateObject("Shop Manager").AddComponent<AdManager>();
    ads.sdk = network;
    world.CreateObject("Ads").AddComponent<HouseAdTicker>().ads = network;
    GameEventManager::Of(world).OnRewardedAdWatchCompleted.Raise();
    GameEventManager::Of(world).OnInterstitialAdWatchCompleted.Raise();
    world.Step(0.0f);
    // With the time scale at zero, scaled time stands still, so the ads can only end if the ticker
    // counts unscaled time.
    world.time.timeScale = 0.0f;  // ads are shown over a paused game

    int rewarded = 0;
    int closed = 0;
    ads.ShowRewardedAd([&] { ++rewarded; });
    // 40 steps of 1/60 s are about 0.67 s, enough for the 0.5 s countdown. The limit keeps the
    // loop finite if an ad never closes itself.
    for (int i = 0; i < 40 && network->Showing(); ++i) {
        world.Step(1.0f / 60.0f);
    }
    EXPECT_FALSE(network->Showing());
    EXPECT_EQ(rewarded, 1);
    ads.ShowInterstitialAd([&] { ++closed; });
    for (int i = 0; i < 40 && network->Showing(); ++i) {
        world.Step(1.0f / 60.0f);
    }
    EXPECT_EQ(closed, 1);
}

TEST_F(HouseAds, TheOverlayPassesPressesOnItsButtons) {
    auto store = std::make_shared<SandboxStore>(world.mainThread, world.log, "");
    const ServiceOverlay overlay{network.get(), store.get(), nullptr};
    const Viewport viewport = Viewport::For(1920, 1080);
    const auto layout = ServiceOverlay::LayoutFor(viewport);
    // Releases the pointer at the centre of a rectangle and returns whether the overlay took the
    // press.
    const auto press = [&](const Rect& r) {
        Pointer p;
        p.present = true;
        p.released = true;
        p.position = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        return overlay.HandlePointer(viewport, p);
    };
    // With no ad and no checkout open, even a press where the close button would be is left to the
    // game.
    EXPECT_FALSE(overlay.Blocks());
    EXPECT_FALSE(press(layout.adClose));

    ads->ShowInterstitialAd([this] { ++completed; });
    EXPECT_TRUE(overlay.Blocks());
    network->Tick(5.0f);
    EXPECT_TRUE(press(layout.confirm)) << "a press beside the button is still the ad's";
    EXPECT_TRUE(network->Showing());
    press(layout.adClose);
    EXPECT_EQ(completed, 1);

    // The product is fetched before it is bought, and the purchase then opens a checkout that
    // blocks the game until it is cancelled.
    store->FetchProducts({"gold_pack_1"});
    store->Purchase("gold_pack_1");
    ASSERT_TRUE(overlay.Blocks());
    press(layout.cancel);
    EXPECT_FALSE(store->checkout());
    EXPECT_FALSE(overlay.Blocks());
}

}  // namespace
}  // namespace dg
