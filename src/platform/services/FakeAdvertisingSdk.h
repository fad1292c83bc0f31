#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/MainThreadQueue.h"
#include "platform/services/AdvertisingSdk.h"

namespace dg {

// A scriptable ad SDK for tests. Every answer is posted to the world's main-thread queue, so
// it arrives inside the next World::Step, as a real SDK's would.
class FakeAdvertisingSdk : public AdvertisingSdk {
  public:
    enum class Kind { Interstitial, Rewarded };

    // How one load is answered. A failure may come without an error object.
    struct LoadOutcome {
        bool succeeds = true;
        std::optional<AdError> error;
        static LoadOutcome Success() { return {}; }
        static LoadOutcome Failure(std::string message) { return {false, AdError{message}}; }
        static LoadOutcome NoAdNoError() { return {false, std::nullopt}; }
    };

    class FakeInterstitial : public InterstitialAd {
      public:
        FakeInterstitial(FakeAdvertisingSdk& sdk, std::string responseInfo);
        bool CanShowAd() const override { return canShow && !destroyed; }
        std::string GetResponseInfo() const override { return responseInfo; }
        void Destroy() override { destroyed = true; }
        void Show() override;
        // The player closes the ad.
        void Close();

        bool canShow = true;
        bool destroyed = false;
        int shownCount = 0;
        std::string responseInfo;

      private:
        FakeAdvertisingSdk& sdk_;
    };

    class FakeRewarded : public RewardedAd {
      public:
        FakeRewarded(FakeAdvertisingSdk& sdk, std::string responseInfo);
        bool CanShowAd() const override { return canShow && !destroyed; }
        std::string GetResponseInfo() const override { return responseInfo; }
        void Destroy() override { destroyed = true; }
        void Show(std::function<void(Reward)> onReward) override;
        // The SDK grants the reward of the ad being shown.
        void GrantReward(Reward reward);
        // The player closes the ad (after the reward, or before it).
        void Close();

        bool canShow = true;
        bool destroyed = false;
        int shownCount = 0;
        std::string responseInfo;

      private:
        FakeAdvertisingSdk& sdk_;
        std::function<void(Reward)> onReward_;
    };

    struct LoadRequest {
        Kind kind;
        std::string adUnitId;
    };

    explicit FakeAdvertisingSdk(MainThreadQueue& queue) : queue_(queue) {}

    void SetRaiseAdEventsOnMainThread(bool value) override { eventsOnMainThread = value; }
    void Initialize(std::function<void()> done) override;
    void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                            InterstitialLoadCallback done) override;
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                        RewardedLoadCallback done) override;

    // Scripting. Outcomes are used in order, one per load of either kind; success once empty.
    std::deque<LoadOutcome> outcomes;
    // While set, loads wait for AnswerPending() instead of being answered at once.
    bool holdLoads = false;
    // Answers every held load, oldest first.
    void AnswerPending();
    size_t PendingCount() const { return pending_.size(); }

    // What the game asked for.
    bool eventsOnMainThread = false;
    int initializeCount = 0;
    std::vector<LoadRequest> loads;
    // The ads handed out so far, oldest first.
    std::vector<std::shared_ptr<FakeInterstitial>> interstitials;
    std::vector<std::shared_ptr<FakeRewarded>> rewardeds;

  private:
    void Answer(std::function<void(LoadOutcome)> answer);
    // An answer still queued when the fake is gone is dropped, whatever the teardown order.
    void Post(std::function<void()> task) {
        queue_.Post([alive = std::weak_ptr<char>(alive_), task = std::move(task)] {
            if (!alive.expired()) {
                task();
            }
        });
    }

    MainThreadQueue& queue_;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
    std::deque<std::function<void()>> pending_;
};

}  // namespace dg
