/*
 * Recomputes the projectiles' hit boxes and the explosion's scale whenever the hub raises
 * ColliderUpdate or OnGameReset. Both handlers read the record through the GameManager at call
 * time and keep no state, so running them twice gives the same sizes. Without a manager they leave
 * the templates as they are.
 */
#include "weapons/ColliderUpdate.h"

#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BoxCollider.h"

namespace dg {

int ColliderUpdate::BoxLength(int speed) {
    // Speed 250 gives 12; 50 gives 2, raised to 4; 500 gives 25, cut to 20.
    return Mathf::Clamp(speed / SpeedPerUnitOfLength, MinLength, MaxLength);
}

void ColliderUpdate::Awake() {
    auto& hub = GameEventManager::Of(world());
    hub.ColliderUpdate.Subscribe(*this, [this] { UpdateBoxColliders(); });
    hub.ColliderUpdate.Subscribe(*this, [this] { UpdateExplosionSize(); });
    hub.OnGameReset.Subscribe(*this, [this] { UpdateBoxColliders(); });
    hub.OnGameReset.Subscribe(*this, [this] { UpdateExplosionSize(); });
}

void ColliderUpdate::UpdateBoxColliders() {
    const GameManager* gm = world().Instance<GameManager>();
    if (!gm) {
        return;
    }
    const auto width = static_cast<float>(BoxWidth);
    const auto bulletLength = static_cast<float>(BoxLength(gm->gameData.bulletSpeed));
    for (const Ref<GameObject>& prefab : bulletPrefabs) {
        if (GameObject* bullet = prefab.get()) {
            if (auto* box = bullet->GetComponent<BoxCollider>()) {
                // The length goes on y here and on z for the rocket, matching each one's flight
                // axis.
                box->size = {width, bulletLength, width};
            }
        }
    }
    if (GameObject* rocket = rocketPrefab.get()) {
        if (auto* box = rocket->GetComponent<BoxCollider>()) {
            box->size = {width, width, static_cast<float>(BoxLength(gm->gameData.rocketSpeed))};
        }
    }
}

void ColliderUpdate::UpdateExplosionSize() {
    const GameManager* gm = world().Instance<GameManager>();
    GameObject* explosion = rocketExplosion.get();
    if (!gm || !explosion) {
        return;
    }
    // Radius 10 is scale 1 and 25 is 2.5; dividing as floats keeps the fraction.
    const float scale = static_cast<float>(gm->gameData.rocketExplosionRadius) / 10.0f;
    explosion->transform.localScale = Vector3::one() * scale;
}

}  // namespace dg
