/*
 * Keeps a player's record, with gold, totals, claim times and gun and rocket stats, together with
 * eight upgrade tracks that drive those stats. Each track carries a function bound to its own
 * record, and UpdateSkills feeds every bound track's current value through that function into the
 * live fields. Since the functions capture the record's address, copying and moving rebind them to
 * the new record. While ownGun is set, it holds the gun's values without the boost and the live
 * fields hold the boosted ones, so the gun updates maintain both and WithoutBoost can restore the
 * plain ones.
 */
#include "core/GameData.h"

#include <utility>

#include "core/GameEventManager.h"

namespace dg {

UpgradeData::UpgradeData(int id_, int type_, std::string name_, int level_, int currentValue_,
                         int nextUpgradeLevel_, int nextUpgradeValue_, int nextUpgradeCost_,
                         int maxLevel_, std::function<void(int)> functionToCall_)
    : id(id_),
      type(type_),
      name(std::move(name_)),
      level(level_),
      currentValue(currentValue_),
      nextUpgradeLevel(nextUpgradeLevel_),
      nextUpgradeValue(nextUpgradeValue_),
      nextUpgradeCost(nextUpgradeCost_),
      maxLevel(maxLevel_),
      functionToCall(std::move(functionToCall_)) {}

// Shifts the prepared next step into the current one, then stores the step after it. A track at
// level 0 with value 10 and next value 12, given 14 and 600, ends at level 1, value 12, next level
// 2, next value 14, cost 600. It does not run functionToCall, so the live stats stay as they were
// until that is called, and it does not compare with maxLevel.
void UpgradeData::IncreaseLevel(int nextValue, int nextCost) {
    level += 1;
    // Must come before nextUpgradeValue is overwritten below, or the level would skip a value.
    currentValue = nextUpgradeValue;
    nextUpgradeLevel += 1;
    nextUpgradeValue = nextValue;
    nextUpgradeCost = nextCost;
}

// functionToCall is left out because std::function objects cannot be compared with each other; a
// bound and an unbound track with the same numbers are equal.
bool operator==(const UpgradeData& a, const UpgradeData& b) {
    return a.id == b.id && a.type == b.type && a.name == b.name && a.level == b.level &&
           a.currentValue == b.currentValue && a.nextUpgradeLevel == b.nextUpgradeLevel &&
           a.nextUpgradeValue == b.nextUpgradeValue && a.nextUpgradeCost == b.nextUpgradeCost &&
           a.maxLevel == b.maxLevel;
}

GameData::GameData(GameEventManager* events) : events_(events) {
    upgrades.reserve(8);
    // The numbers after the name are level, current value, next level, next value, next cost and
    // maximum level. Accuracy is the one track whose value falls, 50 to 48, because a smaller
    // value gives a smaller spread.
    upgrades.emplace_back(1, 1, "Ammo Damage", 0, 10, 1, 12, 500, 20, OperationFor(1));
    upgrades.emplace_back(2, 2, "RPM", 0, 400, 1, 420, 500, 20, OperationFor(2));
    upgrades.emplace_back(3, 3, "Accuracy", 0, 50, 1, 48, 500, 24, OperationFor(3));
    upgrades.emplace_back(4, 4, "Bullet Speed", 0, 60, 1, 80, 500, 15, OperationFor(4));
    upgrades.emplace_back(5, 5, "Rocket Damage", 0, 10, 1, 14, 2000, 20, OperationFor(5));
    upgrades.emplace_back(6, 6, "Rocket Area", 0, 5, 1, 8, 1000, 20, OperationFor(6));
    upgrades.emplace_back(7, 7, "Rocket Capacity", 0, 10, 1, 12, 1000, 20, OperationFor(7));
    upgrades.emplace_back(8, 8, "Rocket Speed", 0, 30, 1, 40, 1000, 20, OperationFor(8));
    // Derives the live stats from the starting values, so 400 rpm gives a fireRate of 0.15 and a
    // gunPitchRate of 0.45. With a non-null events pointer this already raises OnRPMUpgrade during
    // construction.
    UpdateSkills();
}

// Member-wise copy of everything but the bindings, which must point at the new record.
GameData::GameData(const GameData& other)
    : baseIncome(other.baseIncome),
      gold(other.gold),
      fugitives(other.fugitives),
      maxMapLevel(other.maxMapLevel),
      totalKills(other.totalKills),
      totalScore(other.totalScore),
      totalGoldEarned(other.totalGoldEarned),
      totalGoldSpent(other.totalGoldSpent),
      totalDamage(other.totalDamage),
      totalFugitives(other.totalFugitives),
      totalAmmoSpent(other.totalAmmoSpent),
      totalRocketSpent(other.totalRocketSpent),
      totalGoldBought(other.totalGoldBought),
      totalAmmoBought(other.totalAmmoBought),
      totalRocketBought(other.totalRocketBought),
      totalGoldGifted(other.totalGoldGifted),
      totalAmmoGifted(other.totalAmmoGifted),
      totalRocketGifted(other.totalRocketGifted),
      playTime(other.playTime),
      playerMaxTime(other.playerMaxTime),
      ammoCount(other.ammoCount),
      ammoDamage(other.ammoDamage),
      rpm(other.rpm),
      accuracy(other.accuracy),
      bulletSpeed(other.bulletSpeed),
      fireRate(other.fireRate),
      gunPitchRate(other.gunPitchRate),
      accuracySpread(other.accuracySpread),
      rocketCount(other.rocketCount),
      rocketCapacity(other.rocketCapacity),
      rocketSpeed(other.rocketSpeed),
      rocketExplosionRadius(other.rocketExplosionRadius),
      rocketExplosionDamage(other.rocketExplosionDamage),
      interstitialAdsWatchCount(other.interstitialAdsWatchCount),
      rewardedAdsWatchCount(other.rewardedAdsWatchCount),
      lastAmmoClaimTime(other.lastAmmoClaimTime),
      lastRocketClaimTime(other.lastRocketClaimTime),
      lastGoldClaimTime(other.lastGoldClaimTime),
      lastRewardedGoldClaimTime(other.lastRewardedGoldClaimTime),
      upgrades(other.upgrades),
      ownGun(other.ownGun),
      events_(other.events_) {
    // The copied functions still capture the address of the source; left so, upgrading the copy
    // would change the source's stats.
    RebindFrom(other);
}

// Goes through move assignment so that the field list and the rebinding stay in one place.
GameData::GameData(GameData&& other) noexcept {
    *this = std::move(other);
}

// Makes the full copy first and then moves it in. If copying throws, this record is still
// untouched, because the move that follows is noexcept.
GameData& GameData::operator=(const GameData& other) {
    if (this != &other) {
        GameData copy(other);
        *this = std::move(copy);
    }
    return *this;
}

GameData& GameData::operator=(GameData&& other) noexcept {
    // Moving the strings and the vector onto themselves could lose their contents.
    if (this == &other) {
        return *this;
    }
    // The fields are listed by hand: a new one has to be added here, in the copy constructor and,
    // if it counts for equality, in the comparison at the end. One missed here would keep its old
    // value after an assignment.
    baseIncome = other.baseIncome;
    gold = other.gold;
    fugitives = other.fugitives;
    maxMapLevel = other.maxMapLevel;
    totalKills = other.totalKills;
    totalScore = other.totalScore;
    totalGoldEarned = other.totalGoldEarned;
    totalGoldSpent = other.totalGoldSpent;
    totalDamage = other.totalDamage;
    totalFugitives = other.totalFugitives;
    totalAmmoSpent = other.totalAmmoSpent;
    totalRocketSpent = other.totalRocketSpent;
    totalGoldBought = other.totalGoldBought;
    totalAmmoBought = other.totalAmmoBought;
    totalRocketBought = other.totalRocketBought;
    totalGoldGifted = other.totalGoldGifted;
    totalAmmoGifted = other.totalAmmoGifted;
    totalRocketGifted = other.totalRocketGifted;
    playTime = other.playTime;
    playerMaxTime = other.playerMaxTime;
    ammoCount = other.ammoCount;
    ammoDamage = other.ammoDamage;
    rpm = other.rpm;
    accuracy = other.accuracy;
    bulletSpeed = other.bulletSpeed;
    fireRate = other.fireRate;
    gunPitchRate = other.gunPitchRate;
    accuracySpread = other.accuracySpread;
    rocketCount = other.rocketCount;
    rocketCapacity = other.rocketCapacity;
    rocketSpeed = other.rocketSpeed;
    rocketExplosionRadius = other.rocketExplosionRadius;
    rocketExplosionDamage = other.rocketExplosionDamage;
    interstitialAdsWatchCount = other.interstitialAdsWatchCount;
    rewardedAdsWatchCount = other.rewardedAdsWatchCount;
    lastAmmoClaimTime = std::move(other.lastAmmoClaimTime);
    lastRocketClaimTime = std::move(other.lastRocketClaimTime);
    lastGoldClaimTime = std::move(other.lastGoldClaimTime);
    lastRewardedGoldClaimTime = std::move(other.lastRewardedGoldClaimTime);
    upgrades = std::move(other.upgrades);
    ownGun = other.ownGun;
    // The event manager comes along with the data, replacing the one this record had; use Bind to
    // choose another.
    events_ = other.events_;
    // The moved tracks still call into `other`; point the bound ones here.
    for (UpgradeData& track : upgrades) {
        if (track.functionToCall) {
            track.functionToCall = OperationFor(track.type);
        }
    }
    return *this;
}

// Expects both records to have their tracks in the same order and number, as they have right after
// a copy. A track that was unbound in the source stays unbound here.
void GameData::RebindFrom(const GameData& source) {
    for (size_t i = 0; i < upgrades.size(); ++i) {
        upgrades[i].functionToCall =
            source.upgrades[i].functionToCall ? OperationFor(upgrades[i].type) : nullptr;
    }
}

// The returned function holds a bare pointer to this record, so it is valid only while the record
// lives at this address. A type outside 1 to 8 gives an empty function, which UpdateSkills skips.
std::function<void(int)> GameData::OperationFor(int type) {
    switch (type) {
        case 1:
            return [this](int v) { UpdateAmmoDamage(v); };
        case 2:
            return [this](int v) { UpdateFireRate(v); };
        case 3:
            return [this](int v) { UpdateAccuracy(v); };
        case 4:
            return [this](int v) { UpdateBulletSpeed(v); };
        case 5:
            return [this](int v) { UpdateRocketDamage(v); };
        case 6:
            return [this](int v) { UpdateRocketArea(v); };
        case 7:
            return [this](int v) { UpdateRocketCapacity(v); };
        case 8:
            return [this](int v) { UpdateRocketSpeed(v); };
        default:
            return nullptr;
    }
}

// Unlike RebindFrom, this also binds tracks that had no function. It changes no stats;
// UpdateSkills does that. A null events pointer keeps rpm changes silent.
void GameData::Bind(GameEventManager* events) {
    events_ = events;
    for (UpgradeData& track : upgrades) {
        track.functionToCall = OperationFor(track.type);
    }
}

void GameData::UpdateAmmoDamage(int value) {
    if (ownGun) {
        // Adds only the upgrade's gain, so the boost survives. With an own value of 10 boosted to
        // 25, an upgrade to 12 gives 25 + 12 - 10 = 27. The old own value is needed here, so it is
        // replaced afterwards; sending the same value again then adds 0.
        ammoDamage += value - ownGun->ammoDamage;
        ownGun->ammoDamage = value;
        return;
    }
    ammoDamage = value;
}

void GameData::UpdateFireRate(int value) {
    int live = value;
    if (ownGun) {
        // Same difference rule as for ammo damage: own 400 boosted to 800, upgraded to 420, gives
        // 820 live.
        live = rpm + value - ownGun->rpm;
        ownGun->rpm = value;
    }
    rpm = live;
    const float v = static_cast<float>(live);
    // Seconds per shot from rounds per minute, so the live rpm must not be 0. At 420 this gives
    // about 0.143, and a pitch rate of 0.47.
    fireRate = 60.0f / v;
    gunPitchRate = v / 1000.0f + 0.05f;
    // Raised last, so that listeners reading the record find rpm and both derived rates already
    // updated. It is raised even if the value did not change.
    if (events_) {
        events_->OnRPMUpgrade.Raise();
    }
}

void GameData::UpdateAccuracy(int value) {
    // A boost that sets the accuracy outright keeps it until it ends.
    const bool overridden = ownGun && accuracy != ownGun->accuracy;
    // The comparison above has to be made before this write, as it needs the old own value. With
    // own 50 and a live accuracy of 10, an upgrade to 48 changes only the own value; with both at
    // 50, both become 48 and the spread 0.048.
    if (ownGun) {
        ownGun->accuracy = value;
    }
    if (!overridden) {
        accuracy = value;
        accuracySpread = static_cast<float>(value) / 1000.0f;
    }
}

void GameData::UpdateBulletSpeed(int value) {
    if (ownGun) {
        // Keeps the boost's share as ammo damage does: own 60 boosted to 90, upgraded to 80, gives
        // 110.
        bulletSpeed += value - ownGun->bulletSpeed;
        ownGun->bulletSpeed = value;
        return;
    }
    bulletSpeed = value;
}

// The four rocket updates overwrite their field directly and do not consult ownGun, so an upgrade
// takes the same path with or without a boost.
void GameData::UpdateRocketDamage(int value) {
    rocketExplosionDamage = value;
}

void GameData::UpdateRocketArea(int value) {
    rocketExplosionRadius = value;
}

void GameData::UpdateRocketCapacity(int value) {
    rocketCapacity = value;
}

void GameData::UpdateRocketSpeed(int value) {
    rocketSpeed = value;
}

// Can be run repeatedly, even during a boost: the gun updates work from the difference to the own
// value, which is 0 the second time. Each run also raises OnRPMUpgrade if the rpm track is bound
// and an event manager is set.
void GameData::UpdateSkills() {
    for (const UpgradeData& track : upgrades) {
        if (track.functionToCall) {
            track.functionToCall(track.currentValue);
        }
    }
}

// Works on a copy, so the running boost in this record goes on. Without a boost the result is
// simply that copy.
GameData GameData::WithoutBoost() const {
    GameData plain(*this);
    // Takes the own values out by copy, because the reset below destroys those in the record.
    if (const std::optional<GunValues> own = plain.ownGun) {
        plain.ownGun.reset();
        // As the power-up's end puts them back, without announcing anything.
        plain.rpm = own->rpm;
        // Repeats the formulas of UpdateFireRate, since calling it would raise the event on the
        // manager the copy shares. A change to the formulas there, or to the spread in
        // UpdateAccuracy, must be made here too.
        plain.fireRate = 60.0f / static_cast<float>(own->rpm);
        plain.gunPitchRate = static_cast<float>(own->rpm) / 1000.0f + 0.05f;
        plain.ammoDamage = own->ammoDamage;
        plain.accuracy = own->accuracy;
        plain.accuracySpread = static_cast<float>(own->accuracy) / 1000.0f;
        plain.bulletSpeed = own->bulletSpeed;
    }
    return plain;
}

// Claim times are stored as text and parsed anew on each call; the setters below write the text
// that these getters read.
DateTime GameData::GetLastAmmoClaimTime() const {
    return DateTime::ParseOrMin(lastAmmoClaimTime);
}
DateTime GameData::GetLastRocketClaimTime() const {
    return DateTime::ParseOrMin(lastRocketClaimTime);
}
DateTime GameData::GetLastGoldClaimTime() const {
    return DateTime::ParseOrMin(lastGoldClaimTime);
}
DateTime GameData::GetLastRewardedGoldClaimTime() const {
    return DateTime::ParseOrMin(lastRewardedGoldClaimTime);
}
void GameData::SetLastAmmoClaimTime(const DateTime& date) {
    lastAmmoClaimTime = date.ToRoundTrip();
}
void GameData::SetLastRocketClaimTime(const DateTime& date) {
    lastRocketClaimTime = date.ToRoundTrip();
}
void GameData::SetLastGoldClaimTime(const DateTime& date) {
    lastGoldClaimTime = date.ToRoundTrip();
}
void GameData::SetLastRewardedGoldClaimTime(const DateTime& date) {
    lastRewardedGoldClaimTime = date.ToRoundTrip();
}

// Compares the live values, floats exactly and claim times as text. ownGun and the event manager
// are not compared, so a boost shows only through the live stats it has changed.
bool operator==(const GameData& a, const GameData& b) {
    return a.baseIncome == b.baseIncome && a.gold == b.gold && a.fugitives == b.fugitives &&
           a.maxMapLevel == b.maxMapLevel && a.totalKills == b.totalKills &&
           a.totalScore == b.totalScore && a.totalGoldEarned == b.totalGoldEarned &&
           a.totalGoldSpent == b.totalGoldSpent && a.totalDamage == b.totalDamage &&
           a.totalFugitives == b.totalFugitives && a.totalAmmoSpent == b.totalAmmoSpent &&
           a.totalRocketSpent == b.totalRocketSpent && a.totalGoldBought == b.totalGoldBought &&
           a.totalAmmoBought == b.totalAmmoBought && a.totalRocketBought == b.totalRocketBought &&
           a.totalGoldGifted == b.totalGoldGifted && a.totalAmmoGifted == b.totalAmmoGifted &&
           a.totalRocketGifted == b.totalRocketGifted && a.playTime == b.playTime &&
           a.playerMaxTime == b.playerMaxTime && a.ammoCount == b.ammoCount &&
           a.ammoDamage == b.ammoDamage && a.rpm == b.rpm && a.accuracy == b.accuracy &&
           a.bulletSpeed == b.bulletSpeed && a.fireRate == b.fireRate &&
           a.gunPitchRate == b.gunPitchRate && a.accuracySpread == b.accuracySpread &&
           a.rocketCount == b.rocketCount && a.rocketCapacity == b.rocketCapacity &&
           a.rocketSpeed == b.rocketSpeed && a.rocketExplosionRadius == b.rocketExplosionRadius &&
           a.rocketExplosionDamage == b.rocketExplosionDamage &&
           a.interstitialAdsWatchCount == b.interstitialAdsWatchCount &&
           a.rewardedAdsWatchCount == b.rewardedAdsWatchCount &&
           a.lastAmmoClaimTime == b.lastAmmoClaimTime &&
           a.lastRocketClaimTime == b.lastRocketClaimTime &&
           a.lastGoldClaimTime == b.lastGoldClaimTime &&
           a.lastRewardedGoldClaimTime == b.lastRewardedGoldClaimTime && a.upgrades == b.upgrades;
}

}  // namespace dg
