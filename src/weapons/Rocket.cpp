#include "weapons/Rocket.h"

#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "level/Barrel.h"
#include "level/EffectsManager.h"
#include "level/Enemy.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/Vibration.h"

namespace dg {

void Rocket::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Bullet")) {
        Explode();
    }
}

void Rocket::Explode() {
    World& w = world();
    const Vector3 position = transform().position();
    if (EffectsManager* effects = w.Instance<EffectsManager>()) {
        try {
            effects->SpawnEffect("Rocket Explosion", position + Vector3::up() * EffectHeight,
                                 transform().rotation());
        } catch (const EffectPoolExhausted& ex) {
            // Every explosion is still playing: this blast does not happen and the rocket
            // flies on to its next contact or its timer.
            w.log.Error(ex.what());
            return;
        }
    }
    GameEventManager::Of(w).OnPlaySound.Raise("RocketExplosion");
    Vibration::Of(w).Vibrate();

    const GameManager* gm = w.Instance<GameManager>();
    if (gm) {
        const GameData& data = gm->gameData;
        w.Subsystem<PhysicsWorld>().OverlapSphere(
            position, static_cast<float>(data.rocketExplosionRadius), found_);
        // A kill can end the level and tear the scene down inside this loop.
        std::vector<Ref<Collider>> hits(found_.begin(), found_.end());
        for (const Ref<Collider>& hit : hits) {
            Collider* collider = hit.get();
            if (!collider) {
                continue;
            }
            GameObject& target = collider->gameObject();
            if (auto* enemy = target.GetComponent<Enemy>()) {
                enemy->TakeDamage(data.rocketExplosionDamage);
            }
            // A barrel has more than one volume; once collected it is gone and pays no more.
            auto* barrel = target.GetComponent<Barrel>();
            if (barrel && target.activeInHierarchy()) {
                barrel->Collect();
            }
        }
    }
    gameObject().SetActive(false);
}

}  // namespace dg
