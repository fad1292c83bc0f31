#include "platform/physics/Collider.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace dg {

void Collider::OnEnable() {
    // A pooled object is switched on and off all the time: its world's physics stays the same.
    if (!physics_) {
        physics_ = &world().Subsystem<PhysicsWorld>();
    }
    physics_->Register(*this);
}

void Collider::OnDisable() {
    if (physics_) {
        physics_->Unregister(*this);
    }
}

void Collider::OnDestroy() {
    if (physics_) {
        physics_->Unregister(*this);
    }
}

}  // namespace dg
