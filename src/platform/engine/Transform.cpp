/*
 * Works out world positions, rotations and scales from the local values of a transform and its
 * ancestors, and turns world values back into local ones for the setters. ChildPose composes the
 * whole parent chain from the root down, and the point conversions build on it through worldPose,
 * while rotation or scale alone recurses from parent to parent. The transforms store no world
 * values; WorldPoseMemo keeps one result beside copies of the local values it came from.
 */
#include "platform/engine/Transform.h"

#include <array>
#include <cstring>
#include <vector>

#include "platform/engine/GameObject.h"

namespace dg {

namespace {

// Parents above this many levels are walked into a vector instead.
constexpr size_t kInlineDepth = 16;

}  // namespace

Transform::WorldPose Transform::ChildPose() const {
    // Root first, each level applied to what is above it: the same operations in the same
    // order as asking each parent for its own position, rotation and scale, but the chain is
    // walked once rather than once per level for each of the three.
    const Transform* const up = parent_;
    std::array<const Transform*, kInlineDepth> inlineChain;
    inlineChain[0] = this;
    inlineChain[1] = up;
    std::vector<const Transform*> deepChain;
    // This function is reached only with a parent set, so two levels are always there.
    size_t depth = 2;
    for (const Transform* t = up->parent(); t; t = t->parent()) {
        if (depth < kInlineDepth) {
            inlineChain[depth] = t;
        } else {
            // At the seventeenth level the sixteen inline entries move over first, so deepChain
            // holds the whole chain and not just its tail.
            if (deepChain.empty()) {
                deepChain.assign(inlineChain.begin(), inlineChain.end());
            }
            deepChain.push_back(t);
        }
        ++depth;
    }
    const Transform* const* chain = deepChain.empty() ? inlineChain.data() : deepChain.data();
    const Transform& root = *chain[depth - 1];
    WorldPose pose{root.localPosition, root.localRotation, root.localScale};
    // The decrement comes before the first pass, which skips the root already in pose. With a root
    // at x 10 and scale 2, unrotated, a child at local x 3 lands at 10 + 2 * 3 = 16.
    for (size_t i = depth - 1; i-- > 0;) {
        const Transform& t = *chain[i];
        // Position comes first: it needs the rotation and scale of the levels above, before this
        // level's own are multiplied in.
        pose.position = pose.position + pose.rotation * Vector3::Scale(pose.scale, t.localPosition);
        pose.rotation = pose.rotation * t.localRotation;
        pose.scale = Vector3::Scale(pose.scale, t.localScale);
    }
    return pose;
}

Vector3 Transform::ChildPosition() const {
    return ChildPose().position;
}

void Transform::SetChildPosition(Vector3 v) {
    localPosition = parent_->InverseTransformPoint(v);
}

Quaternion Transform::ChildRotation() const {
    return parent_->rotation() * localRotation;
}

void Transform::SetChildRotation(Quaternion q) {
    localRotation = (Quaternion::Inverse(parent_->rotation()) * q).normalized();
}

Vector3 Transform::ChildScale() const {
    return Vector3::Scale(parent_->lossyScale(), localScale);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    const WorldPose pose = worldPose();
    return pose.position + pose.rotation * Vector3::Scale(pose.scale, local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const WorldPose pose = worldPose();
    const Vector3 s = pose.scale;
    const Vector3 d = Quaternion::Inverse(pose.rotation) * (world - pose.position);
    // Undoes TransformPoint in reverse order: offset, rotation, scale. An axis scaled to 0 cannot
    // be undone and answers 0 instead of dividing by zero.
    return {s.x != 0 ? d.x / s.x : 0.0f, s.y != 0 ? d.y / s.y : 0.0f, s.z != 0 ? d.z / s.z : 0.0f};
}

const Transform::WorldPose& WorldPoseMemo::Of(const Transform& t) {
    // Compares bit for bit: 0 and -0 count as different, which costs only a recomputation.
    const auto same = [](const Level& level, const Transform& at) {
        return std::memcmp(&level.position, &at.localPosition, sizeof(Vector3)) == 0 &&
               std::memcmp(&level.rotation, &at.localRotation, sizeof(Quaternion)) == 0 &&
               std::memcmp(&level.scale, &at.localScale, sizeof(Vector3)) == 0;
    };
    size_t depth = 0;
    bool holds = true;
    for (const Transform* at = &t; at && holds; at = at->parent(), ++depth) {
        holds = depth < levels_.size() && same(levels_[depth], *at);
    }
    // The depth must match too: a transform moved to a shorter chain can agree on each level it
    // still has.
    if (holds && depth == levels_.size()) {
        return pose_;
    }
    levels_.clear();
    for (const Transform* at = &t; at; at = at->parent()) {
        levels_.push_back({at->localPosition, at->localRotation, at->localScale});
    }
    pose_ = t.worldPose();
    return pose_;
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    const Vector3 dir = worldTarget - position();
    // A target at the transform's own position gives no direction, so the rotation stays as it is.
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
