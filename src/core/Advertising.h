#pragma once

#include <functional>

#include "platform/engine/Component.h"

namespace dg {

// What the game manager asks of the advertising component: show an ad and call back when it
// is worth its reward. The component itself lives above the game manager, beside the SDK.
class Advertising : public Component {
  public:
    // onAdCompleted runs when the player closes the interstitial; never when none is ready.
    virtual void ShowInterstitialAd(std::function<void()> onAdCompleted) = 0;
    // onAdCompleted runs when the SDK grants the reward; never when none is ready.
    virtual void ShowRewardedAd(std::function<void()> onAdCompleted) = 0;
};

}  // namespace dg
