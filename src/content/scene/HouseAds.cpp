/*
 * Answers every ad load and show through tasks posted to the main-thread queue, with no network
 * involved. A load builds an ad object and posts the caller's callback with that ad and no error.
 * Showing the ad marks it used, raises the owner's shown count and posts one task that raises the
 * ad's events in order. Both ad classes hold a plain reference to their HouseAds, which must
 * outlive them.
 */
#include "content/scene/HouseAds.h"

#include <utility>

#include "platform/engine/MainThreadQueue.h"

namespace dg {

class HouseInterstitial : public InterstitialAd,
                          public std::enable_shared_from_this<HouseInterstitial> {
  public:
    explicit HouseInterstitial(HouseAds& owner) : owner_(owner) {}
    bool CanShowAd() const override { return !destroyed_ && !used_; }
    std::string GetResponseInfo() const override { return "house interstitial"; }
    void Destroy() override { destroyed_ = true; }
    void Show() override {
        // Set before the task is posted, so CanShowAd already answers false while the events still
        // wait in the queue.
        used_ = true;
        ++owner_.shown;
        // The ad is kept alive by the posted task while it raises its own events.
        auto self = shared_from_this();
        owner_.queue_.Post([self] {
            self->OnAdFullScreenContentOpened.Raise();
            self->OnAdImpressionRecorded.Raise();
            self->OnAdFullScreenContentClosed.Raise();
        });
    }

  private:
    HouseAds& owner_;
    bool destroyed_ = false;
    bool used_ = false;
};

class HouseRewarded : public RewardedAd, public std::enable_shared_from_this<HouseRewarded> {
  public:
    explicit HouseRewarded(HouseAds& owner) : owner_(owner) {}
    bool CanShowAd() const override { return !destroyed_ && !used_; }
    std::string GetResponseInfo() const override { return "house rewarded"; }
    void Destroy() override { destroyed_ = true; }
    void Show(std::function<void(Reward)> onReward) override {
        used_ = true;
        ++owner_.shown;
        auto self = shared_from_this();
        owner_.queue_.Post([self, onReward = std::move(onReward)] {
            self->OnAdFullScreenContentOpened.Raise();
            self->OnAdImpressionRecorded.Raise();
            // The reward comes before the close event, so a handler of the close finds it already
            // granted. An empty callback only skips the reward.
            if (onReward) {
                onReward(Reward{"coins", 1.0});
            }
            self->OnAdFullScreenContentClosed.Raise();
        });
    }

  private:
    HouseAds& owner_;
    bool destroyed_ = false;
    bool used_ = false;
};

void HouseAds::Initialize(std::function<void()> done) {
    queue_.Post([done = std::move(done)] {
        if (done) {
            done();
        }
    });
}

void HouseAds::LoadInterstitialAd(const std::string& /*adUnitId*/, const AdRequest& /*request*/,
                                  InterstitialLoadCallback done) {
    auto ad = std::make_shared<HouseInterstitial>(*this);
    // The callback is called without a test, so it must not be empty: calling an empty
    // std::function throws.
    queue_.Post([ad, done = std::move(done)] { done(ad, std::nullopt); });
}

void HouseAds::LoadRewardedAd(const std::string& /*adUnitId*/, const AdRequest& /*request*/,
                              RewardedLoadCallback done) {
    auto ad = std::make_shared<HouseRewarded>(*this);
    queue_.Post([ad, done = std::move(done)] { done(ad, std::nullopt); });
}

}  // namespace dg
