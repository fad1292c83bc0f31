/*
 * Adds full edge lengths to Collider; PhysicsWorld scales and halves them when measuring.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace dg {

class BoxCollider final : public Behaviour<BoxCollider, Collider> {
  public:
    Vector3 size = Vector3::one();

    ColliderKind kind() const override { return ColliderKind::Box; }
};

}  // namespace dg
