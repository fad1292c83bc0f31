/*
 * Draws a reward when the barrel is enabled and pays it out through the game's event hub when a
 * bullet hits or Collect is called directly. Reaching the finish removes the barrel unpaid. Both
 * ends deactivate the object instead of destroying it, so it can be enabled again with a fresh
 * reward.
 */
#include "level/Barrel.h"

#include "core/GameEventManager.h"
#include "level/EffectsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Vibration.h"

namespace dg {

void Barrel::Start() {
    // Only the first drop is pushed; later drops start at rest and fall by gravity alone.
    rb_ = GetComponent<Rigidbody>();
    if (Rigidbody* body = rb_.get()) {
        body->AddForce(Vector3::down() * InitialPush, ForceMode::Impulse);
    }
}

void Barrel::OnEnable() {
    // The draw must stay within 0 to 3: it is cast straight to RewardType, and below it indexes
    // the four power-up names.
    rewardType = static_cast<RewardType>(world().random.Range(0, 4));
    if (rewardType == RewardType::PowerUp) {
        // For other rewards the name from an earlier draw may remain; Collect reads it only for
        // PowerUp.
        powerUpType = PowerUpNames[static_cast<size_t>(world().random.Range(0, 4))];
    }
}

void Barrel::OnTriggerEnter(Collider& other) {
    const GameObject& o = other.gameObject();
    if (o.CompareTag("Bullet")) {
        Collect();
        // Vibration belongs to the bullet hit, so a direct call to Collect gives none.
        Vibration::Of(world()).Vibrate();
    }
    if (o.CompareTag("Finish")) {
        gameObject().SetActive(false);
    }
}

void Barrel::Collect() {
    auto& hub = GameEventManager::Of(world());
    const Vector3 position = transform().position();
    // Gold and ammo send 0 with a multiplier, while rockets send a plain count. A power-up raises
    // no OnBonusCollect, and its message stays for 7 seconds instead of 2.
    switch (rewardType) {
        case RewardType::Gold:
            hub.TempScreenTextMessage.Raise("Wow Gold", MessageSeconds);
            hub.OnGoldChanged.Raise(0, GoldMultiplier, EntityChangeType::Barrel);
            hub.OnPlaySound.Raise("GoldEarn");
            hub.OnBonusCollect.Raise(1, position);
            break;
        case RewardType::Ammo:
            hub.TempScreenTextMessage.Raise("Oh Yeah Ammo", MessageSeconds);
            hub.OnAmmoChanged.Raise(0, static_cast<float>(ammoMultiplier),
                                    EntityChangeType::Barrel);
            hub.OnPlaySound.Raise("AmmoEarn");
            hub.OnBonusCollect.Raise(2, position);
            break;
        case RewardType::Rockets:
            hub.TempScreenTextMessage.Raise("Wow Rocket!", MessageSeconds);
            hub.OnRocketChanged.Raise(rocketAmount, EntityChangeType::Barrel);
            hub.OnPlaySound.Raise("RocketEarn");
            hub.OnBonusCollect.Raise(3, position);
            break;
        case RewardType::PowerUp:
            hub.TempScreenTextMessage.Raise(powerUpType, PowerUpMessageSeconds);
            hub.OnPowerUpActivated.Raise(powerUpType);
            hub.OnPlaySound.Raise("Powerup");
            break;
    }
    if (EffectsManager* effects = world().Instance<EffectsManager>()) {
        try {
            effects->SpawnEffect("Barrel Explosion", position, transform().rotation());
        } catch (const EffectPoolExhausted&) {
            // The reward is paid already; the barrel must still go.
        }
    }
    gameObject().SetActive(false);
}

}  // namespace dg
