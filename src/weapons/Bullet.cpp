#include "weapons/Bullet.h"

#include "level/EffectsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"

namespace dg {
namespace {

constexpr const char* kDirt = "Bullet Dirt";

// A burst of hits finds every dirt effect still playing, and a throw per hit would cost more
// than the rest of the contact. A configured pool with nothing idle is full; only then is the
// answer known without asking the pool.
bool DirtIsAllPlaying(const EffectsManager& effects) {
    if (effects.IdleCount(kDirt) != 0) {
        return false;
    }
    for (const EffectsManager::EffectPool& pool : effects.effectPools) {
        if (pool.effectName == kDirt) {
            return true;
        }
    }
    return false;
}

}  // namespace

void Bullet::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Bullet")) {
        return;
    }
    EffectsManager* effects = world().Instance<EffectsManager>();
    if (!effects) {
        return;
    }
    if (DirtIsAllPlaying(*effects)) {
        world().log.Info("Too many bullets");
        return;
    }
    try {
        effects->SpawnEffect(kDirt, transform().position(), Quaternion::identity());
    } catch (const EffectPoolExhausted&) {
        world().log.Info("Too many bullets");
    }
}

}  // namespace dg
