#include "weapons/Bullet.h"

#include "level/EffectsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"

namespace dg {

void Bullet::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Bullet")) {
        return;
    }
    EffectsManager* effects = world().Instance<EffectsManager>();
    if (!effects) {
        return;
    }
    try {
        effects->SpawnEffect("Bullet Dirt", transform().position(), Quaternion::identity());
    } catch (const EffectPoolExhausted&) {
        world().log.Info("Too many bullets");
    }
}

}  // namespace dg
