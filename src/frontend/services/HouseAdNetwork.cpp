/*
 * Stands in for an ad network with a fixed set of built-in ads. A load posts a task that hands
 * over a new ad, and showing that ad goes through Begin, which either plays it out in a queued
 * task or puts it on the shared Screen. From there Showing gives the view to draw, Tick runs the
 * countdown and grants the reward, and Close frees the Screen and raises the closed event. The
 * Screen holds one ad at a time.
 */
#include "frontend/services/HouseAdNetwork.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/World.h"

namespace dg {
namespace {

struct Creative {
    const char* headline;
    const char* body;
};

// The house ads advertise the game to itself.
constexpr Creative kCreatives[] = {
    {"Rockets at the ready!", "Upgrade Rocket Area and clear a whole herd with one blast."},
    {"Faster fingers, hotter barrels", "Every Rate of Fire level makes the gun sing higher."},
    {"The cats are counting on you", "Come back every day: the daily gifts keep the stocks full."},
    {"Raptors hate this one trick", "Accuracy upgrades tighten the spread. Aim for the head."},
};
// Taken from the table's size, so a new entry joins the rotation by itself.
constexpr int kCreativeCount = static_cast<int>(sizeof(kCreatives) / sizeof(kCreatives[0]));

class HouseAd;

}  // namespace

// The state of the ad on screen. A null `showing` means that there is none and that `view` is not
// to be used; otherwise it keeps the ad alive even if the game drops its own reference.
struct HouseAdNetwork::Screen {
    HouseAdNetwork::Options options;
    std::shared_ptr<FullScreenAd> showing;
    std::function<void(Reward)> onReward;  // rewarded ads only
    View view;
};

namespace {

// The parts every house ad shares: what it shows and whether it can still be shown.
struct AdState {
    // Weak, so an ad the game holds on to does not keep the Screen alive; Begin then finds it gone
    // and reports a failure.
    std::weak_ptr<HouseAdNetwork::Screen> screen;
    std::string responseInfo;
    Creative creative{};
    MainThreadQueue* atOnce = nullptr;  // set when the ad plays out by itself on this queue
    // Never reset: each ad can be shown once, and the next showing needs a newly loaded one.
    bool shown = false;
    bool destroyed = false;
};

// The whole ad inside the next World::Step: opened, seen, rewarded, closed. The posted task
// keeps the ad alive while it raises its own events.
void PlayOut(const std::shared_ptr<FullScreenAd>& ad, MainThreadQueue& queue,
             std::function<void(Reward)> onReward) {
    queue.Post([ad, onReward = std::move(onReward)] {
        ad->OnAdFullScreenContentOpened.Raise();
        ad->OnAdImpressionRecorded.Raise();
        // Comes before the close, so a handler of the closed event finds the reward already given.
        if (onReward) {
            onReward(Reward{"Reward", 1.0});
        }
        ad->OnAdFullScreenContentClosed.Raise();
    });
}

// Returns true once the ad has started. Otherwise it raises the failed event on the ad during this
// very call and returns false.
bool Begin(const std::shared_ptr<FullScreenAd>& ad, AdState& state, bool rewarded,
           std::function<void(Reward)> onReward) {
    // This path does not touch the Screen, so such ads do not block one another. An ad already
    // shown or destroyed falls through to the checks below, which raise the failure.
    if (state.atOnce && !state.shown && !state.destroyed) {
        state.shown = true;
        PlayOut(ad, *state.atOnce, std::move(onReward));
        return true;
    }
    const auto screen = state.screen.lock();
    if (!screen || screen->showing) {
        ad->OnAdFullScreenContentFailed.Raise(
            AdError{screen ? "Another ad is on screen." : "The ad network is gone."});
        return false;
    }
    if (state.shown || state.destroyed) {
        ad->OnAdFullScreenContentFailed.Raise(AdError{"The ad was already shown."});
        return false;
    }
    // Everything is filled in before the first event is raised, so a handler that asks what is
    // showing, or shows this ad again, meets the finished state.
    state.shown = true;
    screen->showing = ad;
    screen->onReward = std::move(onReward);
    HouseAdNetwork::View& view = screen->view;
    view = {};
    view.rewarded = rewarded;
    view.headline = state.creative.headline;
    view.body = state.creative.body;
    view.totalSeconds = std::max(0.0f, screen->options.countdownSeconds);
    view.remainingSeconds = view.totalSeconds;
    // A rewarded ad can be left at any time, at the cost of the reward if the countdown is not
    // over; an interstitial has to run down first.
    view.canClose = rewarded;
    ad->OnAdFullScreenContentOpened.Raise();
    ad->OnAdImpressionRecorded.Raise();
    return true;
}

// Show needs an owning pointer to its own ad, so instances must be held by a shared_ptr, as Load
// does with make_shared.
class HouseInterstitial : public InterstitialAd,
                          public std::enable_shared_from_this<HouseInterstitial> {
  public:
    explicit HouseInterstitial(AdState state) : state_(std::move(state)) {}
    bool CanShowAd() const override { return !state_.shown && !state_.destroyed; }
    std::string GetResponseInfo() const override { return state_.responseInfo; }
    // Only prevents a later showing; an ad already on screen stays there until Close.
    void Destroy() override { state_.destroyed = true; }
    void Show() override { Begin(shared_from_this(), state_, false, {}); }

  private:
    AdState state_;
};

// Differs from HouseInterstitial in passing on a reward callback and the rewarded flag, which lets
// the player close it early.
class HouseRewarded : public RewardedAd, public std::enable_shared_from_this<HouseRewarded> {
  public:
    explicit HouseRewarded(AdState state) : state_(std::move(state)) {}
    bool CanShowAd() const override { return !state_.shown && !state_.destroyed; }
    std::string GetResponseInfo() const override { return state_.responseInfo; }
    void Destroy() override { state_.destroyed = true; }
    void Show(std::function<void(Reward)> onReward) override {
        Begin(shared_from_this(), state_, true, std::move(onReward));
    }

