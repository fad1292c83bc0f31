#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector3.h"

namespace dg {

class Animator;
class Button;
class GameData;
class GameObject;
class ParticleSystem;

// The player's machine gun with its rocket launcher. Bullets fly while the fire control is
// held, one rocket per press of the rocket control; both come from the object pools and share
// one cooldown. Ammunition is charged to the record in blocks of ten, on every tenth bullet,
// which is a tracer.
class MachineGun : public Behaviour<MachineGun> {
  public:
    static constexpr int ShotsPerCharge = 10;
    static constexpr int ChargeAmount = -10;
    static constexpr float RocketCooldownSeconds = 1.0f;
    static constexpr float RocketLifeSeconds = 8.0f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // The fire control: true while held, false when released.
    void ToggleIsShooting(bool newState);
    void StopShooting() { ToggleIsShooting(false); }
    // One bullet, if the cooldown allows.
    void Shoot();
    // The rocket control.
    void LaunchRocket();

    Ref<GameObject> rocketPrefab;  // rockets come from the "Rocket" pool
    std::string actualBulletTag;
    // Projectiles start at its position and fly along its forward axis.
    Ref<GameObject> firePoint;
    Ref<GameObject> muzzle;
    // Game time of the next bullet or rocket.
    float nextFireTime = 0.0f;
    // Bullets fired since the gun was created; the place in the block of ten carries over
    // from level to level.
    int ammoSpent = 0;
    bool isShooting = false;
    Ref<GameObject> gunTransform;
    Ref<Animator> animator;
    Ref<ParticleSystem> fireEffect;
    Vector3 settingValue;
    Vector3 muzzleFlashPosition{-0.1f, 0.0f, 0.1f};
    Ref<Button> shootButton;
    Ref<Button> rocketButton;

  private:
    GameData* record() const;
    const GameObject& muzzlePoint() const;
};

}  // namespace dg
