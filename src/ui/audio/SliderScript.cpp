#include "ui/audio/SliderScript.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"

namespace dg {

namespace {

// Half a turn about y: a widget's front faces away from its forward axis.
constexpr Quaternion kHalfTurn{0.0f, 1.0f, 0.0f, 0.0f};

}  // namespace

void SliderScript::Update() {
    const Camera* camera = Camera::Main(world());
    if (!camera) {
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
    const Vector3 direction = camera->transform().position() - position;
    if (direction.sqrMagnitude() > 0.0f) {
        const Quaternion facing = Quaternion::LookRotation(direction);
        t.localRotation =
            parent ? (Quaternion::Inverse(parentRotation) * facing).normalized() : facing;
    }
    t.localRotation = t.localRotation * kHalfTurn;
}

}  // namespace dg
