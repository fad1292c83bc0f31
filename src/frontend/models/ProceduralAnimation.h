#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "frontend/render/RenderMath.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace dg {
class Animator;
class GameObject;
}  // namespace dg

namespace dg::render {

// How an animated object is drawn this frame: a local adjustment applied before its world
// placement, and the phases the vertex shader turns into moving limbs.
struct Pose {
    // Applied in the object's own space: scaled, then turned, then moved.
    Vector3 offset;
    Quaternion turn = Quaternion::identity();
    Vector3 scale = Vector3::one();
    float walkPhase = 0.0f;   // radians
    float walkAmount = 0.0f;  // leg swing, radians
    float spin = 0.0f;        // barrel spin, radians
    bool visible = true;
    // Pick-ups and dying dinosaurs shed sparkles and dust from here on.
    bool sparkle = false;
    float sparkleTime = 0.0f;  // seconds since the collect trigger

    Mat4 local() const { return Mat4::TRS(offset, turn, scale); }
};

// Turns animator parameters into motion: walking by "RunSpeed" and "isWalking", the death by
// "isDead", the barrel's "Spawn" shrink, the gun's "StartFire" recoil and the pick-ups'
// "GoldCollect" and "BulletCollect". Triggers are consumed here. State is kept per animator
// and starts over when a pooled object comes back after a frame away.
class ProceduralAnimation {
  public:
    static constexpr float kShrinkSeconds = 0.7f;
    static constexpr float kDeathSeconds = 0.8f;
    static constexpr float kCollectSeconds = 1.2f;

    // `frame` counts calls to BeginFrame; `dt` is scaled time, so a pause freezes everything.
    void BeginFrame(float dt);
    // `controller` is the animator's, or what the drawn model implies when it names none.
    Pose Evaluate(const GameObject& object, Animator& animator, std::string_view controller);
    // Forgets animators not seen for a while (destroyed or long inactive).
    void Prune();
    size_t trackedCount() const { return states_.size() - free_.size(); }

  private:
    struct State {
        // Whose state this is, null while the place is free. An animator made where a
        // destroyed one stood starts without a place, so the address alone tells them apart.
        const Animator* owner = nullptr;
        uint64_t lastFrame = 0;
        float clock = 0.0f;
        float walkPhase = 0.0f;
        float walkAmount = 0.0f;
        float deathTime = -1.0f;
        float shrinkTime = -1.0f;
        float collectTime = -1.0f;
        float spin = 0.0f;
        float spinSpeed = 0.0f;
        float recoil = 0.0f;
        float seed = 0.0f;
    };

    State& StateOf(const GameObject& object, Animator& animator);
    static void AnimateDinosaur(State& s, Animator& animator, float dt, Pose& pose);

    // Each animator's state at the place its playbackSlot names (one past its index), side by
    // side: a crowd's states are read in one sweep instead of one lookup each.
    std::vector<State> states_;
    std::vector<uint32_t> free_;  // places given up, to hand out again
    uint64_t frame_ = 0;
    float dt_ = 0.0f;
};

}  // namespace dg::render
