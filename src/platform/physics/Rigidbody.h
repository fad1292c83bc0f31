#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/math/Vector3.h"

namespace dg {

class PhysicsWorld;

enum class ForceMode {
    Force,           // mass-scaled, over the next physics step
    Acceleration,    // over the next physics step, whatever the mass
    Impulse,         // mass-scaled, at once: velocity += impulse / mass
    VelocityChange,  // at once: velocity += change
};

// Moves its object (and the colliders on it and below it) by physics. A dynamic body falls,
// is pushed by solid colliders and writes its pose back to the transform after every step;
// a kinematic one is moved only through its transform but still makes trigger contacts.
// Poses written to the transform between steps are taken as teleports.
class Rigidbody final : public Behaviour<Rigidbody> {
  public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other)
        : Behaviour(other),
          mass(other.mass),
          useGravity(other.useGravity),
          isKinematic(other.isKinematic),
          velocity(other.velocity),
          angularVelocity(other.angularVelocity) {}

    // Values below kMinimumMass count as kMinimumMass.
    static constexpr float kMinimumMass = 1e-7f;

    float mass = 1.0f;
    bool useGravity = true;
    bool isKinematic = false;
    // Units per second and radians per second (about the vector's axis). Writing either
    // replaces what the simulation had.
    Vector3 velocity;
    Vector3 angularVelocity;

    // Has no effect on a kinematic body.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsWorld;

    PhysicsWorld* physics_ = nullptr;
    Vector3 pendingAcceleration_;
    int32_t slot_ = -1;
    int32_t lastSlot_ = -1;  // where it was registered last, to be given back
};

}  // namespace dg
