/*
 * Loads interstitial and rewarded ads through the configured SDK, holds the latest of each kind
 * and shows it on request. Watch-completed events on the hub start a load; the SDK answers through
 * a callback that stores the ad or logs the error. Each load first destroys the ad already held,
 * so nothing of that kind can be shown until the answer arrives. An interstitial runs the caller's
 * completion when it closes, a rewarded ad when the SDK grants the reward.
 */
#include "services/AdManager.h"

#include <charconv>
#include <utility>

#include "core/GameEventManager.h"
#include "platform/engine/World.h"
#include "platform/text/FloatText.h"

namespace dg {
namespace {

// A double as its shortest round-trip text: 10, 2.5.
std::string AmountText(double amount) {
    return text::ShortestDouble(amount);
}

}  // namespace

void AdManager::Awake() {
    auto& hub = GameEventManager::Of(world());
    // Subscribed before the SDK check, so a watch event without an SDK still reaches the load
    // method and leaves an error in the log. UIManager::Start raises both events to get the first
    // ads, so the subscriptions have to exist by then.
    hub.OnRewardedAdWatchCompleted.Subscribe(*this, [this] { LoadRewardedAd(); });
    hub.OnInterstitialAdWatchCompleted.Subscribe(*this, [this] { LoadInterstitialAd(); });
    if (!sdk) {
        world().log.Error("No advertising SDK is configured; no ads will load.");
        return;
    }
    // Requested before Initialize because the handlers below touch the world and this component's
    // pointers without any locking.
    sdk->SetRaiseAdEventsOnMainThread(true);
    sdk->Initialize([] {});
}

void AdManager::LoadInterstitialAd() {
    // The old ad goes before the SDK is even checked, so a load that fails leaves no interstitial
    // at all. Nothing here retries; the next load request does.
    if (_interstitialAd) {
        _interstitialAd->Destroy();
        _interstitialAd = nullptr;
    }
    world().log.Info("Loading the interstitial ad.");
    if (!sdk) {
        world().log.Error("interstitial ad failed to load an ad with error : no advertising SDK");
        return;
    }
    // The answer may come after this component is gone, so the callback holds a Ref and tests it
    // instead of capturing this.
    const Ref<AdManager> self(this);
    sdk->LoadInterstitialAd(
        _interstitialTestIdAndroid, AdRequest{},
        [self](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
            AdManager* me = self.get();
            if (!me) {
                return;
            }
            // An answer with neither an ad nor an error also counts as a failure and is logged
            // with an empty message.
            if (error || !ad) {
                me->world().log.Error("interstitial ad failed to load an ad with error : " +
                                      (error ? error->message : std::string()));
                return;
            }
            me->world().log.Info("Interstitial ad loaded with response : " + ad->GetResponseInfo());
            // Two loads can overlap (the close handler and the hub both ask for one): the later
            // answer wins, and the ad it replaces is released rather than leaked.
            if (me->_interstitialAd && me->_interstitialAd != ad) {
                me->_interstitialAd->Destroy();
            }
            me->_interstitialAd = std::move(ad);
        });
}

void AdManager::LoadRewardedAd() {
    // Follows the same steps as LoadInterstitialAd, with one addition: a successful load is
    // announced on the hub.
    if (_rewardedAd) {
        _rewardedAd->Destroy();
        _rewardedAd = nullptr;
    }
    world().log.Info("Loading the rewarded ad.");
    if (!sdk) {
        world().log.Error("Rewarded ad failed to load an ad with error : no advertising SDK");
        return;
    }
    const Ref<AdManager> self(this);
    sdk->LoadRewardedAd(
        _rewardedTestIdAndroid, AdRequest{},
        [self](std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
            AdManager* me = self.get();
            if (!me) {
                return;
            }
            if (error || !ad) {
                me->world().log.Error("Rewarded ad failed to load an ad with error : " +
                                      (error ? error->message : std::string()));
                return;
            }
            me->world().log.Info("Rewarded ad loaded with response : " + ad->GetResponseInfo());
            // Two answers can be under way at once. If ad A is stored and B arrives, A is
            // destroyed and B kept; the comparison spares an ad that is delivered twice.
            if (me->_rewardedAd && me->_rewardedAd != ad) {
                me->_rewardedAd->Destroy();
            }
            me->_rewardedAd = std::move(ad);
            // Raised after the ad is stored, so a listener that reads rewardedAd() or shows the ad
            // at once finds the new one.
            GameEventManager::Of(me->world()).OnRewardedAdLoadCompleted.Raise();
        });
}

void AdManager::ShowInterstitialAd(std::function<void()> onAdCompleted) {
    // When no ad is ready the completion is dropped without being called, and no load is started.
    if (!_interstitialAd || !_interstitialAd->CanShowAd()) {
        world().log.Error("Interstitial ad is not ready yet.");
        return;
    }
    world().log.Info("Showing interstitial ad.");
    _interstitialAd->Show();
    // Naming this component as the owner ties the subscription to its lifetime, which is why the
    // lambda can capture this directly.
    _interstitialAd->OnAdFullScreenContentClosed.Subscribe(
        *this, [this, onAdCompleted = std::move(onAdCompleted)] {
            world().log.Info("Interstitial ad closed, rewarding the player.");
            if (onAdCompleted) {
                onAdCompleted();
            }
            // Comes after the completion, and destroys the ad that has just been shown before
            // asking for the next one.
            LoadInterstitialAd();
        });
}

void AdManager::ShowRewardedAd(std::function<void()> onAdCompleted) {
    if (!_rewardedAd || !_rewardedAd->CanShowAd()) {
        world().log.Error("Rewarded ad is not ready.");
        return;
    }
    const Ref<AdManager> self(this);
    // The completion depends on the reward, not on the ad closing. No reload happens here; that
    // waits for OnRewardedAdWatchCompleted on the hub.
    _rewardedAd->Show([self, onAdCompleted = std::move(onAdCompleted)](const Reward& reward) {
        AdManager* me = self.get();
        if (!me) {
            return;
        }
        me->world().log.Info("Rewarded ad rewarded the user. Type: " + reward.type +
                             ", amount: " + AmountText(reward.amount));
        if (onAdCompleted) {
            onAdCompleted();
        }
    });
}

// Shared by both public overloads. The lambdas copy kind because they run long after this call has
// returned.
void AdManager::RegisterEventHandlers(FullScreenAd& ad, const std::string& kind) {
    ad.OnAdPaid.Subscribe(*this, [this, kind](const AdValue& paid) {
        world().log.Info(kind + " ad paid " + std::to_string(paid.value) + " " + paid.currencyCode +
                         ".");
    });
    ad.OnAdImpressionRecorded.Subscribe(
        *this, [this, kind] { world().log.Info(kind + " ad recorded an impression."); });
    ad.OnAdClicked.Subscribe(*this, [this, kind] { world().log.Info(kind + " ad was clicked."); });
    ad.OnAdFullScreenContentOpened.Subscribe(
        *this, [this, kind] { world().log.Info(kind + " ad full screen content opened."); });
    ad.OnAdFullScreenContentClosed.Subscribe(
        *this, [this, kind] { world().log.Info(kind + " ad full screen content closed."); });
    ad.OnAdFullScreenContentFailed.Subscribe(*this, [this, kind](const AdError& error) {
        world().log.Error(kind +
                          " ad failed to open full screen content with error : " + error.message);
    });
}

void AdManager::RegisterEventHandlers(InterstitialAd& ad) {
    RegisterEventHandlers(ad, "Interstitial");
}

void AdManager::RegisterEventHandlers(RewardedAd& ad) {
    RegisterEventHandlers(ad, "Rewarded");
}

// Reloads after a failed opening as well as after a close. On an ad that ShowInterstitialAd has
// shown, a close then asks for two loads, and the load callback keeps the later answer.
void AdManager::RegisterReloadHandler(InterstitialAd& ad) {
    ad.OnAdFullScreenContentClosed.Subscribe(*this, [this] {
        world().log.Info("Interstitial Ad full screen content closed.");
        LoadInterstitialAd();
    });
    ad.OnAdFullScreenContentFailed.Subscribe(*this, [this](const AdError& error) {
        world().log.Error("Interstitial ad failed to open full screen content with error : " +
                          error.message);
        LoadInterstitialAd();
    });
}

void AdManager::RegisterReloadHandler(RewardedAd& ad) {
    ad.OnAdFullScreenContentClosed.Subscribe(*this, [this] {
        world().log.Info("Rewarded Ad full screen content closed.");
        LoadRewardedAd();
    });
    ad.OnAdFullScreenContentFailed.Subscribe(*this, [this](const AdError& error) {
        world().log.Error("Rewarded ad failed to open full screen content with error : " +
                          error.message);
        LoadRewardedAd();
    });
}

// Releases the interstitial without asking for another, so ShowInterstitialAd reports "not ready"
// until the next load succeeds. Does nothing when none is held.
void AdManager::CleanInterstitialAd() {
    if (_interstitialAd) {
        _interstitialAd->Destroy();
        _interstitialAd = nullptr;
    }
}

}  // namespace dg
