#pragma once

#include <memory>
#include <string>

#include "platform/services/AdvertisingSdk.h"

namespace dg {

class MainThreadQueue;

// The game's own full-screen ads for runs without an advertising network: every load
// succeeds, and a shown ad opens, grants its reward (rewarded ads) and closes by itself on the
// next frames, as a player who sits the ad out would see.
class HouseAds : public AdvertisingSdk {
  public:
    explicit HouseAds(MainThreadQueue& queue) : queue_(queue) {}

    void SetRaiseAdEventsOnMainThread(bool /*value*/) override {}
    void Initialize(std::function<void()> done) override;
    void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                            InterstitialLoadCallback done) override;
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                        RewardedLoadCallback done) override;

    int shown = 0;

  private:
    friend class HouseInterstitial;
    friend class HouseRewarded;
    MainThreadQueue& queue_;
};

}  // namespace dg
