#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/Advertising.h"
#include "platform/engine/Component.h"
#include "platform/services/AdvertisingSdk.h"

namespace dg {

// The game's only contact with the ad SDK: keeps at most one loaded ad of each kind, shows one
// on request and hands the caller's completion back. What an ad is worth is the game
// manager's business. Reloads follow the hub's "ad watched" events.
class AdManager : public Behaviour<AdManager, Advertising> {
  public:
    static constexpr const char* DefaultInterstitialAdUnitId = "dinoguard-interstitial";
    static constexpr const char* DefaultRewardedAdUnitId = "dinoguard-rewarded";

    // Configuration.
    std::string _interstitialTestIdAndroid = DefaultInterstitialAdUnitId;
    std::string _rewardedTestIdAndroid = DefaultRewardedAdUnitId;
    std::shared_ptr<AdvertisingSdk> sdk;

    void Awake() override;

    void LoadInterstitialAd();
    void LoadRewardedAd();
    void ShowInterstitialAd(std::function<void()> onAdCompleted) override;
    void ShowRewardedAd(std::function<void()> onAdCompleted) override;

    // Optional handlers for an ad's events; the load and show steps do not attach them.
    void RegisterEventHandlers(InterstitialAd& ad);
    void RegisterEventHandlers(RewardedAd& ad);
    void RegisterReloadHandler(InterstitialAd& ad);
    void RegisterReloadHandler(RewardedAd& ad);
    void CleanInterstitialAd();

    const std::shared_ptr<InterstitialAd>& interstitialAd() const { return _interstitialAd; }
    const std::shared_ptr<RewardedAd>& rewardedAd() const { return _rewardedAd; }

  private:
    void RegisterEventHandlers(FullScreenAd& ad, const std::string& kind);

    std::shared_ptr<InterstitialAd> _interstitialAd;
    std::shared_ptr<RewardedAd> _rewardedAd;
};

}  // namespace dg
