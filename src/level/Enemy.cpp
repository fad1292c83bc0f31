#include "level/Enemy.h"

#include <algorithm>

#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "level/EffectsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/text/FloatText.h"
#include "platform/ui/Slider.h"

namespace dg {

void Enemy::Awake() {
    Slider* slider = gameObject().GetComponentInChildren<Slider>(true);
    healthSlider_ = slider;
    healthBar_ = slider ? &slider->gameObject() : nullptr;
    healthBarFlags_ = healthBar_ ? healthBar_->flagsAddress() : nullptr;
}

void Enemy::Start() {
    MeshRenderer* renderer = gameObject().GetComponentInChildren<MeshRenderer>(true);
    if (!renderer) {
        world().log.Error("No Renderer found on " + gameObject().name);
        return;
    }
    enemyRenderer_ = renderer;
    // A private material, so that one enemy's flash never tints another.
    originalColor = renderer->material().color;
}

void Enemy::Initialize(const EnemyDataNewer& data, float speedMultiplier) {
    id = data.enemyId;
    health = data.health;
    // The score is the full starting health, kept apart because health itself shrinks with each
    // hit.
    scorePoint = data.health;
    speed = data.speed * speedMultiplier;
    moneyMultiplier = data.moneyMultiplier;
    transform().localScale = Vector3::one() * data.size;
    world().log.Info("id: " + std::to_string(data.enemyId) +
                     ", speed: " + text::ShortestFloat(data.runSpeedMultiplier));
    runningSpeed = data.runSpeedMultiplier;
    if (!animator_) {
        animator_ = gameObject().GetComponentInChildren<Animator>(true);
    }
    if (Animator* a = animator_.get()) {
        a->SetFloat("RunSpeed", runningSpeed);
    }
    if (Slider* slider = healthSlider_.get()) {
        slider->SetMaxValue(static_cast<float>(health));
        slider->SetValue(static_cast<float>(health));
        // The health bar stays hidden until the first hit; TakeDamage shows it.
        slider->gameObject().SetActive(false);
    }
}

void Enemy::InitializeRoute(Waypoints levelWaypoints) {
    waypoints = std::move(levelWaypoints);
    if (waypoints) {
        BeginRoute(*waypoints, route(), world().random);
    }
}

void Enemy::Update() {
    // Still runs during a delayed death; Die only sets the speed passed on here to 0.
    if (waypoints) {
        WalkRoute(transform(), *waypoints, route(), speed, world().time.deltaTime, world());
    }
}

inline void Enemy::PrefetchHealthBar() const {
    if (!healthBarFlags_) {
        return;
    }
    // Addresses only: the bar may be gone, which the hit finds out as before.
    __builtin_prefetch(healthBarFlags_);
    constexpr size_t kLine = 64;
    const auto* slider = static_cast<const char*>(healthSlider_.address());
    for (size_t at = 0; at < sizeof(Slider); at += kLine) {
        __builtin_prefetch(slider + at);
    }
}

void Enemy::OnTriggerEnter(Collider& other) {
    // What a hit reads of this body's bar is asked for first, beside the other party's tag,
    // and arrives while the bullet is switched off, which walks its parts one fetch from
    // memory after another.
    PrefetchHealthBar();
    GameObject& o = other.gameObject();
    if (o.CompareTag("Bullet")) {
        o.SetActive(false);
        TakeDamage(0);
    }
    if (o.CompareTag("Finish")) {
        Escape();
    }
}

void Enemy::TakeDamage(int damagePoint) {
    // Gone through the finish in this physics step: a fugitive is never also a kill.
    if (escaped_) {
        return;
    }
    Slider* slider = healthSlider_.get();
    if (slider && !healthBar_->activeSelf()) {
        healthBar_->SetActive(true);
    }
    if (damagePoint != 0) {
        health -= damagePoint;
    } else {
        const GameManager* gm = world().Instance<GameManager>();
        health -= gm ? gm->gameData.ammoDamage : 0;
        if (FlashesOnBulletHit(id)) {
            FlashRed();
        }
    }
    if (slider) {
        slider->SetValue(static_cast<float>(health));
    }
    if (health <= 0 && !isDead) {
        isDead = true;
        Die();
    }
}

void Enemy::FlashRed() {
    if (!flashes_.running) {
        StartRoutine(RedFlash());
        return;
    }
    // Where the wait for this flash would end had it a routine of its own.
    flashes_.ends.push_back(world().time.timeExact + static_cast<double>(FlashSeconds));
    if (MeshRenderer* renderer = enemyRenderer_.get()) {
        renderer->material().color = Color::red();
    }
}

Routine Enemy::RedFlash() {
    const FlashRunning running(flashes_);
    if (MeshRenderer* renderer = enemyRenderer_.get()) {
        renderer->material().color = Color::red();
    }
    co_await Wait(FlashSeconds);
    for (;;) {
        if (MeshRenderer* renderer = enemyRenderer_.get()) {
            renderer->material().color = originalColor;
        }
        // Flashes due by now would have ended in this same frame's round of routines.
        const double now = world().time.timeExact;
        const auto due =
            std::find_if(flashes_.ends.begin(), flashes_.ends.end(),
                         [now](double end) { return now < end - RoutineScheduler::kWakeSlack; });
        flashes_.ends.erase(flashes_.ends.begin(), due);
        if (flashes_.ends.empty()) {
            co_return;
        }
        const double end = flashes_.ends.front();
        flashes_.ends.erase(flashes_.ends.begin());
        co_await Wait(end - now);
    }
}

void Enemy::PlayExplosion() {
    EffectsManager* effects = world().Instance<EffectsManager>();
    if (!effects) {
        return;
    }
    try {
        effects->SpawnEffect(explosionName, transform().position(), Quaternion::identity());
    } catch (const EffectPoolExhausted&) {
        world().log.Info("Too crowded");
    }
}

void Enemy::Die() {
    // The hub's handlers may end the level before this returns.
    GameEventManager::Of(world()).OnEnemyDied(moneyMultiplier, id, scorePoint);
    speed = 0.0f;
    // Ids up to 12 and id 15 go at once; 13, 14 and those from 16 up animate for 3 seconds first.
    if (DiesAtOnce(id)) {
        PlayExplosion();
        world().Destroy(gameObject());
        return;
    }
    if (Animator* a = animator_.get()) {
        a->SetBool("isWalking", false);
        a->SetBool("isDead", true);
    }
    StartRoutine(DelayedDeath());
}

Routine Enemy::DelayedDeath() {
    co_await Wait(DelayedDeathSeconds);
    PlayExplosion();
    world().Destroy(gameObject());
}

void Enemy::Escape() {
    // A body waiting out its death, or killed in the step it reached the finish, was counted
    // as a kill: it must not be counted again as a fugitive with its negative health.
    if (isDead || escaped_) {
        return;
    }
    escaped_ = true;
    auto& hub = GameEventManager::Of(world());
    hub.OnFugitiveUpdated.Raise(health);
    hub.OnPlaySound.Raise("Fugitive");
    world().Destroy(gameObject());
}

}  // namespace dg
