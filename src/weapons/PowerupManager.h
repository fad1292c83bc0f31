#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/math/Color.h"

namespace dg {

class FullScreenPass;
class GameData;
class Text;

// Applies a barrel's power-up: for a while it boosts the gun values of the progress record
// and tints the screen, then puts the saved values back. One at a time; at a level's end it
// reverts first and only then announces the total end, on which the game is saved, so a save
// never holds boosted values.
class PowerupManager : public Behaviour<PowerupManager> {
  public:
    static constexpr float DurationSeconds = 7.0f;
    static constexpr int RpmBoost = 100;
    static constexpr int DamageBoost = 20;
    static constexpr int BulletSpeedBoost = 100;
    static constexpr int SuperAccuracy = 10;
    static constexpr float SuperAccuracySpread = 0.01f;

    static constexpr Color IncreasedRpmTint{1.0f, 0.843f, 0.0f, 1.0f};
    static constexpr Color HigherDamageTint{1.0f, 0.5f, 0.0f, 1.0f};
    static constexpr Color SuperAccuracyTint{1.0f, 0.2f, 0.0f, 1.0f};
    static constexpr Color SuperHeroTint{64.0f / 255.0f, 224.0f / 255.0f, 208.0f / 255.0f, 1.0f};

    void Start() override;
    // Keeps the HUD's power-up line (name and seconds left) in step with the running one.
    void Update() override;

    void ApplyPowerUp(const std::string& powerUpType);
    void EnableFullScreenEffect(Color targetColor);
    void DisableFullScreenEffect();
    void RevertPowerup();
    void EndPowerup();
    void EndLevelPowerup();

    // The tint drawn over the whole picture; without one, power-ups work untinted.
    Ref<FullScreenPass> fullScreenFeature;
    // The record's values from before the running power-up: rpm, ammoDamage, accuracy and
    // bulletSpeed. The record keeps them too (GameData::ownGun), with the tracks bought
    // meanwhile, and the end puts those back.
    int tempVar = 0;
    int tempVar2 = 0;
    int tempVar3 = 0;
    int tempVar4 = 0;
    bool isPowerupActive = false;
    RoutineHandle powerupCoroutine;
    // The HUD line that names the running power-up and its seconds left; hidden when none.
    Ref<Text> statusText;

    // The power-up whose changes are in the record now; empty when none (or an unknown one).
    const std::string& activePowerup() const { return activeName_; }
    // Game seconds until it ends, 0 when none runs.
    float RemainingSeconds() const;

  private:
    static bool IsKnown(const std::string& powerUpType);
    Routine PowerUpCoroutine(std::string powerUpType);
    // The live record, or null in a scene without a game manager.
    GameData* record() const;

    std::string activeName_;
    float endsAt_ = 0.0f;
};

}  // namespace dg
