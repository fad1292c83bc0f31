/*
 * Derives world position, rotation and scale by climbing the parent chain, and turns world values
 * back into local ones when they are set. Only the local fields are stored, so moving a parent
 * moves its children without further work. Each world read costs more the deeper the object sits.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/GameObject.h"

namespace dg {

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform : nullptr;
}

Vector3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 v) {
    const Transform* p = parent();
    localPosition = p ? p->InverseTransformPoint(v) : v;
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quaternion q) {
    const Transform* p = parent();
    // Normalized so that rounding in the product does not build up over repeated calls.
    localRotation = p ? (Quaternion::Inverse(p->rotation()) * q).normalized() : q;
}

// Multiplies scales axis by axis and ignores rotations between the levels.
Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? Vector3::Scale(p->lossyScale(), localScale) : localScale;
}

// Scale, then rotate, then move: at position (10,0,0), unrotated with scale 2, local (1,0,0)
// becomes (12,0,0).
Vector3 Transform::TransformPoint(Vector3 local) const {
    return position() + rotation() * Vector3::Scale(lossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector3 s = lossyScale();
    const Vector3 d = Quaternion::Inverse(rotation()) * (world - position());
    // An axis scaled to zero cannot be undone and yields 0 instead of a division by zero.
    return {s.x != 0 ? d.x / s.x : 0.0f, s.y != 0 ? d.y / s.y : 0.0f, s.z != 0 ? d.z / s.z : 0.0f};
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    const Vector3 dir = worldTarget - position();
    if (dir.sqrMagnitude() > 0.0f) {
        SetRotation(Quaternion::LookRotation(dir, worldUp));
    }
}

int Transform::childCount() const {
    return static_cast<int>(owner_->children().size());
}

Transform& Transform::GetChild(int index) const {
    return owner_->children().at(static_cast<size_t>(index))->transform;
}

Transform* Transform::Find(std::string_view path) const {
    GameObject* child = owner_->FindChild(path);
    return child ? &child->transform : nullptr;
}

}  // namespace dg
