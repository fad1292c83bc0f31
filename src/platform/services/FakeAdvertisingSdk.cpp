/*
 * Plays an ad network from a script. Each load is recorded, takes the next scripted outcome and is
 * answered through Post, as are the ad events, so callbacks do not run inside the call that caused
 * them. Ads are created when a successful answer runs, and they keep a reference to the SDK, which
 * must outlive any use of them.
 */
#include "platform/services/FakeAdvertisingSdk.h"

#include <utility>

namespace dg {

FakeAdvertisingSdk::FakeInterstitial::FakeInterstitial(FakeAdvertisingSdk& sdk, std::string info)
    : responseInfo(std::move(info)), sdk_(sdk) {}

void FakeAdvertisingSdk::FakeInterstitial::Show() {
    ++shownCount;
    canShow = false;  // a shown ad is spent, as with the real networks
    // The task holds a bare this; the SDK's interstitials list is what keeps the ad alive until it
    // runs.
    sdk_.Post([this] { OnAdFullScreenContentOpened.Raise(); });
}

void FakeAdvertisingSdk::FakeInterstitial::Close() {
    sdk_.Post([this] { OnAdFullScreenContentClosed.Raise(); });
}

FakeAdvertisingSdk::FakeRewarded::FakeRewarded(FakeAdvertisingSdk& sdk, std::string info)
    : responseInfo(std::move(info)), sdk_(sdk) {}

void FakeAdvertisingSdk::FakeRewarded::Show(std::function<void(Reward)> onReward) {
    ++shownCount;
    canShow = false;
    // Kept for GrantReward, since showing the ad does not earn the reward by itself.
    onReward_ = std::move(onReward);
    sdk_.Post([this] { OnAdFullScreenContentOpened.Raise(); });
}

void FakeAdvertisingSdk::FakeRewarded::GrantReward(Reward reward) {
    sdk_.Post([this, reward = std::move(reward)] {
        // Tested when the task runs: with no callback from Show by then, the grant does nothing.
        if (onReward_) {
            onReward_(reward);
        }
    });
}

void FakeAdvertisingSdk::FakeRewarded::Close() {
    sdk_.Post([this] { OnAdFullScreenContentClosed.Raise(); });
}

void FakeAdvertisingSdk::Initialize(std::function<void()> done) {
    ++initializeCount;
    if (done) {
        Post(std::move(done));
    }
}

void FakeAdvertisingSdk::Answer(std::function<void(LoadOutcome)> answer) {
    LoadOutcome outcome;
    // The outcome is fixed when the load is made, not when it is answered, so held loads keep
    // theirs even if the script changes later.
    if (!outcomes.empty()) {
        outcome = std::move(outcomes.front());
        outcomes.pop_front();
    }
    auto task = [answer = std::move(answer), outcome = std::move(outcome)] { answer(outcome); };
    if (holdLoads) {
        pending_.push_back(std::move(task));
    } else {
        Post(std::move(task));
    }
}

void FakeAdvertisingSdk::AnswerPending() {
    // This only moves answers to the queue. A load that one of them starts while holdLoads is set
    // waits for the next call.
    while (!pending_.empty()) {
        Post(std::move(pending_.front()));
        pending_.pop_front();
    }
}

void FakeAdvertisingSdk::LoadInterstitialAd(const std::string& adUnitId,
                                            const AdRequest& /*request*/,
                                            InterstitialLoadCallback done) {
    loads.push_back({Kind::Interstitial, adUnitId});
    // The number counts loads of both kinds, failed ones included: a rewarded load after one
    // interstitial is #2.
    const std::string info = "fake interstitial #" + std::to_string(loads.size());
    Answer([this, info, done = std::move(done)](const LoadOutcome& outcome) {
        if (!outcome.succeeds) {
            done(nullptr, outcome.error);
            return;
        }
        auto ad = std::make_shared<FakeInterstitial>(*this, info);
        // Stored before done runs, so the test can reach the ad even if the game drops its own
        // reference at once.
        interstitials.push_back(ad);
        done(ad, std::nullopt);
    });
}

void FakeAdvertisingSdk::LoadRewardedAd(const std::string& adUnitId, const AdRequest& /*request*/,
                                        RewardedLoadCallback done) {
    loads.push_back({Kind::Rewarded, adUnitId});
    const std::string info = "fake rewarded #" + std::to_string(loads.size());
    Answer([this, info, done = std::move(done)](const LoadOutcome& outcome) {
        // A failure adds nothing to rewardeds, so positions there can differ from those in loads.
        if (!outcome.succeeds) {
            done(nullptr, outcome.error);
            return;
        }
        auto ad = std::make_shared<FakeRewarded>(*this, info);
        rewardeds.push_back(ad);
        done(ad, std::nullopt);
    });
}

}  // namespace dg
