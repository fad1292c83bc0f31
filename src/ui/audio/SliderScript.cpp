#include "ui/audio/SliderScript.h"

#include <cmath>
#include <cstring>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"

namespace dg {

namespace {

// Half a turn about y: a widget's front faces away from its forward axis.
constexpr Quaternion kHalfTurn{0.0f, 1.0f, 0.0f, 0.0f};

// What LookRotation(d) gives with the world's up, as a turn about y times a tilt about x,
// each from its half-angle vector: three square roots and one division, where the general
// rotation takes four and fourteen. Every hurt dinosaur's bar turns each frame, and a bar
// only has to look right, not match the general rotation to the last bit.
Quaternion Facing(Vector3 d) {
    const float flat2 = d.x * d.x + d.z * d.z;
    if (flat2 <= 1e-12f * (flat2 + d.y * d.y)) {
        return Quaternion::LookRotation(d);  // straight up or down: no heading to turn to
    }
    const float flat = std::sqrt(flat2);
    const float length = std::sqrt(flat2 + d.y * d.y);
    // Heading: (cos, sin) of half the angle from z, scaled; the second form where the first
    // would lose itself (looking back along -z).
    const float headingW = d.z >= 0.0f ? flat + d.z : d.x;
    const float headingY = d.z >= 0.0f ? d.x : flat - d.z;
    // Tilt: never past a quarter turn, so this form always holds.
    const float tiltW = length + flat;
    const float tiltX = -d.y;
    const Quaternion q{headingW * tiltX, headingY * tiltW, -headingY * tiltX, headingW * tiltW};
    const float scale = 1.0f / std::sqrt(Quaternion::Dot(q, q));
    return {q.x * scale, q.y * scale, q.z * scale, q.w * scale};
}

}  // namespace

// Where the main camera stands, looked up by the first bar of each frame for every bar of the
// frame: a crowd's bars each asking which camera is the main one and walking its parents
// was a third of their work. The camera is moved by the aim, whose update comes before any
// dinosaur's, and in LateUpdate.
struct SliderScript::Viewpoint : WorldSubsystem {
    explicit Viewpoint(World& /*world*/) {}
    int64_t frame = -1;
    bool found = false;
    Vector3 position;
};

void SliderScript::Update() {
    if (!viewpoint_) {
        viewpoint_ = &world().Subsystem<Viewpoint>();
    }
    Viewpoint& view = *viewpoint_;
    if (view.frame != world().time.frameCount) {
        const Camera* camera = Camera::Main(world());
        view.frame = world().time.frameCount;
        view.found = camera != nullptr;
        view.position = camera ? camera->worldPosition() : Vector3::zero();
    }
    if (!view.found) {
        return;
    }
    // What LookAt and then Rotate would do, with the parent's pose walked once instead of
    // four times: every hurt dinosaur carries one of these.
    Transform& t = transform();
    const Transform* parent = t.parent();
    Vector3 position = t.localPosition;
    Quaternion parentRotation = Quaternion::identity();
    if (parent) {
        const Transform::WorldPose pose = parent->worldPose();
        parentRotation = pose.rotation;
        position = pose.position + parentRotation * Vector3::Scale(pose.scale, t.localPosition);
    }
    const Vector3 direction = view.position - position;
    if (StillFacing(direction, parentRotation)) {
        return;
    }
    turned_.valid = false;
    if (direction.sqrMagnitude() > 0.0f) {
        const Quaternion facing = Facing(direction);
        t.localRotation =
            parent ? (Quaternion::Inverse(parentRotation) * facing).normalized() : facing;
        turned_ = {direction, parentRotation, t.localRotation * kHalfTurn, true};
    }
    t.localRotation = t.localRotation * kHalfTurn;
}

bool SliderScript::StillFacing(Vector3 direction, Quaternion parentRotation) const {
    // A bar within half a degree of facing the camera looks no different from one facing it
    // exactly, and a crowd's bars, walking straight to or from the camera, stay within it for
    // many frames at a time: two cheap tests spare working the turn out anew. The view may
    // have swung a quarter of a degree since the last turn, and the parent turned another
    // quarter (rotations whose dot is at least the cosine of half an angle are that angle
    // apart at most); the last turn is the reference, so the frames' small steps never add up.
    constexpr float kSinSquared = 1.9e-5f;       // sin(0.25 degrees) squared
    constexpr float kHalfCos = 1.0f - 2.38e-6f;  // cos(0.125 degrees)
    if (!turned_.valid ||
        std::memcmp(&turned_.localRotation, &transform().localRotation, sizeof(Quaternion)) != 0) {
        return false;  // never turned, or turned since by someone else
    }
    const Vector3 before = turned_.direction;
    return Vector3::Dot(direction, before) > 0.0f &&
           Vector3::Cross(direction, before).sqrMagnitude() <=
               kSinSquared * direction.sqrMagnitude() * before.sqrMagnitude() &&
           std::fabs(Quaternion::Dot(parentRotation, turned_.parentRotation)) >= kHalfCos;
}

}  // namespace dg
