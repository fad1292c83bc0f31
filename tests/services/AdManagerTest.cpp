/*
 * Drives AdManager in a small World against a scripted advertising SDK and checks what it loads,
 * shows, logs and pays out. AdScene wires the fake SDK in and counts the rewarded-load
 * announcements. A test raises a watch-completed event on the hub to ask for a load, steps a frame
 * so the answer arrives, then reads the SDK's lists, the captured log and the stored ads. Checks
 * placed before the step see a request that is made but not yet answered, so moving a Frame() call
 * changes what a test proves.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/GameEventManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/services/FakeAdvertisingSdk.h"
#include "services/AdManager.h"

namespace dg {
namespace {

using Outcome = FakeAdvertisingSdk::LoadOutcome;

struct AdScene {
    AdScene() {
        GameObject& shop = world.CreateObject("Shop Manager");
        // The object stays inactive until the SDK and unit ids are set. Activating it starts the
        // SDK, so assigning them later would be too late for that start.
        shop.SetActive(false);
        ads = &shop.AddComponent<AdManager>();
        ads->sdk = sdk;
        ads->_interstitialTestIdAndroid = "unit-i";
        ads->_rewardedTestIdAndroid = "unit-r";
        shop.SetActive(true);
        // The handler captures this, so a scene must stay at the address where it was built.
        hub.OnRewardedAdLoadCompleted.Subscribe([this] { ++rewardedLoaded; });
    }
    void Frame() { world.Step(1.0f / 60.0f); }

    // Members initialise in declaration order, and the hub, the log and the SDK below are all made
    // from the world, so it has to come first.
    World world;
    GameEventManager& hub = GameEventManager::Of(world);
    std::shared_ptr<CaptureSink> log = world.log.Capture();
    std::shared_ptr<FakeAdvertisingSdk> sdk =
        std::make_shared<FakeAdvertisingSdk>(world.mainThread);
    AdManager* ads = nullptr;
    int rewardedLoaded = 0;
};

TEST(AdManager, StartsTheSdkOnTheMainThread) {
    AdScene s;
    EXPECT_TRUE(s.sdk->eventsOnMainThread);
    EXPECT_EQ(s.sdk->initializeCount, 1);
    EXPECT_TRUE(s.sdk->loads.empty());  // the first loads wait for the hub's announcements
}

TEST(AdManager, NothingReadyAtStartGrantsNothing) {
    AdScene s;
    int granted = 0;
    s.ads->ShowInterstitialAd([&] { ++granted; });
    s.ads->ShowRewardedAd([&] { ++granted; });
    // The frame gives a callback queued for the main thread its chance to run, so a count of zero
    // means it was dropped and not merely late.
    s.Frame();
    EXPECT_TRUE(s.log->Contains(LogLevel::Error, "Interstitial ad is not ready yet."));
    EXPECT_TRUE(s.log->Contains(LogLevel::Error, "Rewarded ad is not ready."));
    EXPECT_EQ(granted, 0);
}

TEST(AdManager, RewardedLoadAnnouncesOnceAndPaysOnlyOnReward) {
    AdScene s;
    s.hub.OnRewardedAdWatchCompleted.Raise();
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "Loading the rewarded ad."));
    ASSERT_EQ(s.sdk->loads.size(), 1u);
    EXPECT_EQ(s.sdk->loads[0].adUnitId, "unit-r");
    EXPECT_EQ(s.rewardedLoaded, 0);  // answers arrive on the main thread, next frame
    s.Frame();
    EXPECT_EQ(s.rewardedLoaded, 1);
    EXPECT_TRUE(
        s.log->Contains(LogLevel::Info, "Rewarded ad loaded with response : fake rewarded #1"));

    int granted = 0;
    s.ads->ShowRewardedAd([&] { ++granted; });
    // This refers to the ad itself and not to its slot in the list, so a later load that grows the
    // list does not invalidate it.
    auto& ad = *s.sdk->rewardeds[0];
    ad.Close();  // closed before the reward: nothing
    s.Frame();
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(s.ads->rewardedAd().get(), &ad);  // stays stored until the next completion event
    ad.GrantReward({"coins", 2.5});
    s.Frame();
    EXPECT_EQ(granted, 1);
    EXPECT_TRUE(
        s.log->Contains(LogLevel::Info, "Rewarded ad rewarded the user. Type: coins, amount: 2.5"));
    s.ads->ShowRewardedAd([&] { ++granted; });  // already shown: the SDK cannot show it again
    // The first show succeeded and left no such line, so the single match comes from this second
    // attempt.
    EXPECT_EQ(s.log->Count("Rewarded ad is not ready."), 1u);
    EXPECT_EQ(s.rewardedLoaded, 1);

    // No frame follows this event, so the replacement has not arrived and the stored ad is seen
    // empty between the drop and the next answer.
    s.hub.OnRewardedAdWatchCompleted.Raise();
    EXPECT_TRUE(ad.destroyed);  // a new load always drops the stored one first
    EXPECT_EQ(s.ads->rewardedAd(), nullptr);
}

TEST(AdManager, FailedLoadsAreLoggedAndRaiseNothing) {
    AdScene s;
    // Outcomes are used up in request order: the first rewarded load gets "No fill", the second
    // gets neither an ad nor an error, and the interstitial load gets "Timeout".
    s.sdk->outcomes = {Outcome::Failure("No fill"), Outcome::NoAdNoError(),
                       Outcome::Failure("Timeout")};
    s.hub.OnRewardedAdWatchCompleted.Raise();
    s.Frame();
    s.hub.OnRewardedAdWatchCompleted.Raise();
    s.Frame();
    s.hub.OnInterstitialAdWatchCompleted.Raise();
    s.Frame();
    EXPECT_EQ(s.rewardedLoaded, 0);
    EXPECT_TRUE(
        s.log->Contains(LogLevel::Error, "Rewarded ad failed to load an ad with error : No fill"));
    EXPECT_TRUE(s.log->Contains(LogLevel::Error, "Rewarded ad failed to load an ad with error : "));
    EXPECT_TRUE(s.log->Contains(LogLevel::Error,
                                "interstitial ad failed to load an ad with error : Timeout"));
    EXPECT_EQ(s.sdk->loads.size(), 3u);  // nothing retries
    EXPECT_EQ(s.ads->rewardedAd(), nullptr);
    EXPECT_EQ(s.ads->interstitialAd(), nullptr);
}

TEST(AdManager, ClosedInterstitialCompletesThenTwoLoadsAndTheLastAnswerWins) {
    AdScene s;
    s.hub.OnInterstitialAdWatchCompleted.Raise();
    s.Frame();
    ASSERT_EQ(s.sdk->interstitials.size(), 1u);
    int completed = 0;
    // The game manager's completion announces the watch, which asks for a load of its own.
    s.ads->ShowInterstitialAd([&] {
        ++completed;
        s.hub.OnInterstitialAdWatchCompleted.Raise();
    });
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "Showing interstitial ad."));
    // Held from before the close, so that both loads it causes are outstanding together. Otherwise
    // the next frame could answer them.
    s.sdk->holdLoads = true;
    s.sdk->interstitials[0]->Close();
    s.Frame();
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "Interstitial ad closed, rewarding the player."));
    // One load came from the opening event. Closing adds two: one from the completion callback's
    // event and one from the manager's own handling of the close.
    EXPECT_EQ(s.sdk->loads.size(), 3u);
    EXPECT_EQ(s.sdk->PendingCount(), 2u);
    EXPECT_TRUE(s.sdk->interstitials[0]->destroyed);
    s.sdk->AnswerPending();
    s.Frame();
    ASSERT_EQ(s.sdk->interstitials.size(), 3u);
    // Both answers arrive in the same frame. The ad at index 1 is stored first, then replaced by
    // the one at index 2 and destroyed, so the overlapping loads leave one live ad.
    EXPECT_EQ(s.ads->interstitialAd(), s.sdk->interstitials[2]);
    EXPECT_TRUE(s.sdk->interstitials[1]->destroyed);
    EXPECT_EQ(s.log->Count("Loading the interstitial ad."), 3u);
}

TEST(AdManager, AttachableHandlersLogEveryAdEvent) {
    AdScene s;
    s.hub.OnInterstitialAdWatchCompleted.Raise();
    s.hub.OnRewardedAdWatchCompleted.Raise();
    s.Frame();
    auto& inter = *s.sdk->interstitials[0];
    auto& rewarded = *s.sdk->rewardeds[0];
    s.ads->RegisterEventHandlers(inter);
    s.ads->RegisterEventHandlers(rewarded);
    inter.OnAdPaid.Raise({1200, "EUR"});
    inter.OnAdImpressionRecorded.Raise();
    rewarded.OnAdClicked.Raise();
    rewarded.OnAdFullScreenContentOpened.Raise();
    rewarded.OnAdFullScreenContentFailed.Raise({"broken"});
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "Interstitial ad paid 1200 EUR."));
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "Interstitial ad recorded an impression."));
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "Rewarded ad was clicked."));
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "Rewarded ad full screen content opened."));
    EXPECT_TRUE(s.log->Contains(
        LogLevel::Error, "Rewarded ad failed to open full screen content with error : broken"));

    s.ads->RegisterReloadHandler(rewarded);
    // Two handlers now listen for the close, and both messages are expected; they differ only in
    // the capital A.
    rewarded.OnAdFullScreenContentClosed.Raise();
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "Rewarded ad full screen content closed."));
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "Rewarded Ad full screen content closed."));
    // The first load came from the watch event above and the second from the reload handler. The
    // earlier rewarded test shows that a close without that handler leaves the ad stored.
    EXPECT_EQ(s.log->Count("Loading the rewarded ad."), 2u);

    s.ads->CleanInterstitialAd();
    EXPECT_TRUE(inter.destroyed);
    EXPECT_EQ(s.ads->interstitialAd(), nullptr);
}

}  // namespace
}  // namespace dg
