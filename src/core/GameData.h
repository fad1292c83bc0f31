#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/DateTime.h"

namespace dg {

class GameEventManager;

// One upgrade track of the progress record.
struct UpgradeData {
    UpgradeData(int id, int type, std::string name, int level, int currentValue,
                int nextUpgradeLevel, int nextUpgradeValue, int nextUpgradeCost, int maxLevel,
                std::function<void(int)> functionToCall);

    // One regular purchase step: the promised value becomes current and the next step is
    // announced with the given value and cost.
    void IncreaseLevel(int nextValue, int nextCost);

    int id;
    int type;  // 1 Ammo Damage ... 8 Rocket Speed; purchases find the track by it
    std::string name;
    int level;
    int currentValue;
    int nextUpgradeLevel;
    int nextUpgradeValue;
    int nextUpgradeCost;
    int maxLevel;
    // Applies a value of this track to the record that holds it. Made at run time, never
    // stored: a record read from storage gets its bindings again.
    std::function<void(int)> functionToCall;
};

// The stored members only; the binding is not part of a track's value.
bool operator==(const UpgradeData& a, const UpgradeData& b);

// The gun values a timed power-up changes in the record.
struct GunValues {
    int rpm = 0;
    int ammoDamage = 0;
    int accuracy = 0;
    int bulletSpeed = 0;
};

// The player's whole progress. Copies and moves re-bind the tracks to the new record, so a
// binding never reaches a record that has been replaced.
class GameData {
  public:
    // A new record; UpdateFireRate announces itself on `events` when one is given.
    explicit GameData(GameEventManager* events = nullptr);
    GameData(const GameData& other);
    GameData(GameData&& other) noexcept;
    GameData& operator=(const GameData& other);
    GameData& operator=(GameData&& other) noexcept;
    ~GameData() = default;

    void UpdateAmmoDamage(int value);
    void UpdateFireRate(int value);
    void UpdateAccuracy(int value);
    void UpdateBulletSpeed(int value);
    void UpdateRocketDamage(int value);
    void UpdateRocketArea(int value);
    void UpdateRocketCapacity(int value);
    void UpdateRocketSpeed(int value);
    // Applies every bound track's current value, in list order.
    void UpdateSkills();

    // The record as it is once the running power-up has ended: the player's own gun values
    // back in place. What a save holds.
    GameData WithoutBoost() const;

    DateTime GetLastAmmoClaimTime() const;
    DateTime GetLastRocketClaimTime() const;
    DateTime GetLastGoldClaimTime() const;
    DateTime GetLastRewardedGoldClaimTime() const;
    void SetLastAmmoClaimTime(const DateTime& date);
    void SetLastRocketClaimTime(const DateTime& date);
    void SetLastGoldClaimTime(const DateTime& date);
    void SetLastRewardedGoldClaimTime(const DateTime& date);

    // After reading from storage: every track whose type is known gets the update operation
    // of this record, and the record announces on `events`.
    void Bind(GameEventManager* events);
    GameEventManager* events() const { return events_; }

    int baseIncome = 30;
    int gold = 0;
    int fugitives = 0;
    int maxMapLevel = 1;
    int totalKills = 0;
    int totalScore = 0;
    int totalGoldEarned = 0;
    int totalGoldSpent = 0;
    int totalDamage = 0;
    int totalFugitives = 0;
    int totalAmmoSpent = 0;
    int totalRocketSpent = 0;
    int totalGoldBought = 0;
    int totalAmmoBought = 0;
    int totalRocketBought = 0;
    int totalGoldGifted = 0;
    int totalAmmoGifted = 0;
    int totalRocketGifted = 0;
    float playTime = 0.0f;
    float playerMaxTime = 0.0f;
    int ammoCount = 1000;
    int ammoDamage = 0;
    int rpm = 0;
    int accuracy = 0;
    int bulletSpeed = 0;
    float fireRate = 0.0f;
    float gunPitchRate = 0.0f;
    float accuracySpread = 0.0f;
    int rocketCount = 5;
    int rocketCapacity = 0;
    int rocketSpeed = 0;
    int rocketExplosionRadius = 0;
    int rocketExplosionDamage = 0;
    int interstitialAdsWatchCount = 0;
    int rewardedAdsWatchCount = 0;
    // Round-trip date texts; empty while never claimed.
    std::string lastAmmoClaimTime;
    std::string lastRocketClaimTime;
    std::string lastGoldClaimTime;
    std::string lastRewardedGoldClaimTime;
    std::vector<UpgradeData> upgrades;

    // Set while a power-up has boosted the gun values above: the player's own values beneath
    // the boost. A track bought meanwhile changes these and moves the boosted value by as
    // much, so the upgrade outlives the boost. Never stored.
    std::optional<GunValues> ownGun;

  private:
    // The update operation of this record for a track type; empty for an unknown type.
    std::function<void(int)> OperationFor(int type);
    void RebindFrom(const GameData& source);

    GameEventManager* events_ = nullptr;
};

// Every stored member, tracks included; bindings and the event hub are not compared.
bool operator==(const GameData& a, const GameData& b);

}  // namespace dg