  private:
    AdState state_;
};

}  // namespace

HouseAdNetwork::HouseAdNetwork(MainThreadQueue& queue, Options options)
    : queue_(queue), screen_(std::make_shared<Screen>()) {
    screen_->options = options;
}

HouseAdNetwork::~HouseAdNetwork() = default;

void HouseAdNetwork::Post(std::function<void()> task) {
    // The task holds only a weak pointer to alive_ and does nothing once that has expired, so a
    // task still queued when the network is destroyed does not touch it.
    queue_.Post([alive = std::weak_ptr<char>(alive_), task = std::move(task)] {
        if (!alive.expired()) {
            task();
        }
    });
}

void HouseAdNetwork::Initialize(std::function<void()> done) {
    if (done) {
        // Queued instead of called here, so Initialize has returned before `done` runs.
        Post(std::move(done));
    }
}

namespace {

// The next ad to load, answered inside the next World::Step by `post`.
template <class Ad, class Done>
void Load(AdState state, Done done, const std::function<void(std::function<void()>)>& post) {
    post([state = std::move(state), done = std::move(done)] {
        if (done) {
            done(std::make_shared<Ad>(state), std::nullopt);
        }
    });
}

// The n-th ad the network loads.
AdState NthAd(const std::shared_ptr<HouseAdNetwork::Screen>& screen, int n,
              const std::string& adUnitId, MainThreadQueue& queue) {
    // n counts from 1: the first ad takes entry 0, the fourth entry 3, and the fifth starts over
    // at entry 0.
    return {screen, "House ad #" + std::to_string(n) + " for " + adUnitId,
            kCreatives[(n - 1) % kCreativeCount], screen->options.atOnce ? &queue : nullptr};
}

}  // namespace

void HouseAdNetwork::LoadInterstitialAd(const std::string& adUnitId, const AdRequest& /*request*/,
                                        InterstitialLoadCallback done) {
    // Both kinds of ad draw on the same counter, so they take turns through one list of texts.
    Load<HouseInterstitial>(NthAd(screen_, ++loaded_, adUnitId, queue_), std::move(done),
                            [this](std::function<void()> task) { Post(std::move(task)); });
}

void HouseAdNetwork::LoadRewardedAd(const std::string& adUnitId, const AdRequest& /*request*/,
                                    RewardedLoadCallback done) {
    Load<HouseRewarded>(NthAd(screen_, ++loaded_, adUnitId, queue_), std::move(done),
                        [this](std::function<void()> task) { Post(std::move(task)); });
}

std::optional<HouseAdNetwork::View> HouseAdNetwork::Showing() const {
    if (!screen_->showing) {
        return std::nullopt;
    }
    // A copy, so it does not follow later ticks and has to be fetched again for each drawing.
    return screen_->view;
}

void HouseAdNetwork::Tick(float realSeconds) {
    if (!screen_->showing) {
        return;
    }
    View& view = screen_->view;
    // A negative step counts as zero and the result stops at zero, so 0.5 seconds left and a step
    // of 0.7 give 0.
    view.remainingSeconds = std::max(0.0f, view.remainingSeconds - std::max(0.0f, realSeconds));
    if (view.remainingSeconds > 0.0f) {
        return;
    }
    view.canClose = true;
    // Tick comes back here for as long as the finished ad stays open, so the flag keeps the reward
    // from being given twice.
    if (view.rewarded && !view.rewardGranted) {
        view.rewardGranted = true;
        // Kept alive while its reward runs: the handler may well drop the game's reference.
        const std::shared_ptr<FullScreenAd> keep = screen_->showing;
        // Moved out before the call, so a handler that closes this ad or shows another does not
        // replace the function while it runs.
        const auto onReward = std::move(screen_->onReward);
        // A moved-from std::function may still hold something, so it is emptied explicitly.
        screen_->onReward = nullptr;
        if (onReward) {
            onReward(Reward{"Reward", 1.0});
        }
    }
    // `showing` is checked again because the reward handler may have closed the ad itself.
    if (screen_->options.closeByItself && screen_->showing) {
        Close();
    }
}

void HouseAdNetwork::Close() {
    if (!screen_->showing || !screen_->view.canClose) {
        return;
    }
    // The ad stays alive while it raises its close: the game drops and reloads it from there.
    const std::shared_ptr<FullScreenAd> keep = std::move(screen_->showing);
    // The Screen is cleared before the event is raised, so the handler can show another ad at once
    // without its view being wiped afterwards.
    screen_->showing = nullptr;
    // A reward not yet earned is dropped here without being called.
    screen_->onReward = nullptr;
    screen_->view = {};
    keep->OnAdFullScreenContentClosed.Raise();
}

void HouseAdTicker::Update() {
    if (ads) {
        // Uses unscaled time, so the countdown does not depend on the game's time scale.
        ads->Tick(world().time.unscaledDeltaTime);
    }
}

}  // namespace dg
