#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/math/Vector3.h"

namespace dg {

class PhysicsWorld;
class Rigidbody;

enum class ColliderKind { Box, Sphere, Capsule };

// A collision volume on a scene object. It takes part in physics while it is enabled and its
// object is active; sizes are in the object's own units and follow its (lossy) scale. Sizes
// and flags may change at any time: the physics world reads them before every step (and on
// PhysicsWorld::SyncTransforms).
class Collider : public Component {
  public:
    Collider() = default;
    // A copy is a fresh volume with the same configuration, outside any physics world.
    Collider(const Collider& other)
        : Component(other), isTrigger(other.isTrigger), center(other.center) {}

    bool isTrigger = false;
    Vector3 center;

    virtual ColliderKind kind() const = 0;
    // The body that moves this volume: the nearest enabled Rigidbody on its object or above,
    // as found when this collider or a body above it was last enabled or disabled.
    Rigidbody* attachedRigidbody() const { return body_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsWorld;

    PhysicsWorld* physics_ = nullptr;
    Rigidbody* body_ = nullptr;
    int32_t slot_ = -1;
    int32_t lastSlot_ = -1;  // where it was registered last, to be given back
};

}  // namespace dg
