/*
 * Spawns bullets while isShooting is set and rockets on request, with nextFireTime gating both.
 * ToggleIsShooting sets just the flag and the visuals; Update then calls Shoot each frame, which
 * returns early until the cooldown is over. Costs are not written to the record here but raised as
 * hub events, and a launched projectile gets a routine that disables it when its life ends.
 */
#include "weapons/MachineGun.h"

#include "core/GameData.h"
#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "level/ObjectPooler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "weapons/BulletShot.h"

namespace dg {

void MachineGun::Awake() {
    // Without this, a fire control still held at the level's end would keep the gun firing.
    GameEventManager::Of(world()).OnLevelEnd.Subscribe(*this, [this] { StopShooting(); });
}

void MachineGun::OnEnable() {
    animator = GetComponent<Animator>();
}

void MachineGun::Update() {
    if (isShooting) {
        Shoot();
    }
}

GameData* MachineGun::record() const {
    GameManager* gm = world().Instance<GameManager>();
    return gm ? &gm->gameData : nullptr;
}

const GameObject& MachineGun::muzzlePoint() const {
    const GameObject* point = firePoint.get();
    // With no fire point set, projectiles leave from the gun object itself.
    return point ? *point : gameObject();
}

void MachineGun::ToggleIsShooting(bool newState) {
    isShooting = newState;
    if (Animator* a = animator.get()) {
        a->SetBool("StartFire", newState);
    }
    if (auto* flash = gameObject().GetComponentInChildren<ParticleSystem>()) {
        if (newState) {
            flash->Play();
        } else {
            flash->Stop();
        }
    }
}

void MachineGun::Shoot() {
    World& w = world();
    // At most one bullet per frame: a rate above the frame rate is capped by it.
    if (w.time.time < nextFireTime) {
        return;
    }
    GameData* data = record();
    if (!data) {
        return;
    }
    auto& hub = GameEventManager::Of(w);
    hub.OnPlayFireSound.Raise();
    ammoSpent += 1;
    actualBulletTag = "Bullet";
    // The counter has already been raised, so bullets 10, 20 and 30 match and the first does not.
    if (ammoSpent % ShotsPerCharge == 0) {
        hub.OnAmmoChanged.Raise(ChargeAmount, 1.0f, EntityChangeType::Spend);
        actualBulletTag = "Tracer Bullet";
    }
    // Counted from this frame, so late frames stretch the interval instead of owing shots.
    nextFireTime = w.time.time + data->fireRate;
    if (GameObject* bullet = bullet_shot::Fire(w, actualBulletTag, muzzlePoint(), *data)) {
        StartRoutine(ObjectPooler::DisableAfterDuration(bullet, bullet_shot::LifeSeconds));
    }
}

void MachineGun::LaunchRocket() {
    World& w = world();
    GameData* data = record();
    if (!data) {
        return;
    }
    if (data->rocketCount <= 0) {
        w.log.Info("No rockets left!");
        return;
    }
    // The wait may come from a bullet: with fireRate 0.1, a rocket asked for 0.05 after a shot is
    // dropped, not queued.
    if (w.time.time < nextFireTime) {
        return;
    }
    auto& hub = GameEventManager::Of(w);
    hub.OnRocketChanged.Raise(-1, EntityChangeType::Spend);
    hub.OnPlaySound.Raise("RocketLaunch");
    ObjectPooler* pooler = w.Instance<ObjectPooler>();
    const Transform& point = muzzlePoint().transform;
    GameObject* rocket =
        pooler ? pooler->SpawnFromPool("Rocket", point.position(), point.rotation()) : nullptr;
    if (!rocket) {
        return;
    }
    if (auto* body = rocket->GetComponent<Rigidbody>()) {
        body->AddForce(point.forward() * static_cast<float>(data->rocketSpeed), ForceMode::Impulse);
    }
    // This holds back bullets too: a rocket launched at time 5 blocks the gun until 6.
    nextFireTime = w.time.time + RocketCooldownSeconds;
    StartRoutine(ObjectPooler::DisableAfterDuration(rocket, RocketLifeSeconds));
}

}  // namespace dg
