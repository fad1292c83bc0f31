#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace dg {

class GameObject;

// An extra gun in some levels' scenery that needs no input: it turns towards the closest
// enemy in range and fires tracers at its own rate. It costs nothing and raises no events,
// but shoots with the player's current accuracy and bullet speed, so upgrades and power-ups
// improve it too.
class Turret : public Behaviour<Turret> {
  public:
    static constexpr float TurnSpeed = 5.0f;

    void Awake() override;
    void Update() override;

    void FindClosestEnemy();
    void LookAtTarget();
    void Shoot();
    // Plays or stops the first particle system on the turret or below it.
    void ToggleIsShooting(bool newState);

    float detectionRange = 10.0f;
    float fireRate = 0.2f;  // seconds between two shots
    int32_t enemyLayer = 0;
    // The muzzle point, a child that turns with the turret; found by name when a copy of a
    // template is created.
    Ref<GameObject> firePoint;
    Ref<GameObject> currentTarget;
    float nextFireTime = 0.0f;
    std::string actualBulletTag;
    int ammoSpent = 0;
    Ref<GameObject> muzzle;

    // The name of the child that serves as fire point in the templates.
    static constexpr const char* FirePointName = "Fire Point";

  private:
    // The turret's own delayed release, so its bullets' deactivations end with the turret.
    Routine DisableAfterDuration(Ref<GameObject> obj, float duration);

    std::vector<Collider*> found_;  // reused by every search
};

}  // namespace dg
