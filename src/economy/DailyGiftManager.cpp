/*
 * Offers one ammunition, one rocket and one gold gift per calendar day, plus gold for watching an
 * ad. Clicks lead to ClaimDailyGift, which raises the hub event that pays and then stores the
 * claim time in GameManager's record. Those stored times decide which daily buttons are enabled,
 * at start, after each level and after each claim. The ad button instead follows the ad's loaded
 * and watched events.
 */
#include "economy/DailyGiftManager.h"

#include "core/GameData.h"
#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "platform/engine/World.h"
#include "platform/services/Clock.h"
#include "platform/ui/Button.h"

namespace dg {

GameManager* DailyGiftManager::game() const {
    GameManager* gm = world().Instance<GameManager>();
    if (!gm) {
        world().log.Error("DailyGiftManager: no GameManager in the scene; gifts are skipped.");
    }
    return gm;
}

void DailyGiftManager::Awake() {
    // The order must match the button indices in CheckDailyGiftAvailability: 0 ammunition, 1
    // rockets, 2 gold.
    static constexpr const char* giftTypes[] = {"ammo", "rockets", "gold"};
    for (size_t i = 0; i < dailyButtons.size(); ++i) {
        if (Button* button = dailyButtons[i].get()) {
            button->onClick.AddListener(
                *this, [this, i] { ClaimDailyGift(giftTypes[i], dailyButtons[i].get()); });
        }
    }
    if (Button* button = rewardedAdButton.get()) {
        button->onClick.AddListener(
            *this, [this] { ClaimDailyGift("rewarded gold", rewardedAdButton.get()); });
    }
    auto& hub = GameEventManager::Of(world());
    // Availability is subscribed first because the next handler reads the button states it sets.
    hub.OnLevelEnd.Subscribe(*this, [this] { CheckDailyGiftAvailability(); });
    hub.OnLevelEnd.Subscribe(*this, [this] { CheckDailyGiftButtonInteractable(); });
    hub.OnRewardedAdLoadCompleted.Subscribe(*this, [this] { ActivateAdButton(); });
    hub.OnRewardedAdWatchCompleted.Subscribe(*this, [this] { DeactivateAdButton(); });
}

void DailyGiftManager::Start() {
    CheckDailyGiftAvailability();
    CheckDailyGiftButtonInteractable();
}

// Compares days, not elapsed hours: a claim at 23:59 allows the next one at 00:01.
bool DailyGiftManager::IsNewDay(const DateTime& lastClaimTime) const {
    // Each reading keeps the calendar day the player saw when it was taken, so a change of
    // offset (travel, daylight saving) never moves a claim onto another day.
    return Clock::Of(world()).Now().DayNumber() > lastClaimTime.DayNumber();
}

void DailyGiftManager::EnableButton(Button* button, bool enable) {
    if (button) {
        button->interactable = enable;
    }
}

void DailyGiftManager::CheckDailyGiftAvailability() {
    const GameManager* gm = game();
    if (!gm) {
        return;
    }
    const GameData& data = gm->gameData;
    EnableButton(dailyButtons[0].get(), IsNewDay(data.GetLastAmmoClaimTime()));
    EnableButton(dailyButtons[1].get(), IsNewDay(data.GetLastRocketClaimTime()));
    EnableButton(dailyButtons[2].get(), IsNewDay(data.GetLastGoldClaimTime()));
}

// One enabled daily button is enough, so the badge event goes out at most once per call. The ad
// button does not count.
void DailyGiftManager::CheckDailyGiftButtonInteractable() {
    for (const Ref<Button>& ref : dailyButtons) {
        if (const Button* button = ref.get(); button && button->interactable) {
            world().log.Info("Daily is active");
            GameEventManager::Of(world()).OnShopBadgeActivated.Raise();
            return;
        }
    }
}

// With base income 30 the gold gift comes to 480 and the ammunition gift to 90. An unknown type
// pays nothing but still disables the button passed in.
void DailyGiftManager::ClaimDailyGift(const std::string& giftType, Button* dailyButton) {
    GameManager* gm = game();
    if (!gm) {
        return;
    }
    auto& hub = GameEventManager::Of(world());
    const DateTime now = Clock::Of(world()).Now();
    if (giftType == "gold") {
        hub.OnGoldChanged.Raise(0, 16.0f, EntityChangeType::DailyGift);
        gm->gameData.SetLastGoldClaimTime(now);
        hub.OnPlaySound.Raise("GoldEarn");
        hub.OnShopBadgeDeactivated.Raise();
    } else if (giftType == "ammo") {
        hub.OnAmmoChanged.Raise(0, 3.0f, EntityChangeType::DailyGift);
        gm->gameData.SetLastAmmoClaimTime(now);
        hub.OnPlaySound.Raise("AmmoEarn");
    } else if (giftType == "rockets") {
        hub.OnRocketChanged.Raise(rocketsReward, EntityChangeType::DailyGift);
        gm->gameData.SetLastRocketClaimTime(now);
        hub.OnPlaySound.Raise("RocketEarn");
    } else if (giftType == "rewarded gold") {
        // The game manager shows the advertisement and pays once it has been watched.
        hub.OnRewardedAdWatch.Raise("Shop");
        hub.OnPlaySound.Raise("GoldEarn");
    }
    EnableButton(dailyButton, false);
    hub.OnShopBuy.Raise();
    hub.MainMenuUIChanged.Raise();
    // Re-reads the stored times, so a daily button stays disabled only because its claim was
    // stamped above.
    CheckDailyGiftAvailability();
}

void DailyGiftManager::ActivateAdButton() {
    EnableButton(rewardedAdButton.get(), true);
}

// Runs after a rewarded ad of whatever type, "Cat" included, since GameManager raises the same
// event for all; the next loaded ad enables the button again.
void DailyGiftManager::DeactivateAdButton() {
    EnableButton(rewardedAdButton.get(), false);
}

}  // namespace dg
