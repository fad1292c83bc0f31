#pragma once

#include <string>

#include "core/GameData.h"
#include "core/GameEventManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dg {

class Advertising;

// Owns the live progress record and applies every change of gold, ammunition, rockets, score
// and escapes to it; keeps the level's statistics and clock; starts and ends levels; unlocks
// the map; turns advertisements into rewards. Others raise hub events instead of touching
// the record's money and stocks.
class GameManager : public Behaviour<GameManager> {
  public:
    // The scene object whose advertising component (AdManager) shows the ads.
    static constexpr const char* AdManagerObjectName = "Shop Manager";
    // Every this many levels started, a finished level shows an interstitial.
    static constexpr int InterstitialEveryLevels = 5;
    static constexpr int TestLevelId = 87;
    // A shot that leaves fewer rounds than this opens the out-of-ammunition screen; continuing
    // needs more than this, so at exactly this many the continue button stays off.
    static constexpr int LowAmmoThreshold = 10;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnApplicationQuit() override;

    void ResetGameData();
    void ChangeScore(int score);
    void ChangeGoldAmount(int amount, float moneyMultiplier, EntityChangeType type);
    void ChangeAmmoAmount(int amount, float multiplier, EntityChangeType type);
    void ChangeRocketAmount(int amount, EntityChangeType type);
    void AddFugitives(int enemyHp);
    void StartLevel(int levelId);
    void PlayGame();
    void PlayTestLevel();
    void EndLevel();
    // Adds what the lifetime totals do not hold yet of the level's statistics: at its victory
    // or defeat (and at the end of any frame after it), and when it is left, replaced or quit.
    // Each statistic reaches the totals exactly once.
    void AddLevelTotals();
    void UpdateMapOnLevelComplete();
    void UpdateCurrentWave(int newWaveNumber, int levelWaveTotal);
    void WatchInterstitialAd();
    void WatchRewardedAd(const std::string& type);
    // "mm:ss" of the level clock; whole hours are dropped.
    std::string GetLevelTimeFormatted() const;
    int RewardedAdCalculator(int earnedGold);
    // The game stands paused from the next frame on, after every paid advertisement.
    void EnforcePauseNextFrame();

    int CurrentWave() const { return waveNumber; }
    int TotalWave() const { return totalWaveNumber; }
    int GetAmmoCount() const { return gameData.ammoCount; }
    float levelTimeSeconds() const { return levelTime; }
    void SetLevelTime(float seconds) { levelTime = seconds; }

    // The two rounding rules of rewards: gold rounds half to even, ammunition rounds down,
    // both on the 32-bit product of base income and multiplier.
    static int RoundGold(int baseIncome, float multiplier);
    static int FloorAmmo(int baseIncome, float multiplier);

    int currentLevelId = 1;
    int waveNumber = 0;
    int totalWaveNumber = 0;
    int FOV = 0;
    int bulletLimit = 20000;
    int levelScore = 0;
    int levelKills = 0;
    int levelFugitives = 0;
    int levelDamage = 0;
    int levelGoldEarned = 0;
    int levelAmmoEarned = 0;
    int levelRocketEarned = 0;
    int levelAmmoSpent = 0;
    int levelRocketSpent = 0;
    int totalLevelPlayCount = 0;
    GameData gameData;
    bool isLevelStarted = false;
    Ref<Advertising> adManager;

  private:
    Routine PauseNextFrame();
    GameEventManager& hub() const;

    // The level statistics that AddLevelTotals counts, as far as they are in the totals.
    struct LevelTally {
        int goldEarned = 0;
        int kills = 0;
        int damage = 0;
        int fugitives = 0;
        int ammoSpent = 0;
        int rocketSpent = 0;
    };
    void DecideLevel();

    float levelTime = 0.0f;
    LevelTally counted_;
    bool levelDecided_ = false;  // won or lost, until the next level starts
};

}  // namespace dg
