#include "weapons/Turret.h"

#include "core/GameManager.h"
#include "level/Enemy.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ParticleSystem.h"
#include "weapons/BulletShot.h"

namespace dg {

void Turret::Awake() {
    // A copy made from a template must not aim with the template's muzzle.
    const GameObject* point = firePoint.get();
    // A missing point is looked up by name as well; one of the same kind as the turret is kept.
    if (!point || point->isTemplate() != gameObject().isTemplate()) {
        firePoint = gameObject().FindDescendant(FirePointName);
    }
}

void Turret::Update() {
    FindClosestEnemy();
    if (!currentTarget) {
        return;
    }
    LookAtTarget();
    const float now = world().time.time;
    if (now >= nextFireTime) {
        Shoot();
        // At time 10 with fireRate 0.5, the next shot is due at 10.5.
        nextFireTime = now + fireRate;
    }
}

void Turret::FindClosestEnemy() {
    const Vector3 position = transform().position();
    world().Subsystem<PhysicsWorld>().OverlapSphere(position, detectionRange, found_, enemyLayer);
    GameObject* closest = nullptr;
    float closestDistance = 0.0f;
    for (Collider* volume : found_) {
        GameObject& candidate = volume->gameObject();
        // A dinosaur waiting out its death is still in the field, but no longer a threat.
        if (const Enemy* enemy = candidate.GetComponentInParent<Enemy>(); enemy && enemy->isDead) {
            continue;
        }
        const float d = Vector3::Distance(position, candidate.transform.position());
        // Ties keep the volume the query returned first.
        if (!closest || d < closestDistance) {
            closest = &candidate;
            closestDistance = d;
        }
    }
    // A body that only reaches into the sphere with its volume is found but not taken.
    currentTarget = closest && closestDistance <= detectionRange ? closest : nullptr;
}

void Turret::LookAtTarget() {
    const GameObject* target = currentTarget.get();
    if (!target) {
        return;
    }
    Transform& t = transform();
    const Quaternion wanted =
        Quaternion::LookRotation(target->transform.position() - t.position(), Vector3::up());
    // Each frame covers a share of the remaining angle, so the turn slows as it nears the target;
    // the clamp keeps a long frame from overshooting.
    t.SetRotation(Quaternion::Slerp(t.rotation(), wanted,
                                    Mathf::Clamp01(world().time.deltaTime * TurnSpeed)));
}

void Turret::Shoot() {
    ammoSpent += 1;
    actualBulletTag = "Tracer Bullet";
    const GameManager* gm = world().Instance<GameManager>();
    if (!gm) {
        return;
    }
    const GameObject* point = firePoint.get();
    GameObject* bullet =
        bullet_shot::Fire(world(), actualBulletTag, point ? *point : gameObject(), gm->gameData);
    if (bullet) {
        StartRoutine(DisableAfterDuration(bullet, bullet_shot::LifeSeconds));
    }
}

Routine Turret::DisableAfterDuration(Ref<GameObject> obj, float duration) {
    co_await Wait(duration);
    // The object may have been destroyed during the wait.
    if (GameObject* o = obj.get()) {
        o->SetActive(false);
    }
}

void Turret::ToggleIsShooting(bool newState) {
    // Only the particles follow this switch; firing depends on the target and the cooldown.
    if (auto* particles = gameObject().GetComponentInChildren<ParticleSystem>()) {
        if (newState) {
            particles->Play();
        } else {
            particles->Stop();
        }
    }
}

}  // namespace dg
