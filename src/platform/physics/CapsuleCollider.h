#pragma once

#include "platform/physics/Collider.h"

namespace dg {

// A cylinder with half spheres on both ends. height is the full length, ends included; a
// height below twice the radius makes a sphere. The radius follows the larger of the two
// scale axes across the capsule, the height the scale along it.
class CapsuleCollider final : public Behaviour<CapsuleCollider, Collider> {
  public:
    static constexpr int kXAxis = 0;
    static constexpr int kYAxis = 1;
    static constexpr int kZAxis = 2;

    float radius = 0.5f;
    float height = 2.0f;
    int direction = kYAxis;

    ColliderKind kind() const override { return ColliderKind::Capsule; }
};

}  // namespace dg
