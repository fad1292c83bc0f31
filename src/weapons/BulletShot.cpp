/*
 * Takes a bullet from the named pool at the muzzle and pushes it off along a randomly spread
 * direction. If no pooler or bullet is to be had, the shot ends with null before any random number
 * is drawn.
 */
#include "weapons/BulletShot.h"

#include "core/GameData.h"
#include "level/ObjectPooler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Rigidbody.h"

namespace dg::bullet_shot {

GameObject* Fire(World& world, const std::string& tag, const GameObject& firePoint,
                 const GameData& record) {
    ObjectPooler* pooler = world.Instance<ObjectPooler>();
    if (!pooler) {
        return nullptr;
    }
    const Transform& muzzle = firePoint.transform;
    // The pitch stands on the right, so it turns about the muzzle's own x axis whichever way the
    // gun points.
    const Quaternion rotation = muzzle.rotation() * Quaternion::Euler(PitchToFlightAxis, 0, 0);
    GameObject* bullet = pooler->SpawnFromPool(tag, muzzle.position(), rotation);
    if (!bullet) {
        return nullptr;
    }
    // A cube around the tip of the forward vector, not a cone; drawn x, y, z in that order.
    const float s = record.accuracySpread;
    Vector3 direction = muzzle.forward();
    direction.x += world.random.Range(-s, s);
    direction.y += world.random.Range(-s, s);
    direction.z += world.random.Range(-s, s);
    // The offsets change the length too; without this a spread shot would get a different impulse.
    direction = direction.normalized();
    if (auto* body = bullet->GetComponent<Rigidbody>()) {
        body->AddForce(direction * static_cast<float>(record.bulletSpeed), ForceMode::Impulse);
    }
    return bullet;
}

}  // namespace dg::bullet_shot
