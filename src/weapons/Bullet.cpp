#include "weapons/Bullet.h"

#include <string>
#include <string_view>

#include "level/EffectsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"

namespace dg {
namespace {

constexpr std::string_view kDirt = "Bullet Dirt";

bool DirtIsConfigured(const EffectsManager& effects) {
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
    // A burst of hits finds every dirt effect still playing: asked once, without a throw or
    // a second look-up, as that is most hits of a crowd. A configured pool not yet filled (or
    // emptied at the level's end) counts as full, not unknown.
    switch (effects->TrySpawnEffect(kDirt, transform().position(), Quaternion::identity())) {
        case EffectsManager::Spawn::Played:
            return;
        case EffectsManager::Spawn::AllPlaying:
            world().log.Info("Too many bullets");
            return;
        case EffectsManager::Spawn::Unknown:
            if (DirtIsConfigured(*effects)) {
                world().log.Info("Too many bullets");
            } else {
                effects->SpawnEffect(std::string(kDirt), transform().position(),
                                     Quaternion::identity());
            }
            return;
    }
}

}  // namespace dg
