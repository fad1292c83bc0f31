/*
 * Turns hub events into changes of the progress record and of the counters of the level in play.
 * Awake binds the record and subscribes the handlers, and the order of those subscriptions decides
 * that a won level is counted, then unlocked on the map, then followed by an advertisement. The
 * level counters restart in StartLevel and flow into the lifetime totals as differences against a
 * tally of what was already added, so the totals can be brought up to date repeatedly.
 * Advertisement callbacks pay through the same change methods, announce the payment and then
 * request a pause.
 */
#include "core/GameManager.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/Advertising.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace dg {
namespace {

// Out-of-range products saturate instead of wrapping into nonsense.
int ToIntSaturated(float value) {
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    // As a float this constant is 2147483648, the first value an int cannot hold, so whatever
    // passes both checks converts safely.
    if (value >= 2147483647.0f) {
        return std::numeric_limits<int>::max();
    }
    if (value <= -2147483648.0f) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

// Nearest integer, halves to the even neighbour (the default floating-point rounding mode).
int RoundHalfToEven(float value) {
    return ToIntSaturated(std::nearbyint(value));
}

std::string GoldMessage(int amount, bool bought) {
    return "You earned\n\n" + std::to_string(amount) + (bought ? "\n\nGold!!" : "\n\nGold!");
}

}  // namespace

// With a base income of 30, a multiplier of 0.75 gives 22.5 and pays 22, while 1.25 gives 37.5 and
// pays 38.
int GameManager::RoundGold(int baseIncome, float multiplier) {
    return RoundHalfToEven(static_cast<float>(baseIncome) * multiplier);
}

// The same 30 times 1.25 gives 37 rounds here, where gold would give 38.
int GameManager::FloorAmmo(int baseIncome, float multiplier) {
    return ToIntSaturated(std::floor(static_cast<float>(baseIncome) * multiplier));
}

GameEventManager& GameManager::hub() const {
    return GameEventManager::Of(world());
}

void GameManager::Awake() {
    if (!world().Instance<GameManager>()) {
        world().SetInstance(this);
    }
    auto& events = hub();
    // The record was constructed without a hub, so it gets one here before a handler can change
    // it.
    gameData.Bind(&events);
    // The record must change before the HUD reads it, so these come before UIManager's.
    events.OnScoreUpdated.Subscribe(*this, [this](int score) { ChangeScore(score); });
    events.OnFugitiveUpdated.Subscribe(*this, [this](int hp) { AddFugitives(hp); });
    events.OnGoldChanged.Subscribe(*this, [this](int amount, float m, EntityChangeType type) {
        ChangeGoldAmount(amount, m, type);
    });
    events.OnAmmoChanged.Subscribe(*this, [this](int amount, float m, EntityChangeType type) {
        ChangeAmmoAmount(amount, m, type);
    });
    events.OnRocketChanged.Subscribe(
        *this, [this](int amount, EntityChangeType type) { ChangeRocketAmount(amount, type); });
    events.OnLevelEnd.Subscribe(*this, [this] { EndLevel(); });
    // A decided level counts at once: it may be followed by the next one, or by the end of
    // the application, instead of being left for the menu.
    events.OnLevelComplete.Subscribe(*this, [this] { DecideLevel(); });
    events.OnLevelFail.Subscribe(*this, [this] { DecideLevel(); });
    // The map unlocks before the interstitial check.
    events.OnLevelComplete.Subscribe(*this, [this] { UpdateMapOnLevelComplete(); });
    events.OnLevelComplete.Subscribe(*this, [this] { WatchInterstitialAd(); });
    events.OnLevelFail.Subscribe(*this, [this] { WatchInterstitialAd(); });
    events.OnWaveUpdate.Subscribe(*this,
                                  [this](int wave, int total) { UpdateCurrentWave(wave, total); });
    events.OnRewardedAdWatch.Subscribe(*this,
                                       [this](const std::string& type) { WatchRewardedAd(type); });
}

// A missing shop object and a shop object without the component both leave adManager empty. The
// two advertisement methods then return without paying.
void GameManager::Start() {
    if (GameObject* shop = world().Find(AdManagerObjectName)) {
        adManager = shop->GetComponent<Advertising>();
    }
    if (!adManager) {
        world().log.Error(std::string("No AdManager found on \"") + AdManagerObjectName +
                          "\"; advertisements are skipped.");
    }
}

void GameManager::Update() {
    // The clock runs from StartLevel to EndLevel; a victory or defeat alone does not stop it.
    if (isLevelStarted) {
        levelTime += world().time.deltaTime;
    }
}

void GameManager::ResetGameData() {
    // The hub is passed along so the fresh record keeps announcing. The level counters and their
    // tally stay as they are, so what was counted before the reset is not added to the new totals
    // again.
    gameData = GameData(&hub());
}

// Each call stands for one kill. The score reaches its lifetime total at once, while the kill
// waits for AddLevelTotals.
void GameManager::ChangeScore(int score) {
    levelScore += score;
    gameData.totalScore += score;
    levelKills += 1;
}

// The plain amount is applied first for every type; Barrel and DailyGift then add a share of the
// base income. A barrel with amount 0 and multiplier 1.5 pays 45 gold at a base income of 30, and
// just that share counts as earned in the level.
void GameManager::ChangeGoldAmount(int amount, float moneyMultiplier, EntityChangeType type) {
    gameData.gold += amount;
    switch (type) {
        case EntityChangeType::Barrel: {
            const int r = RoundGold(gameData.baseIncome, moneyMultiplier);
            gameData.gold += r;
            levelGoldEarned += r;
            break;
        }
        case EntityChangeType::DailyGift: {
            const int r = RoundGold(gameData.baseIncome, moneyMultiplier);
            gameData.gold += r;
            gameData.totalGoldGifted += r;
            hub().OnGoldEarnedInformed.Raise(GoldMessage(r, false));
            break;
        }
        case EntityChangeType::Buy:
            gameData.totalGoldBought += amount;
            hub().OnGoldEarnedInformed.Raise(GoldMessage(amount, true));
            break;
        // Advertisement gold enters neither the level's earnings nor a lifetime gold total.
        case EntityChangeType::RewardedAd:
            hub().OnGoldEarnedInformed.Raise(GoldMessage(amount, true));
            break;
        case EntityChangeType::Spend:
            // The amount is negative here, so this total runs downward: a purchase for 200 adds
            // -200.
            gameData.totalGoldSpent += amount;
            break;
    }
}

void GameManager::ChangeAmmoAmount(int amount, float multiplier, EntityChangeType type) {
    gameData.ammoCount += amount;
    const int m = FloorAmmo(gameData.baseIncome, multiplier);
    switch (type) {
        case EntityChangeType::Barrel:
            gameData.ammoCount += m;
            levelAmmoEarned += m;
            break;
        case EntityChangeType::DailyGift:
            gameData.ammoCount += m;
            gameData.totalAmmoGifted += m;
            break;
        case EntityChangeType::Buy:
            gameData.totalAmmoBought += amount;
            hub().CheckContinueButton.Raise();
            break;
        case EntityChangeType::Spend:
            levelAmmoSpent += amount;
            // The count was already lowered at the top, so this tests what is left: 10 rounds
            // pass, 9 open the screen. Each further shot below the limit raises the events again.
            if (gameData.ammoCount < LowAmmoThreshold) {
                hub().OnScreenToggleRequested.Raise("OutOfAmmo", true, true, false, 1);
                hub().OnPlaySound.Raise("OutOfAmmo");
                hub().CheckContinueButton.Raise();
            }
            break;
        case EntityChangeType::RewardedAd:
            break;
    }
}

void GameManager::ChangeRocketAmount(int amount, EntityChangeType type) {
    gameData.rocketCount += amount;
    switch (type) {
        case EntityChangeType::Barrel:
            levelRocketEarned += 1;  // one per barrel, whatever it held
            break;
        case EntityChangeType::DailyGift:
            world().log.Info("Daily Rocket Earned");
            gameData.totalRocketGifted += amount;
            break;
        case EntityChangeType::Buy:
            gameData.totalRocketBought += amount;
            break;
        case EntityChangeType::Spend:
            // Counts launches, whatever the amount, so unlike the ammunition counter this one
            // grows upward.
            levelRocketSpent += 1;
            break;
        case EntityChangeType::RewardedAd:
            break;
    }
}

void GameManager::AddFugitives(int enemyHp) {
    levelFugitives += 1;
    levelDamage += enemyHp;
}

void GameManager::LateUpdate() {
    // The hub's death event counts the kill after the director has decided on it: the last
    // kill of a won level reaches the statistics after the victory.
    if (levelDecided_) {
        // Runs each frame until the next StartLevel; without new statistics the differences are
        // zero and the totals stay put.
        AddLevelTotals();
    }
}

void GameManager::OnApplicationQuit() {
    // The level in play ends with the application; the save at quit then holds its totals.
    AddLevelTotals();
}

void GameManager::StartLevel(int levelId) {
    // A level replaced by another (next level, replay) without being left is played too.
    AddLevelTotals();
    levelDecided_ = false;
    isLevelStarted = true;
    currentLevelId = levelId;
    levelTime = 0.0f;
    levelScore = 0;
    levelKills = 0;
    levelFugitives = 0;
    levelDamage = 0;
    levelGoldEarned = 0;
    levelAmmoEarned = 0;
    levelRocketEarned = 0;
    levelAmmoSpent = 0;
    levelRocketSpent = 0;
    // The tally must be cleared together with the counters. With 12 kills still tallied and the
    // counter back at 0, the next AddLevelTotals would subtract 12 from the lifetime kills.
    counted_ = LevelTally{};
    totalLevelPlayCount += 1;
    // Raised last, so handlers find the new level id and cleared counters.
    hub().OnLevelStart.Raise(levelId);
}

void GameManager::PlayGame() {
    StartLevel(currentLevelId);
}

void GameManager::PlayTestLevel() {
    StartLevel(TestLevelId);
}

void GameManager::EndLevel() {
    isLevelStarted = false;
    AddLevelTotals();
}

// Adds just the growth since the previous call: with 12 kills now and 10 tallied, the total gains
// 2, and an immediate second call adds 0.
void GameManager::AddLevelTotals() {
    // The values are matched by position, so their order must follow the fields of LevelTally.
    const LevelTally now{levelGoldEarned, levelKills,     levelDamage,
                         levelFugitives,  levelAmmoSpent, levelRocketSpent};
    gameData.totalGoldEarned += now.goldEarned - counted_.goldEarned;
    gameData.totalKills += now.kills - counted_.kills;
    gameData.totalDamage += now.damage - counted_.damage;
    gameData.totalFugitives += now.fugitives - counted_.fugitives;
    gameData.totalAmmoSpent += now.ammoSpent - counted_.ammoSpent;
    gameData.totalRocketSpent += now.rocketSpent - counted_.rocketSpent;
    counted_ = now;
}

void GameManager::DecideLevel() {
    levelDecided_ = true;
    AddLevelTotals();
}

void GameManager::UpdateMapOnLevelComplete() {
    // Replaying an earlier level unlocks nothing: with maxMapLevel 3, winning level 3 makes it 4,
    // while winning level 2 leaves it alone.
    if (currentLevelId >= gameData.maxMapLevel) {
        gameData.maxMapLevel = currentLevelId + 1;
        hub().OnLevelMapUpdate.Raise();
    }
    if (currentLevelId >= 20) {
        hub().OnGameEnd.Raise();
    }
}

void GameManager::UpdateCurrentWave(int newWaveNumber, int levelWaveTotal) {
    waveNumber = newWaveNumber;
    totalWaveNumber = levelWaveTotal;
}

void GameManager::WatchInterstitialAd() {
    world().log.Info("Play Count: " + std::to_string(totalLevelPlayCount));
    // The count includes the level just finished, so the 5th, 10th and 15th starts qualify,
    // whether won or lost.
    if (totalLevelPlayCount % InterstitialEveryLevels != 0) {
        return;
    }
    Advertising* ads = adManager.get();
    if (!ads) {
        return;
    }
    // The callback may outlive this component, so it holds a Ref and gives up if that no longer
    // yields an object.
    const Ref<GameManager> self(this);
    ads->ShowInterstitialAd([self] {
        GameManager* me = self.get();
        if (!me) {
            return;
        }
        // Pays the income share alone: 60 rounds at a base income of 30, counted as earned in the
        // level.
        me->ChangeAmmoAmount(0, 2.0f, EntityChangeType::Barrel);
        me->ChangeGoldAmount(500, 1.0f, EntityChangeType::RewardedAd);
        // Counted before OnAdRewardPaid, so the save that follows the event includes this view.
        me->gameData.interstitialAdsWatchCount += 1;
        me->hub().OnAdRewardPaid.Raise();
        me->hub().OnInterstitialAdWatchCompleted.Raise();
        me->EnforcePauseNextFrame();
    });
}

void GameManager::WatchRewardedAd(const std::string& type) {
    // Fixed before the advertisement starts and captured by value, so later changes to the level's
    // gold do not alter it. A "Shop" reward at a base income of 30 is 900.
    const int reward =
        type == "Shop" ? gameData.baseIncome * 30 : RewardedAdCalculator(levelGoldEarned);
    Advertising* ads = adManager.get();
    if (!ads) {
        return;
    }
    const Ref<GameManager> self(this);
    ads->ShowRewardedAd([self, type, reward] {
        GameManager* me = self.get();
        if (!me) {
            return;
        }
        // This type raises the turret event instead of paying the computed gold, but still counts
        // as a watched advertisement.
        if (type == "Cat") {
            me->world().log.Info("Turret is activated.");
            me->hub().OnTurretActivated.Raise();
        } else {
            me->ChangeGoldAmount(reward, 1.0f, EntityChangeType::RewardedAd);
            me->world().log.Info("Player rewarded with " + std::to_string(reward) + " gold.");
            me->world().log.Info("Level gold is " + std::to_string(me->levelGoldEarned) + " gold.");
            me->hub().MainMenuUIChanged.Raise();
        }
        me->gameData.rewardedAdsWatchCount += 1;
        me->hub().OnAdRewardPaid.Raise();
        me->hub().OnRewardedAdWatchCompleted.Raise();
        me->EnforcePauseNextFrame();
    });
}

// 3725 seconds are 62 minutes and 5 seconds; the hour is dropped and the text reads "02:05".
std::string GameManager::GetLevelTimeFormatted() const {
    const auto total = static_cast<long long>(std::floor(static_cast<double>(levelTime)));
    const long long minutes = total / 60 % 60;
    const long long seconds = total % 60;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", minutes, seconds);
    return buf;
}

// The base income matters in the lowest bracket alone: 1000 earned gold at a base income of 30
// gives 2200. Higher brackets add a shrinking share to a fixed sum: 5000 gives 6000, 10000 gives
// 8000 and 30000 gives 10500.
int GameManager::RewardedAdCalculator(int earnedGold) {
    float raw = 0.0f;
    if (earnedGold <= 4999) {
        raw = static_cast<float>(earnedGold + 40 * gameData.baseIncome);
    } else if (earnedGold <= 9999) {
        raw = 0.2f * static_cast<float>(earnedGold) + 5000.0f;
    } else if (earnedGold <= 29999) {
        raw = 0.1f * static_cast<float>(earnedGold) + 7000.0f;
    } else {
        raw = 0.05f * static_cast<float>(earnedGold) + 9000.0f;
    }
    const int reward = RoundHalfToEven(raw);
    world().log.Info(std::to_string(reward));
    return reward;
}

void GameManager::EnforcePauseNextFrame() {
    StartRoutine(PauseNextFrame());
}

Routine GameManager::PauseNextFrame() {
    // Waiting a frame lets the pause override a time scale set by handlers during the current one.
    co_await NextFrame();
    world().time.timeScale = 0.0f;
}

}  // namespace dg
