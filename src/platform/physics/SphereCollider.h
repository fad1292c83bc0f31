#pragma once

#include "platform/physics/Collider.h"

namespace dg {

// Under a non-uniform scale the sphere stays round, sized by the largest scale axis.
class SphereCollider final : public Behaviour<SphereCollider, Collider> {
  public:
    float radius = 0.5f;

    ColliderKind kind() const override { return ColliderKind::Sphere; }
};

}  // namespace dg
