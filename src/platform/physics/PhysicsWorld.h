#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/World.h"
#include "platform/math/Vector3.h"

namespace dg {

class Collider;
class Rigidbody;

// The physics of one world: solid bodies (Bullet), trigger contacts and overlap queries.
// Reached through world.Subsystem<PhysicsWorld>(); it runs inside the world's fixed step.
//
// Every physics step: poses of all objects are read from their transforms (objects moved by
// hand are synced, dynamic bodies that were moved by hand are teleported), bodies are
// integrated, dynamic bodies write their poses back, and then trigger contacts are found.
//
// Trigger contacts. A pair of colliders is reported when at least one of them is a trigger,
// at least one of them is attached to a Rigidbody (two colliders with no body are scenery and
// never report to each other), they do not share a body and their layers meet (see
// IgnoreLayerCollision). Each pair that begins to touch
// calls OnTriggerEnter on every component of both objects, once; a pair that separates and
// touches again is reported again, and a collider enabled again starts with no pairs.
// Colliders on dynamic bodies are tested along the straight path the body moved in the step,
// so fast projectiles cannot pass through thin targets (a teleport between steps is not a
// path). Within a pair the object on the dynamic body hears first, then kinematic, then
// one with no body; ties go by the order the colliders were enabled. Before each call both
// colliders are checked again: a collider disabled, deactivated, destroyed or re-enabled by
// an earlier handler receives nothing more from that step.
class PhysicsWorld final : public WorldSubsystem {
  public:
    static constexpr int32_t kAllLayers = -1;

    explicit PhysicsWorld(World& world);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld() override;

    // Every enabled collider touching the sphere whose object's layer bit (1 << layer) is in
    // layerMask, triggers included, in the order the colliders were enabled (re-enabling a
    // collider moves it to the end). Poses are those of the last physics step or of the
    // moment a collider was enabled; SyncTransforms first to see objects moved since. A
    // negative radius finds nothing; layers outside 0..31 match only kAllLayers.
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius,
                                         int32_t layerMask = kAllLayers);
    // The same without allocating once results has grown; returns the count.
    size_t OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& results,
                         int32_t layerMask = kAllLayers);
    static std::vector<Collider*> OverlapSphere(World& world, Vector3 center, float radius,
                                                int32_t layerMask = kAllLayers);

    // Whether trigger contacts between colliders on these two layers are looked for at all, as
    // a layer collision matrix: an ignored pair is skipped before any overlap test (overlap
    // queries still find both). Every pair of layers meets until told otherwise; layers
    // outside 0..31, on the objects or here, always meet.
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;

    // Reads every collider's pose from its transform now, without stepping.
    void SyncTransforms();
    // One physics step; the world's fixed step calls it.
    void Simulate(float deltaTime);

    Vector3 gravity() const;
    void SetGravity(Vector3 value);
    size_t colliderCount() const;

  private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);

    std::unique_ptr<Impl> impl_;
};

}  // namespace dg
