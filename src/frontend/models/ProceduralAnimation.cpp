/*
 * Turns an animator's parameters and triggers into a Pose computed from formulas. BeginFrame sets
 * the frame number and time step, then Evaluate finds the animator's playback record, advances its
 * timers and fills the pose for the named controller. Records live in a shared slot table, and
 * each animator remembers its slot; Prune hands back slots that have gone unused. Timers such as
 * the death and collect times are negative until their event starts them.
 */
#include "frontend/models/ProceduralAnimation.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/render/Animator.h"

namespace dg::render {
namespace {

constexpr float kTwoPi = 6.2831853f;
// One stride per second at run speed 1 reads as a brisk walk for a one-unit dinosaur.
constexpr float kStrideRadiansPerSecond = 7.0f;
constexpr float kWalkSwing = 0.55f;
constexpr float kGunSpinRadiansPerSecond = 30.0f;

// Smoothstep: flat at both ends, so motion starts and stops gently. A quarter of the way in gives
// 0.156, and input past 1 stays at 1.
float Ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Closes a share of the gap each call. Clamping the share to 1 means a long frame lands on the
// target instead of overshooting: rate 8 with dt 0.2 gives 1.6, taken as 1.
float Approach(float value, float target, float rate, float dt) {
    return value + (target - value) * std::clamp(rate * dt, 0.0f, 1.0f);
}

}  // namespace

// Call once per frame before any Evaluate. A second call in between would look like a missed frame
// to StateOf and restart the animations.
void ProceduralAnimation::BeginFrame(float dt) {
    ++frame_;
    dt_ = dt;
}

ProceduralAnimation::State& ProceduralAnimation::StateOf(const GameObject& object,
                                                         Animator& animator) {
    // Slots are stored plus one, so 0 means none. The owner check rejects a slot that has since
    // been freed or given to another animator.
    const uint32_t slot = animator.playbackSlot;
    bool fresh = false;
    if (slot == 0 || slot > states_.size() || states_[slot - 1].owner != &animator) {
        uint32_t index = 0;
        if (free_.empty()) {
            index = static_cast<uint32_t>(states_.size());
            states_.emplace_back();
        } else {
            index = free_.back();
            free_.pop_back();
        }
        animator.playbackSlot = index + 1;
        fresh = true;
    }
    State& s = states_[animator.playbackSlot - 1];
    // A new animator, or a pooled one back after a frame away, starts afresh.
    if (fresh || s.lastFrame + 1 < frame_) {
        s = State{};
        s.owner = &animator;
        // The object's address gives a seed from 0 up to 0.999, so that a group doesn't walk in
        // step.
        s.seed = static_cast<float>(std::hash<const void*>{}(&object) % 1000) / 1000.0f;
        s.walkPhase = s.seed * kTwoPi;
    }
    s.lastFrame = frame_;
    return s;
}

void ProceduralAnimation::AnimateDinosaur(State& s, Animator& animator, float dt, Pose& pose) {
    float run = animator.GetFloat("RunSpeed");
    if (run <= 0.0f) {
        run = 1.0f;
    }
    const bool dead = animator.GetBool("isDead");
    const bool walking = animator.GetBool("isWalking") && !dead;
    // The phase keeps running while standing; fading the swing amount is what brings the legs to
    // rest.
    s.walkAmount = Approach(s.walkAmount, walking ? kWalkSwing : 0.0f, 8.0f, dt);
    s.walkPhase = std::fmod(s.walkPhase + dt * kStrideRadiansPerSecond * run, kTwoPi);
    // The first dead frame starts at exactly 0, so the fall begins upright. Clearing isDead
    // rewinds it.
    if (dead && s.deathTime < 0.0f) {
        s.deathTime = 0.0f;
    } else if (dead) {
        s.deathTime += dt;
    } else {
        s.deathTime = -1.0f;
    }
    pose.walkPhase = s.walkPhase;
    pose.walkAmount = s.walkAmount;
    // Bob with the stride.
    const float bob = std::fabs(std::sin(s.walkPhase)) * 0.05f * (s.walkAmount / kWalkSwing);
    Vector3 offset{0.0f, bob, 0.0f};
    Quaternion turn = Quaternion::identity();
    if (s.deathTime >= 0.0f) {
        const float fall = Ease(s.deathTime / kDeathSeconds);
        turn = Quaternion::Euler(0.0f, 0.0f, 90.0f * fall);
        offset = {0.0f, 0.3f * fall, 0.0f};
        // The body lies still for 1.2 seconds after the fall, then sinks 0.8 units a second.
        if (s.deathTime > kDeathSeconds + 1.2f) {
            offset.y -= (s.deathTime - kDeathSeconds - 1.2f) * 0.8f;  // sinks away
        }
    }
    pose.offset = offset;
    pose.turn = turn;
}

Pose ProceduralAnimation::Evaluate(const GameObject& object, Animator& animator,
                                   std::string_view controller) {
    State& s = StateOf(object, animator);
    // The animator's speed scales every timer here, so 0 freezes the pose.
    const float dt = dt_ * animator.speed;
    s.clock += dt;
    Pose pose;

    if (controller == "dinosaur") {
        AnimateDinosaur(s, animator, dt, pose);
    } else if (controller == "barrel") {
        if (animator.ConsumeTrigger("Spawn")) {
            s.shrinkTime = 0.0f;
        } else if (s.shrinkTime >= 0.0f) {
            s.shrinkTime += dt;
        }
        const float scale = s.shrinkTime < 0.0f ? 1.0f : 1.0f - Ease(s.shrinkTime / kShrinkSeconds);
        pose.visible = scale > 0.001f;
        pose.scale = Vector3::one() * std::max(scale, 0.001f);
    } else if (controller == "pickup") {
        if (animator.ConsumeTrigger("GoldCollect") || animator.ConsumeTrigger("BulletCollect")) {
            s.collectTime = 0.0f;
        } else if (s.collectTime >= 0.0f) {
            s.collectTime += dt;
        }
        float rise = 0.5f + 0.15f * std::sin(s.clock * 3.0f);
        float spin = s.clock * 120.0f;
        float scale = 1.0f;
        if (s.collectTime >= 0.0f) {
            const float t = s.collectTime / kCollectSeconds;
            rise += 2.5f * Ease(t);
            spin += 720.0f * Ease(t);
            // Wobbles between about 1.3 and 0.7, then shrinks. The two parts meet near 1 at t =
            // 0.7; t = 0.85 gives 0.5 and t = 1 gives 0.
            scale = t < 0.7f ? 1.0f + 0.3f * std::sin(t * 9.0f) : std::max(0.0f, (1.0f - t) / 0.3f);
            pose.sparkle = true;
            pose.sparkleTime = s.collectTime;
        }
        pose.visible = scale > 0.001f;
        pose.offset = {0.0f, rise, 0.0f};
        pose.turn = Quaternion::Euler(0.0f, spin, 0.0f);
        pose.scale = Vector3::one() * std::max(scale, 0.001f);
    } else if (controller == "gun") {
        const bool firing = animator.GetBool("StartFire");
        s.spinSpeed = Approach(s.spinSpeed, firing ? kGunSpinRadiansPerSecond : 0.0f, 6.0f, dt);
        s.spin = std::fmod(s.spin + s.spinSpeed * dt, kTwoPi);
        // Firing shakes the gun between 0 and 1; on release the last value fades out rather than
        // snapping back.
        s.recoil =
            firing ? std::fabs(std::sin(s.clock * 38.0f)) : Approach(s.recoil, 0.0f, 12.0f, dt);
        pose.spin = s.spin;
        pose.offset = {0.0f, 0.006f * s.recoil, -0.035f * s.recoil};
        pose.turn = Quaternion::Euler(-1.5f * s.recoil, 0.0f, 0.0f);
    }
    return pose;
}

void ProceduralAnimation::Prune() {
    for (size_t i = 0; i < states_.size(); ++i) {
        State& s = states_[i];
        // Frees a slot after more than 120 frames without Evaluate: one last used in frame 100
        // goes at frame 221. Ownerless slots are skipped because they are already on the free
        // list.
        if (s.owner && s.lastFrame + 120 < frame_) {
            s = State{};
            free_.push_back(static_cast<uint32_t>(i));
        }
    }
}

}  // namespace dg::render
