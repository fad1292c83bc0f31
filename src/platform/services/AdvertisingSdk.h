#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Event.h"

namespace dg {

// An advertising SDK with full-screen interstitial and rewarded ads. Loads answer later, on
// the main thread inside World::Step (implementations post to the world's MainThreadQueue).

struct AdError {
    std::string message;  // the error's text form
};

// Targeting and extras would go here; the game always sends an empty request.
struct AdRequest {};

struct AdValue {
    int64_t value = 0;  // in micros of the currency
    std::string currencyCode;
};

struct Reward {
    std::string type;
    double amount = 0.0;
};

// A loaded full-screen ad and the events it raises while shown. The SDK keeps an ad alive
// while it raises that ad's events, so a handler may drop its own reference to it.
class FullScreenAd {
  public:
    FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;
    virtual ~FullScreenAd() = default;

    virtual bool CanShowAd() const = 0;
    virtual std::string GetResponseInfo() const = 0;  // text form of the response information
    virtual void Destroy() = 0;

    Event<AdValue> OnAdPaid;
    Event<> OnAdImpressionRecorded;
    Event<> OnAdClicked;
    Event<> OnAdFullScreenContentOpened;
    Event<> OnAdFullScreenContentClosed;
    Event<AdError> OnAdFullScreenContentFailed;
};

class InterstitialAd : public FullScreenAd {
  public:
    virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
  public:
    // onReward runs only when the SDK grants the reward; an ad closed early calls nothing.
    virtual void Show(std::function<void(Reward)> onReward) = 0;
};

// A load answers with an ad, or with none and an error object (which may itself be absent).
using InterstitialLoadCallback =
    std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
using RewardedLoadCallback =
    std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;

class AdvertisingSdk {
  public:
    virtual ~AdvertisingSdk() = default;

    // Ad events are delivered on the game's main thread when set.
    virtual void SetRaiseAdEventsOnMainThread(bool value) = 0;
    virtual void Initialize(std::function<void()> done) = 0;
    virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    InterstitialLoadCallback done) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                RewardedLoadCallback done) = 0;
};

}  // namespace dg
