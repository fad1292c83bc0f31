/*
 * Turns forces into immediate velocity changes or pending acceleration, and keeps the body
 * registered with its world's PhysicsWorld while enabled.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace dg {

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic) {
        return;
    }
    // A zero mass would otherwise divide by zero, and a negative one would reverse the push.
    const float m = std::max(mass, kMinimumMass);
    switch (mode) {
        case ForceMode::Force:
            // Calls add up: with mass 2, forces of 10 and 4 leave 7 pending.
            pendingAcceleration_ += force / m;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ += force;
            break;
        case ForceMode::Impulse:
            velocity += force / m;
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
}

void Rigidbody::OnEnable() {
    // A pooled object is switched on and off all the time: its world's physics stays the same.
    if (!physics_) {
        physics_ = &world().Subsystem<PhysicsWorld>();
    }
    physics_->Register(*this);
}

void Rigidbody::OnDisable() {
    if (physics_) {
        physics_->Unregister(*this);
    }
}

void Rigidbody::OnDestroy() {
    // Null if never enabled; OnDisable leaves it set, so Unregister can run again here.
    if (physics_) {
        physics_->Unregister(*this);
    }
}

}  // namespace dg
