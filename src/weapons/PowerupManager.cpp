/*
 * Runs timed boosts on the progress record: a power-up event starts a routine that notes the gun's
 * own values, writes the boosted ones, waits, and has the own values put back. RevertPowerup is
 * the one place that undoes a boost, reached when the time runs out, when another power-up
 * arrives, or when the level ends or fails. isPowerupActive guards it, so a second call in a row
 * does nothing. Update only reads this state to keep the HUD line current.
 */
#include "weapons/PowerupManager.h"

#include <algorithm>
#include <cmath>

#include "core/GameData.h"
#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "platform/engine/World.h"
#include "platform/render/FullScreenPass.h"
#include "platform/ui/Text.h"

namespace dg {

void PowerupManager::Start() {
    auto& hub = GameEventManager::Of(world());
    hub.OnLevelEnd.Subscribe(*this, [this] { EndLevelPowerup(); });
    hub.OnLevelFail.Subscribe(*this, [this] { EndLevelPowerup(); });
    hub.OnPowerUpActivated.Subscribe(*this,
                                     [this](const std::string& type) { ApplyPowerUp(type); });
}

void PowerupManager::Update() {
    Text* label = statusText.get();
    if (!label) {
        return;
    }
    // An unknown power-up is active but has no name, so the line stays hidden for it.
    const bool shown = isPowerupActive && !activeName_.empty();
    if (label->gameObject().activeSelf() != shown) {
        label->gameObject().SetActive(shown);
    }
    if (shown) {
        // Rounds up, so 6.2 seconds left reads 7 and the last fraction of a second still reads 1.
        const int seconds = static_cast<int>(std::ceil(RemainingSeconds()));
        label->text = activeName_ + "  " + std::to_string(seconds) + " s";
        if (const FullScreenPass* pass = fullScreenFeature.get()) {
            label->color = {pass->color.r, pass->color.g, pass->color.b, 1.0f};
        }
    }
}

float PowerupManager::RemainingSeconds() const {
    // endsAt_ keeps its old value after a revert, so the empty name is what tells that nothing
    // runs.
    return activeName_.empty() ? 0.0f : std::max(0.0f, endsAt_ - world().time.time);
}

GameData* PowerupManager::record() const {
    GameManager* gm = world().Instance<GameManager>();
    return gm ? &gm->gameData : nullptr;
}

void PowerupManager::ApplyPowerUp(const std::string& powerUpType) {
    // The routine ends the previous power-up before its own handle is stored here.
    const RoutineHandle handle = StartRoutine(PowerUpCoroutine(powerUpType));
    powerupCoroutine = handle;
}

Routine PowerupManager::PowerUpCoroutine(std::string powerUpType) {
    if (isPowerupActive) {
        // The old boost must be gone before the values are read below: with an rpm of 600 boosted
        // to 700, the new power-up would otherwise take 700 for the player's own. powerupCoroutine
        // still holds the earlier routine at this point, so that one is stopped and not this one.
        EndPowerup();
    }
    GameData* data = record();
    if (!data) {
        co_return;
    }
    isPowerupActive = true;
    tempVar = data->rpm;
    tempVar2 = data->ammoDamage;
    tempVar3 = data->accuracy;
    tempVar4 = data->bulletSpeed;

    if (powerUpType == "Increased RPM") {
        EnableFullScreenEffect(IncreasedRpmTint);
        data->UpdateFireRate(data->rpm + RpmBoost);
    } else if (powerUpType == "Higher Damage") {
        EnableFullScreenEffect(HigherDamageTint);
        data->ammoDamage += DamageBoost;
    } else if (powerUpType == "Super Accuracy") {
        EnableFullScreenEffect(SuperAccuracyTint);
        data->accuracySpread = SuperAccuracySpread;
        data->accuracy = SuperAccuracy;
        data->bulletSpeed += BulletSpeedBoost;
    } else if (powerUpType == "Super Hero") {
        // Combines the boosts of the three power-ups above.
        EnableFullScreenEffect(SuperHeroTint);
        data->UpdateFireRate(data->rpm + RpmBoost);
        data->accuracySpread = SuperAccuracySpread;
        data->ammoDamage += DamageBoost;
        data->accuracy = SuperAccuracy;
        data->bulletSpeed += BulletSpeedBoost;
    }
    // From here on a track bought changes the player's own values beneath the boost, and a
    // save holds those.
    data->ownGun = GunValues{tempVar, tempVar2, tempVar3, tempVar4};
    if (!IsKnown(powerUpType)) {
        // An unknown name changes nothing, yet counts as active until the next end.
        co_return;
    }
    activeName_ = powerUpType;
    endsAt_ = world().time.time + DurationSeconds;
    co_await Wait(DurationSeconds);
    // Not EndPowerup, which would stop the very routine that is making the call.
    RevertPowerup();
}

bool PowerupManager::IsKnown(const std::string& powerUpType) {
    return powerUpType == "Increased RPM" || powerUpType == "Higher Damage" ||
           powerUpType == "Super Accuracy" || powerUpType == "Super Hero";
}

void PowerupManager::EnableFullScreenEffect(Color targetColor) {
    if (FullScreenPass* pass = fullScreenFeature.get()) {
        pass->SetActive(true);
        pass->color = targetColor;
    }
}

void PowerupManager::DisableFullScreenEffect() {
    if (FullScreenPass* pass = fullScreenFeature.get()) {
        pass->SetActive(false);
    }
}

void PowerupManager::RevertPowerup() {
    if (!isPowerupActive) {
        return;
    }
    GameData* data = record();
    // A record without the boost has been replaced meanwhile (a cloud copy loaded): it holds
    // nothing of this power-up to take back.
    if (data && data->ownGun) {
        // The own values, with any track bought while the power-up ran.
        tempVar = data->ownGun->rpm;
        tempVar2 = data->ownGun->ammoDamage;
        tempVar3 = data->ownGun->accuracy;
        tempVar4 = data->ownGun->bulletSpeed;
        // Once empty, ownGun marks the record as free of any boost.
        data->ownGun.reset();
        // Whichever power-up ran, all four values go back together.
        data->UpdateFireRate(tempVar);
        data->ammoDamage = tempVar2;
        data->accuracy = tempVar3;
        data->bulletSpeed = tempVar4;
        // The spread has no saved copy; it is derived from the restored accuracy, so an accuracy
        // of 25 gives 0.025.
        data->accuracySpread = static_cast<float>(tempVar3) / 1000.0f;
    }
    DisableFullScreenEffect();
    isPowerupActive = false;
    activeName_.clear();
}

void PowerupManager::EndPowerup() {
    // A routine left waiting would wake during the next power-up and revert it too early.
    if (powerupCoroutine) {
        StopRoutine(powerupCoroutine);
        powerupCoroutine = RoutineHandle();
    }
    RevertPowerup();
}

void PowerupManager::EndLevelPowerup() {
    EndPowerup();
    // Raised even when no power-up was running, so listeners hear of each level end or fail that
    // arrives here.
    GameEventManager::Of(world()).OnLevelTotallyEnd.Raise();
}

}  // namespace dg
