#pragma once

#include <string>
#include <vector>

#include "level/EnemyData.h"
#include "level/RouteWalking.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/math/Color.h"

namespace dg {

class Animator;
class GameObject;
class MeshRenderer;
class Slider;

// The behaviour of every dinosaur's body: walks the level's route with a random offset,
// takes damage from bullets and blasts, dies paying out through the hub, or escapes at the
// final point as a fugitive.
class Enemy : public Behaviour<Enemy> {
  public:
    static constexpr float FlashSeconds = 0.2f;
    static constexpr float DelayedDeathSeconds = 3.0f;

    // Kinds whose bodies flash red when a bullet hits them.
    static bool FlashesOnBulletHit(int enemyId) { return enemyId >= 2 && enemyId <= 8; }
    // Kinds that burst at once when they die; the others play a death animation first.
    static bool DiesAtOnce(int enemyId) { return enemyId <= 12 || enemyId == 15; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    void Initialize(const EnemyDataNewer& data, float speedMultiplier);
    void InitializeRoute(Waypoints levelWaypoints);
    // 0 is a bullet hit, worth the player's ammunition damage; anything else is subtracted
    // as it is.
    void TakeDamage(int damagePoint);
    void Die();
    void Escape();

    // What the frame's walk, the hits and the play feedback read of every dinosaur first,
    // so that a crowd's bodies are fetched in as few pieces as may be.
    int id = 0;
    int health = 0;
    bool isDead = false;
    float speed = 4.0f;
    int currentWaypointIndex = 0;
    int walkDifferentAmount = 8;
    int rL = 0;
    Vector3 targetPosition;
    Waypoints waypoints;

  private:
    // Read with the fields above: the walk's turn every frame, the finish and the bar on every
    // hit. Behind the rest of the fields they were two lines more of each body to fetch.
    TurnMemo turn_;
    bool escaped_ = false;
    Ref<Slider> healthSlider_;
    // The bar slider's object, kept beside it: a hit asks whether the bar shows, and reached
    // through the slider that was one more fetch from memory in a row for every hit.
    GameObject* healthBar_ = nullptr;
    // Where the bar's flags lie, kept as an address: a hit asks memory for them before it
    // knows whether the bar still lives, and must not reach them through a dead object.
    const void* healthBarFlags_ = nullptr;

  public:
    int scorePoint = 0;
    float runningSpeed = 1.0f;
    float moneyMultiplier = 0.0f;
    std::string explosionName;
    Color originalColor;

    Slider* healthSlider() const { return healthSlider_.get(); }
    MeshRenderer* enemyRenderer() const { return enemyRenderer_.get(); }
    Animator* animator() const { return animator_.get(); }

  private:
    // Asks memory ahead for what a hit reads of the bar. Inline, as the compiler drops a call
    // that only prefetches.
    [[gnu::always_inline]] inline void PrefetchHealthBar() const;
    // Turns the body red until the hit's flash is over. Hits during a flash join the one
    // running routine instead of each starting their own; the body still turns back at the
    // end of each hit's flash, as if every hit ran its own.
    void FlashRed();
    Routine RedFlash();
    Routine DelayedDeath();
    // Plays the death effect; a full effect pool is shrugged off.
    void PlayExplosion();
    RouteState route() {
        return {currentWaypointIndex, targetPosition, rL, walkDifferentAmount, turn_};
    }

    // Parts of this body, found when it is created (the bar's slider with the fields above).
    Ref<MeshRenderer> enemyRenderer_;
    Ref<Animator> animator_;
    // When the flashes of the hits taken so far end, oldest first, while the routine runs.
    struct Flashes {
        Flashes() = default;
        // A copy runs no routine of its own yet.
        Flashes(const Flashes& /*other*/) {}
        Flashes& operator=(const Flashes&) = delete;
        std::vector<double> ends;
        bool running = false;
    };
    // Held by the running flash: once it ends or is stopped (the body hidden or gone), the
    // next hit starts afresh.
    struct FlashRunning {
        explicit FlashRunning(Flashes& f) : flashes(f) { flashes.running = true; }
        ~FlashRunning() {
            flashes.running = false;
            flashes.ends.clear();
        }
        FlashRunning(const FlashRunning&) = delete;
        FlashRunning& operator=(const FlashRunning&) = delete;
        Flashes& flashes;
    };
    Flashes flashes_;
};

}  // namespace dg
