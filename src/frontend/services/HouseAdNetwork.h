#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/services/AdvertisingSdk.h"

namespace dg {

class MainThreadQueue;

// The desktop's own ad network: full-screen house ads for the game itself, shown with a
// countdown and a close button. A rewarded ad grants its reward only once its countdown has
// run out (closing it earlier forfeits it); an interstitial can be closed once its countdown
// is over. Every load succeeds, answered inside the next World::Step. The countdown runs on
// real time, as ads are shown while the game is paused. Without a screen (Options::atOnce) the
// ads play out by themselves.
class HouseAdNetwork : public AdvertisingSdk {
  public:
    struct Options {
        float countdownSeconds = 5.0f;
        // Headless runs: nobody can press close, so an ad closes itself when its countdown ends.
        bool closeByItself = false;
        // Runs without a ticker: a shown ad opens, grants its reward (rewarded ads) and closes
        // by itself inside the next World::Step, as a player who sits the ad out would see.
        bool atOnce = false;
    };

    // What the overlay draws while an ad is up.
    struct View {
        bool rewarded = false;
        std::string headline;
        std::string body;
        float remainingSeconds = 0.0f;
        float totalSeconds = 0.0f;
        bool rewardGranted = false;
        bool canClose = false;
    };

    HouseAdNetwork(MainThreadQueue& queue, Options options);
    ~HouseAdNetwork() override;

    void SetRaiseAdEventsOnMainThread(bool /*value*/) override {}
    void Initialize(std::function<void()> done) override;
    void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                            InterstitialLoadCallback done) override;
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                        RewardedLoadCallback done) override;

    std::optional<View> Showing() const;
    // Runs the countdown of the ad on screen.
    void Tick(float realSeconds);
    // The close button; ignored while it is not offered.
    void Close();

    // The screen the ads are shown on; ads reach it weakly, so an ad outliving the network
    // is simply no longer shown.
    struct Screen;

  private:
    void Post(std::function<void()> task);

    MainThreadQueue& queue_;
    std::shared_ptr<Screen> screen_;
    int loaded_ = 0;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

// Runs the house ads' countdown every frame, paused or not.
class HouseAdTicker : public Behaviour<HouseAdTicker> {
  public:
    std::shared_ptr<HouseAdNetwork> ads;

    void Update() override;
};

}  // namespace dg
