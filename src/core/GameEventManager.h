#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/World.h"
#include "platform/math/Vector3.h"

namespace dg {

// Why gold, ammunition or rockets changed. Amounts travel signed: negative for Spend.
enum class EntityChangeType : int32_t {
    Barrel = 0,  // earned in play: kills, bonus barrels, the interstitial's ammunition bonus
    DailyGift = 1,
    Buy = 2,
    Spend = 3,
    RewardedAd = 4,
};

// The hub every component talks through. One per world, created on first use, so a
// component can subscribe from its Awake without caring which object was created first: the
// order of handlers is purely the order in which components subscribe.
class GameEventManager : public WorldSubsystem {
  public:
    explicit GameEventManager(World& world);

    static GameEventManager& Of(World& world) { return world.Subsystem<GameEventManager>(); }

    Event<> OnGameReset;
    Event<int, float, EntityChangeType> OnGoldChanged;
    Event<int, float, EntityChangeType> OnAmmoChanged;
    Event<int, EntityChangeType> OnRocketChanged;
    Event<> OnKillsUpdated;
    Event<int> OnScoreUpdated;
    Event<int> OnFugitiveUpdated;  // health the escaping enemy had left
    Event<int> OnLevelStart;       // level id
    Event<> OnLevelEnd;
    Event<> OnLevelTotallyEnd;
    Event<> OnLevelComplete;
    Event<> OnLevelFail;
    Event<> OnLevelMapUpdate;
    Event<> OnPlayFireSound;
    Event<std::string> OnPlaySound;  // sound id
    Event<int> OnDeathSound;         // enemy kind id
    Event<> OnRPMUpgrade;
    Event<> MainMenuUIChanged;
    Event<> OnShopBuy;
    Event<int> OnIAPBuy;                     // shop item id of the gold pack
    Event<std::string> OnIAPPurchaseFailed;  // message
    Event<> CheckContinueButton;
    Event<> OnShopScreenActivate;
    Event<> OnUpgradeScreenActivate;
    Event<> OnUpgradeBuy;
    Event<> ColliderUpdate;
    Event<int, int> OnWaveUpdate;                     // wave index from 0, waves of the level
    Event<int, Vector3> OnBonusCollect;               // kind (1 gold, 2 ammo, 3 rockets), where
    Event<std::string, float> TempScreenTextMessage;  // text, seconds
    Event<std::string> OnRewardedAdWatch;             // reward type
    Event<> OnRewardedAdLoadCompleted;
    Event<> OnRewardedAdWatchCompleted;
    Event<> OnInterstitialAdWatchCompleted;
    // An advertisement's reward is in the record (raised by GameManager before the matching
    // "completed" event); the save follows.
    Event<> OnAdRewardPaid;
    Event<std::string> OnGoldEarnedInformed;  // message
    Event<> OnTurretActivated;
    Event<> OnShopBadgeActivated;
    Event<> OnShopBadgeDeactivated;
    Event<> OnGameEnd;
    Event<std::string, std::string> OnProductPriceFetched;  // product id, localized price
    Event<std::string> OnPowerUpActivated;                  // power-up type
    // Asks the overlay to show or close a screen: screen type, pause, cursor, win, story id.
    Event<std::string, bool, bool, bool, int> OnScreenToggleRequested;

    // An enemy died: gold, kill, score and death sound, in that order. A step whose event
    // nobody listens to is skipped; the others still run.
    void OnEnemyDied(float multiplier, int deathSound, int scorePoint);
};

}  // namespace dg
