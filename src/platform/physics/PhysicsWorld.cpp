#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConvexShape.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpatialGrid.h"
#include "platform/physics/SphereCollider.h"

namespace dg {

namespace {

// Room left around a collider without a body in its tree, so that one moved by hand now and
// then does not rebuild its branch every time.
constexpr float kTreeMargin = 0.2f;

struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();

    bool operator==(const Pose&) const = default;
};

// The same composition Transform uses, in one pass down the chain.
Pose Compose(const Pose& parent, const Transform& local) {
    // A parent at (10, 0, 0) with scale 2 and no rotation puts a child with local position (1, 0,
    // 0) at (12, 0, 0). Scales multiply axis by axis and ignore rotation, so skew is lost.
    return {parent.position + parent.rotation * Vector3::Scale(parent.scale, local.localPosition),
            parent.rotation * local.localRotation, Vector3::Scale(parent.scale, local.localScale)};
}

// Recurses to the root and composes on the way back, so each ancestor's pose is complete before
// its child uses it.
Pose WorldPose(const GameObject& object) {
    const Transform& t = object.transform;
    if (!object.parent()) {
        return {t.localPosition, t.localRotation, t.localScale};
    }
    return Compose(WorldPose(*object.parent()), t);
}

// Pose of object in the frame of ancestor (its position and rotation; ancestor's scale kept).
Pose PoseRelativeTo(const GameObject& object, const GameObject& ancestor, Vector3 ancestorScale) {
    // Stopping here with the ancestor's scale, not one, keeps sizes and offsets at world scale
    // while position and rotation become relative to the ancestor.
    if (&object == &ancestor) {
        return {Vector3::zero(), Quaternion::identity(), ancestorScale};
    }
    if (!object.parent()) {
        return WorldPose(object);  // not below ancestor after all
    }
    return Compose(PoseRelativeTo(*object.parent(), ancestor, ancestorScale), object.transform);
}

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

float Component(Vector3 v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

Vector3 UnitAxis(int axis) {
    return axis == 0 ? Vector3::right() : (axis == 1 ? Vector3::up() : Vector3::forward());
}

// A collider measured in its object's frame with the object's scale applied.
struct Volume {
    ColliderKind kind = ColliderKind::Box;
    Vector3 offset;
    Vector3 halfExtents;
    float radius = 0.0f;
    // Half the distance between the centres of a capsule's end spheres; zero leaves a sphere.
    float halfSegment = 0.0f;
    int axis = 1;

    // Compares each field exactly. SyncSolid uses it to decide whether the Bullet shape must be
    // rebuilt, so a change of any amount counts, offset included.
    bool operator==(const Volume&) const = default;
};
static_assert(sizeof(Volume) == 10 * sizeof(float));  // no padding, for SameBits

// Turns the collider's settings into scaled sizes. Sizes lose their sign, so a mirrored object
// keeps the same dimensions, but the offset keeps the sign of the scale and moves to the mirrored
// side.
Volume Measure(const Collider& collider, Vector3 scale) {
    Volume v;
    v.kind = collider.kind();
    v.offset = Vector3::Scale(scale, collider.center);
    const Vector3 s = Abs(scale);
    switch (v.kind) {
        case ColliderKind::Box:
            v.halfExtents =
                Vector3::Scale(s, Abs(static_cast<const BoxCollider&>(collider).size)) * 0.5f;
            break;
        case ColliderKind::Sphere:
            v.radius = std::fabs(static_cast<const SphereCollider&>(collider).radius) *
                       std::max({s.x, s.y, s.z});
            break;
        case ColliderKind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(collider);
            // A direction outside 0 to 2 falls back to y, which keeps the axis lookups below in
            // range.
            v.axis = capsule.direction >= 0 && capsule.direction <= 2 ? capsule.direction : 1;
            const float across =
                std::max(Component(s, (v.axis + 1) % 3), Component(s, (v.axis + 2) % 3));
            v.radius = std::fabs(capsule.radius) * across;
            const float length = std::fabs(capsule.height) * Component(s, v.axis);
            // With radius 0.5, height 2, direction y and scale (1, 2, 3), across is 3, the radius
            // 1.5 and the length 4, so halfSegment is 2 - 1.5 = 0.5. The floor of zero covers a
            // capsule shorter than its two ends.
            v.halfSegment = std::max(0.0f, length * 0.5f - v.radius);
            break;
        }
    }
    return v;
}

Vector3 PlacedCenter(const Volume& v, Vector3 position, Quaternion rotation) {
    return position + rotation * v.offset;
}

ConvexShape Place(const Volume& v, Vector3 position, Quaternion rotation) {
    const Vector3 c = PlacedCenter(v, position, rotation);
    switch (v.kind) {
        case ColliderKind::Box:
            return ConvexShape::Box(c, rotation, v.halfExtents);
        case ColliderKind::Sphere:
            return ConvexShape::Sphere(c, v.radius);
        case ColliderKind::Capsule: {
            // Built directly: the turned unit axis needs no measuring again.
            ConvexShape s = ConvexShape::Sphere(c, v.radius);
            if (v.halfSegment > 0.0f) {
                s.axes[0] = rotation * UnitAxis(v.axis);
                s.extents[0] = v.halfSegment;
                s.generatorCount = 1;
            }
            return s;
        }
    }
    return ConvexShape::Sphere(c, 0.0f);
}

// Equal to the bit, where == would take -0 for 0. Only for types of floats and ints, which
// have no padding.
template <class T>
bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(float) == 0);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
btTransform ToBt(Vector3 p, Quaternion q) {
    return btTransform(ToBt(q), ToBt(p));
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

std::unique_ptr<btCollisionShape> MakeSolidShape(const Volume& v) {
    switch (v.kind) {
        case ColliderKind::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(v.halfExtents));
            // Bullet keeps its margin inside the box; thin boxes need a thinner one.
            const float thinnest = std::min({v.halfExtents.x, v.halfExtents.y, v.halfExtents.z});
            // A thinnest half extent of 0.05 limits the margin to 0.01.
            box->setMargin(std::min(box->getMargin(), 0.2f * thinnest));
            return box;
        }
        case ColliderKind::Sphere:
            return std::make_unique<btSphereShape>(v.radius);
        case ColliderKind::Capsule:
            if (v.axis == 0) {
                // Bullet's capsules take the distance between the sphere centres, not the full
                // length, hence twice halfSegment.
                return std::make_unique<btCapsuleShapeX>(v.radius, 2.0f * v.halfSegment);
            }
            if (v.axis == 2) {
                return std::make_unique<btCapsuleShapeZ>(v.radius, 2.0f * v.halfSegment);
            }
            return std::make_unique<btCapsuleShape>(v.radius, 2.0f * v.halfSegment);
    }
    return nullptr;
}

float EffectiveMass(float mass) {
    // Written so that NaN fails the comparison and gets the minimum too.
    return mass >= Rigidbody::kMinimumMass ? mass : Rigidbody::kMinimumMass;
}

void* SlotToLeaf(int32_t slot) {
    // The slot number itself is stored in the leaf's data pointer, so it must not be dereferenced
    // or tested for null: slot 0 looks like a null pointer.
    return reinterpret_cast<void*>(static_cast<intptr_t>(slot));
}
int32_t LeafToSlot(const btDbvtNode* leaf) {
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(leaf->data));
}

btDbvtVolume ToVolume(const Aabb& box) {
    return btDbvtVolume::FromMM(ToBt(box.min), ToBt(box.max));
}

// Delivering contacts goes from one object on the heap to the next, far apart in a large
// crowd: each stage of what a contact reads is asked for this many contacts after the one
// before, instead of waiting on every one in turn; and so are this many of an object's
// components. (The passes over every collider and body go without: what they read from the
// heap lies in the order they read it in.)
constexpr size_t kDeliverAhead = 4;
// Only for a step with this many contacts, or with contacts this sparse among the colliders
// (a large world where few touch: their objects have gone cold since they were last read);
// the objects of a few thousand in a small world stay in the caches, and asking for them costs
// more than it saves.
constexpr size_t kDeliverAheadFrom = 4096;
constexpr size_t kCollidersPerSparseContact = 8;
constexpr size_t kComponentsAhead = 8;
constexpr size_t kLine = 64;
// How many pairs ahead the pair test asks for the colliders' entries.
constexpr size_t kTestAhead = 8;
// How many pairs ahead the set of last step's pairs is asked for.
constexpr size_t kLookAhead = 8;
constexpr size_t kLargestCollider =
    std::max({sizeof(BoxCollider), sizeof(SphereCollider), sizeof(CapsuleCollider)});

// Each helper that asks for memory is inlined into the pass it serves: GCC takes a function
// that does nothing but prefetch for one without effects, and drops the calls to it.
[[gnu::always_inline]] inline void Prefetch(const void* p) {
    __builtin_prefetch(p);
}

// The first and the last line of an object of the given size.
[[gnu::always_inline]] inline void PrefetchSpan(const void* p, size_t size) {
    Prefetch(p);
    Prefetch(static_cast<const char*>(p) + size - 1);
}

}  // namespace

// The free places of a table. A pooled object switched on again gets its old place back
// while it is still free, so that the table keeps the order its objects were made in: the
// passes over it every step then read them in memory order, not all over the heap, however
// often a crowd's bullets are handed out again.
class FreeSlots {
  public:
    // The wanted place if it is free, else the last one freed; -1 when none is.
    int32_t Take(int32_t wanted) {
        if (wanted >= 0 && static_cast<size_t>(wanted) < at_.size() &&
            at_[static_cast<size_t>(wanted)] >= 0) {
            Remove(wanted);
            return wanted;
        }
        if (free_.empty()) {
            return -1;
        }
        const int32_t slot = free_.back();
        Remove(slot);
        return slot;
    }
    void Give(int32_t slot) {
        const auto place = static_cast<size_t>(slot);
        if (at_.size() <= place) {
            at_.resize(place + 1, -1);
        }
        at_[place] = static_cast<int32_t>(free_.size());
        free_.push_back(slot);
    }

  private:
    void Remove(int32_t slot) {
        const auto i = static_cast<size_t>(at_[static_cast<size_t>(slot)]);
        const int32_t last = free_.back();
        free_[i] = last;
        at_[static_cast<size_t>(last)] = static_cast<int32_t>(i);
        free_.pop_back();
        at_[static_cast<size_t>(slot)] = -1;
    }

    std::vector<int32_t> free_;
    std::vector<int32_t> at_;  // by place: where it is in free_, -1 when taken
};

struct PhysicsWorld::Impl {
    // What the passes of every step read, in four lines; the rest is in SolidPart. The first
    // two hold all that the pair test and delivering a contact read.
    struct alignas(64) ColliderEntry {
        Collider* collider = nullptr;        // null while the slot is free
        const GameObject* object = nullptr;  // the collider's
        uint64_t order = 0;
        int32_t body = -1;
        bool trigger = false;
        bool dynamic = false;
        uint8_t rank = 2;  // delivery rank: 0 on a dynamic body, 1 on a kinematic one, 2 on none
        bool filedStatic = false;  // in the tree of colliders without a body, or waiting for it
        bool hasSolid = false;     // whether its SolidPart has a shape
        bool placed = false;       // whether shape was placed from placedPose and placedVolume
        bool byBody = false;       // its body's own collider, read with the body (see SetBody)
        ShapeFacts facts;          // of shape, as last placed anew
        ConvexShape shape;
        Vector3 sweep;
        Vector3 startCenter;
        uint64_t group = ~uint64_t{0};
        uint64_t mask = ~uint64_t{0};
        btDbvtNode* leaf = nullptr;  // colliders without a body only
        Aabb bounds;
        Pose placedPose;
        Volume placedVolume;
    };

    static_assert(sizeof(ColliderEntry) == 256);
    static_assert(offsetof(ColliderEntry, startCenter) + sizeof(Vector3) <= 2 * kLine);

    // What only the colliders in a tree or in the Bullet world need, by the same slot.
    struct SolidPart {
        Aabb fat;  // the leaf's box
        // Its solid counterpart in the Bullet world, as last built.
        std::unique_ptr<btCollisionShape> solidShape;
        std::unique_ptr<btCollisionObject> staticObject;
        int32_t solidBody = -1;
        Volume solidVolume;
        Vector3 solidPosition;
        Quaternion solidRotation;
    };

    // What the passes of every step read of a body; the rest is in BodyParts.
    struct BodyEntry {
        Rigidbody* body = nullptr;
        const GameObject* object = nullptr;  // the body's
        Pose pose;
        bool solidDirty = true;
        bool builtKinematic = false;
        bool inSolidWorld = false;
        bool hasWritten = false;
        float builtMass = 0.0f;
        // This step's move when it was a pure translation: its colliders just follow.
        bool onlyMoved = false;
        bool kinematic = false;  // as read at the start of this step
        Vector3 moved;
        int32_t ownCollider = -1;  // a collider on the body's own object, read with it
    };

    // What only registration and the bodies in the Bullet world need, by the same slot.
    struct BodyParts {
        std::vector<int32_t> colliders;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btRigidBody> rigid;
        Vector3 writtenPosition;
        Quaternion writtenRotation;
    };

    // A pair touching in this step, named by the two registrations (enable order numbers, so
    // a collider enabled again is a new party) and found by slot, with the keys its delivery
    // is ordered by, taken from the packed copies so that no collider is looked up again.
    struct Touch {
        uint64_t low;
        uint64_t high;
        uint64_t lowKey;
        uint64_t highKey;
        int32_t lowSlot;
        int32_t highSlot;
    };

    // The pairs touching in one step, for the next step to look up: a hash set of the two
    // registration numbers, open-addressed and rebuilt every step, so the pairs are never
    // sorted. Registration numbers start at 1; 0 marks a free place.
    class PairSet {
      public:
        void Assign(const std::vector<Touch>& pairs) {
            size_t capacity = 16;
            while (capacity < 2 * pairs.size()) {
                capacity *= 2;
            }
            places_.assign(capacity, Key{0, 0});
            wrap_ = capacity - 1;
            for (const Touch& t : pairs) {
                size_t i = Hash(t.low, t.high) & wrap_;
                while (places_[i].low != 0 &&
                       !(places_[i].low == t.low && places_[i].high == t.high)) {
                    i = (i + 1) & wrap_;
                }
                places_[i] = {t.low, t.high};
            }
        }
        // The place a look-up of this pair will soon start at: a crowd's pairs lie all over
        // the set.
        [[gnu::always_inline]] void Prefetch(uint64_t low, uint64_t high) const {
            if (!places_.empty()) {
                __builtin_prefetch(&places_[Hash(low, high) & wrap_]);
            }
        }
        bool Contains(uint64_t low, uint64_t high) const {
            if (places_.empty()) {
                return false;
            }
            for (size_t i = Hash(low, high) & wrap_;; i = (i + 1) & wrap_) {
                const Key& k = places_[i];
                if (k.low == low && k.high == high) {
                    return true;
                }
                if (k.low == 0) {
                    return false;
                }
            }
        }

      private:
        struct Key {
            uint64_t low;
            uint64_t high;
        };
        static size_t Hash(uint64_t low, uint64_t high) {
            const uint64_t h = low * 0x9E3779B97F4A7C15ull ^ high * 0xC2B2AE3D27D4EB4Full;
            return static_cast<size_t>(h ^ (h >> 31));
        }
        std::vector<Key> places_;
        size_t wrap_ = 0;
    };

    static std::array<uint64_t, 32> AllLayersMeet() {
        std::array<uint64_t, 32> masks{};
        masks.fill(~uint64_t{0});
        return masks;
    }

    // A pair the grid has screened by layer and box, by the slots of its colliders.
    struct Screened {
        int32_t first;
        int32_t second;
    };

    // A new pair, in delivery order by its keys; each key holds its collider's registration
    // number below the rank bits, so the pair needs no more to find its colliders again.
    struct Contact {
        uint64_t firstKey;
        uint64_t secondKey;
        int32_t first;
        int32_t second;
    };

    static constexpr uint64_t kOrderBits = (uint64_t{1} << 62) - 1;
    // Below this many contacts comparing them is as quick.
    static constexpr size_t kRadixSortFrom = 64;

    Impl()
        : dispatcher(&configuration),
          solidWorld(&dispatcher, &solidBroadphase, &solver, &configuration) {
        solidWorld.setGravity(ToBt(gravity));
        // Bullet would otherwise refresh the bounds of every static object every step.
        solidWorld.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        for (ColliderEntry& e : colliders) {
            TearDownSolid(e);
        }
        for (BodyEntry& b : bodies) {
            if (b.inSolidWorld) {
                solidWorld.removeRigidBody(PartsOf(b).rigid.get());
            }
        }
    }

    // --- registration -------------------------------------------------------------------

    int32_t FindBody(const Collider& collider) const {
        for (const GameObject* o = &collider.gameObject(); o; o = o->parent()) {
            // The object's first body, as it remembers it, settles most cases without a walk
            // down its components: none at all, or the first one in this world.
            const Rigidbody* first = o->GetComponent<Rigidbody>();
            if (!first) {
                continue;
            }
            if (first->slot_ >= 0) {
                return first->slot_;
            }
            // An object being switched off takes the rest of its bodies with it in the same
            // pass (a pooled bullet's hit): none of them is worth a cast of every component.
            if (!o->activeInHierarchy()) {
                continue;
            }
            for (const auto& c : o->components()) {
                if (const auto* rb = dynamic_cast<const Rigidbody*>(c.get());
                    rb && rb->slot_ >= 0) {
                    return rb->slot_;
                }
            }
        }
        return -1;
    }

    // How the collider's body moves, read once a step: its delivery rank and whether it
    // sweeps.
    void ReadMotion(ColliderEntry& e) const {
        SetMotion(e, e.body >= 0 && bodies[static_cast<size_t>(e.body)].body->isKinematic);
    }
    static void SetMotion(ColliderEntry& e, bool kinematic) {
        e.rank = e.body < 0 ? 2 : (kinematic ? 1 : 0);
        e.dynamic = e.rank == 0;
    }

    void AddCollider(Collider& c) {
        if (c.slot_ >= 0) {
            return;
        }
        int32_t slot = freeColliders.Take(c.lastSlot_);
        if (slot < 0) {
            slot = static_cast<int32_t>(colliders.size());
            colliders.emplace_back();
            solids.emplace_back();
            inColliderPass.emplace_back();
        }
        c.lastSlot_ = slot;
        ColliderEntry& e = colliders[static_cast<size_t>(slot)];
        e.collider = &c;
        e.object = &c.gameObject();
        e.order = nextOrder++;
        e.trigger = c.isTrigger;
        ReadLayer(e);
        c.slot_ = slot;
        ++liveColliders;
        SetBody(slot, FindBody(c));
        MeasureNow(e);
        e.sweep = Vector3::zero();
        e.bounds = e.shape.Bounds();
        InsertLeaf(slot);
    }

    void RemoveCollider(Collider& c) {
        if (c.slot_ < 0) {
            return;
        }
        const int32_t slot = c.slot_;
        ColliderEntry& e = colliders[static_cast<size_t>(slot)];
        TearDownSolid(e);
        // A pooled object switched off has already lost its body, and with it everything
        // SetBody would undo here.
        if (e.body >= 0) {
            SetBody(slot, -1);
        }
        RemoveLeaf(e);
        // The same loss left this collider waiting for the tree: it need not be looked at there.
        if (!toFile.empty() && toFile.back() == slot) {
            toFile.pop_back();
        }
        e.collider = nullptr;
        e.placed = false;
        inColliderPass[static_cast<size_t>(slot)] = 0;
        c.slot_ = -1;
        c.body_ = nullptr;
        --liveColliders;
        freeColliders.Give(slot);
    }

    void AddBody(Rigidbody& rb) {
        if (rb.slot_ >= 0) {
            return;
        }
        int32_t slot = freeBodies.Take(rb.lastSlot_);
        if (slot < 0) {
            slot = static_cast<int32_t>(bodies.size());
            bodies.emplace_back();
            bodyParts.emplace_back();
        }
        rb.lastSlot_ = slot;
        BodyEntry& b = bodies[static_cast<size_t>(slot)];
        b.body = &rb;
        b.object = &rb.gameObject();
        b.solidDirty = true;
        b.hasWritten = false;
        b.ownCollider = -1;
        b.pose = WorldPose(rb.gameObject());
        rb.slot_ = slot;
        rb.pendingAcceleration_ = Vector3::zero();
        ReattachBelow(rb.gameObject());
    }

    // The colliders at and below object, as GetComponentsInChildren finds them; an object's
    // remembered first answer passes over the many with none without a cast for each of its
    // components.
    void ReattachBelow(const GameObject& object) {
        if (!object.activeInHierarchy() && !object.isTemplate()) {
            return;
        }
        if (object.GetComponent<Collider>()) {
            for (const auto& c : object.components()) {
                if (auto* collider = dynamic_cast<Collider*>(c.get())) {
                    Reattach(*collider);
                }
            }
        }
        for (const GameObject* child : object.children()) {
            ReattachBelow(*child);
        }
    }

    void RemoveBody(Rigidbody& rb) {
        if (rb.slot_ < 0) {
            return;
        }
        const int32_t slot = rb.slot_;
        rb.slot_ = -1;  // no longer found by FindBody
        // Taken out of the body rather than copied: each Reattach would only erase its
        // collider from it.
        detaching.swap(bodyParts[static_cast<size_t>(slot)].colliders);
        for (const int32_t c : detaching) {
            if (Collider* collider = colliders[static_cast<size_t>(c)].collider) {
                Reattach(*collider);
            }
        }
        detaching.clear();
        BodyEntry& b = bodies[static_cast<size_t>(slot)];
        BodyParts& parts = bodyParts[static_cast<size_t>(slot)];
        LeaveSolidWorld(slot);
        parts.rigid.reset();
        parts.compound.reset();
        parts.colliders.clear();
        b.body = nullptr;
        freeBodies.Give(slot);
    }

    void Reattach(Collider& c) {
        if (c.slot_ < 0) {
            return;
        }
        const int32_t body = FindBody(c);
        ColliderEntry& e = colliders[static_cast<size_t>(c.slot_)];
        if (body == e.body) {
            return;
        }
        TearDownSolid(e);
        SetBody(c.slot_, body);
        if (e.filedStatic != (body < 0)) {
            RemoveLeaf(e);
            InsertLeaf(c.slot_);
        }
    }

    // One collider on a body's own object (a crowd's dinosaur or bullet has just that one)
    // is read in the pass over the bodies, just after its body, whose object it shares and
    // whose pose it starts from: a pass over all colliders would read each object from
    // memory again.
    void SetBody(int32_t slot, int32_t body) {
        ColliderEntry& e = colliders[static_cast<size_t>(slot)];
        if (e.body >= 0) {
            std::erase(bodyParts[static_cast<size_t>(e.body)].colliders, slot);
            if (e.byBody) {
                bodies[static_cast<size_t>(e.body)].ownCollider = -1;
                e.byBody = false;
            }
        }
        e.body = body;
        e.collider->body_ = body >= 0 ? bodies[static_cast<size_t>(body)].body : nullptr;
        ReadMotion(e);
        if (body >= 0) {
            BodyEntry& b = bodies[static_cast<size_t>(body)];
            bodyParts[static_cast<size_t>(body)].colliders.push_back(slot);
            if (b.ownCollider < 0 && b.object == e.object) {
                b.ownCollider = slot;
                e.byBody = true;
            }
        }
        inColliderPass[static_cast<size_t>(slot)] = e.byBody ? 0 : 1;
    }

    // Colliders on bodies go into a grid rebuilt every step (nearly all of them move); the
    // rest, which rarely move, into a tree. Two colliders without a body never pair, so the
    // tree is only ever searched for the colliders of the grid. A collider that loses its
    // body joins the tree when the tree is next used: a pooled object switched off loses its
    // body and then its collider in one go, and would otherwise pass through the tree.
    void InsertLeaf(int32_t slot) {
        ColliderEntry& e = colliders[static_cast<size_t>(slot)];
        e.filedStatic = e.body < 0;
        if (e.body >= 0) {
            recentMovers.push_back(slot);  // the grid learns of it at the next step
            return;
        }
        toFile.push_back(slot);
    }

    void FileStatic() {
        for (const int32_t slot : toFile) {
            ColliderEntry& e = colliders[static_cast<size_t>(slot)];
            if (e.collider && e.filedStatic && !e.leaf) {
                Aabb& fat = solids[static_cast<size_t>(slot)].fat;
                fat = e.bounds.Expanded(kTreeMargin);
                e.leaf = staticTree.insert(ToVolume(fat), SlotToLeaf(slot));
            }
        }
        toFile.clear();
    }

    // The layer collision matrix as group and mask bits: bits 0..31 the layers, bit 32 the
    // layers outside them, which meet everything.
    static constexpr uint64_t kOutsideLayers = uint64_t{1} << 32;

    void ReadLayer(ColliderEntry& e) const {
        const int layer = e.collider->gameObject().layer;
        if (layer >= 0 && layer < 32) {
            e.group = uint64_t{1} << layer;
            e.mask = layerMasks[static_cast<size_t>(layer)];
        } else {
            e.group = kOutsideLayers;
            e.mask = ~uint64_t{0};
        }
    }

    void SetLayerCollision(int a, int b, bool meet) {
        if (a < 0 || a >= 32 || b < 0 || b >= 32) {
            return;
        }
        const auto set = [meet](uint64_t& mask, int layer) {
            const uint64_t bit = uint64_t{1} << layer;
            mask = meet ? mask | bit : mask & ~bit;
        };
        set(layerMasks[static_cast<size_t>(a)], b);
        set(layerMasks[static_cast<size_t>(b)], a);
    }

    void RemoveLeaf(ColliderEntry& e) {
        if (e.leaf) {
            staticTree.remove(e.leaf);
            e.leaf = nullptr;
        }
    }

    // --- per-step synchronisation -------------------------------------------------------

    void MeasureNow(ColliderEntry& e) {
        const Pose pose = WorldPose(e.collider->gameObject());
        PlaceShape(e, Measure(*e.collider, pose.scale), pose);
    }

    // The shape for this volume and pose, placed again only when either changed since: most
    // scenery never moves, and a flying bullet's shape has been moved along already.
    static void PlaceShape(ColliderEntry& e, const Volume& volume, const Pose& pose) {
        if (e.placed && e.placedPose == pose && e.placedVolume == volume) {
            return;
        }
        // A walker only moves: the axes placed from the very same rotation and volume hold.
        if (e.placed && SameBits(e.placedPose.rotation, pose.rotation) &&
            SameBits(e.placedVolume, volume)) {
            e.shape.center = PlacedCenter(volume, pose.position, pose.rotation);
        } else {
            e.shape = Place(volume, pose.position, pose.rotation);
            e.facts = FactsOf(e.shape);
        }
        e.placedPose = pose;
        e.placedVolume = volume;
        e.placed = true;
    }

    void UpdateBroadphase(ColliderEntry& e) {
        e.bounds = e.dynamic ? e.shape.SweptBounds(e.sweep) : e.shape.Bounds();
        if (!e.leaf) {
            return;
        }
        Aabb& fat = SolidOf(e).fat;
        if (!fat.Contains(e.bounds)) {
            fat = e.bounds.Expanded(kTreeMargin);
            btDbvtVolume volume = ToVolume(fat);
            staticTree.update(e.leaf, volume);
        }
    }

    // A body is read as it is pushed, in the same pass: of the bodies, the colliders' pass
    // before it needs only how each one moves, so each body's object is read once a step,
    // and it is still at hand when a free flyer's transform is written back. In a large
    // crowd a pass of its own would read it all from memory twice. Each pose is the one
    // from before the step: see Integrate.
    // Returns the pose, for its own collider to be read from: reading it back from the entry
    // just written would wait for the stores to land. Copied field by field, as it was
    // written: read whole, in wider pieces than were just stored, it would wait all the same.
    Pose ReadBody(size_t slot) {
        BodyEntry& b = bodies[slot];
        const Pose pose = slot >= posesRead ? WorldPose(*b.object) : b.pose;
        b.pose.position = pose.position;
        b.pose.rotation = pose.rotation;
        b.pose.scale = pose.scale;
        b.kinematic = b.body->isKinematic;
        if (b.builtKinematic != b.body->isKinematic ||
            (!b.body->isKinematic && b.builtMass != EffectiveMass(b.body->mass))) {
            b.solidDirty = true;
        }
        return pose;
    }

    // Colliders that do not move with the step are made ready for the grid in the same pass:
    // only those on dynamic bodies are read again after the step. A body's own collider is
    // read with the body instead (see SetBody).
    void SyncCollidersBefore() {
        StartGridItems();
        dynamicColliders.clear();
        for (size_t i = 0; i < colliders.size(); ++i) {
            if (inColliderPass[i] == 0) {
                continue;
            }
            ColliderEntry& e = colliders[i];
            ReadMotion(e);
            if (SyncCollider(i, WorldPose(e.collider->gameObject()))) {
                dynamicColliders.push_back(static_cast<int32_t>(i));
            }
        }
    }

    // Reads the collider as it stands before the step, at this pose of its object; a still
    // one is made ready for the grid. Returns whether it moves with the step.
    bool SyncCollider(size_t slot, const Pose& pose) {
        ColliderEntry& e = colliders[slot];
        const Collider& c = *e.collider;
        e.trigger = c.isTrigger;
        ReadLayer(e);
        const Volume volume = Measure(c, pose.scale);
        PlaceShape(e, volume, pose);
        e.startCenter = e.shape.center;
        e.sweep = Vector3::zero();
        if (!c.isTrigger) {
            SyncSolid(e, volume, pose);
        } else if (e.hasSolid) {
            TearDownSolid(e);
        }
        if (e.dynamic) {
            return true;
        }
        UpdateBroadphase(e);
        AddGridItem(slot);
        return false;
    }

    // The moving collider's shape where the step took its body, ready for the grid.
    void FollowBody(size_t slot) {
        ColliderEntry& e = colliders[slot];
        const BodyEntry& b = bodies[static_cast<size_t>(e.body)];
        if (b.onlyMoved) {
            e.shape.center += b.moved;
            e.placedPose.position += b.moved;  // where its transform now is
        } else {
            MeasureNow(e);
        }
        e.sweep = e.shape.center - e.startCenter;
        UpdateBroadphase(e);
        AddGridItem(slot);
    }

    void SyncSolid(ColliderEntry& e, const Volume& volume, const Pose& pose) {
        Vector3 position;
        Quaternion rotation;
        if (e.body >= 0) {
            const BodyEntry& b = bodies[static_cast<size_t>(e.body)];
            // Its pose is read with the body's, after this pass: only its scale is asked for.
            const Pose local = PoseRelativeTo(e.collider->gameObject(), b.body->gameObject(),
                                              WorldPose(*b.object).scale);
            position = local.position + local.rotation * volume.offset;
            rotation = local.rotation;
        } else {
            position = pose.position + pose.rotation * volume.offset;
            rotation = pose.rotation;
        }
        SolidPart& s = SolidOf(e);
        const bool built = e.hasSolid;
        if (built && s.solidBody == e.body && s.solidVolume == volume) {
            if (s.solidPosition == position && s.solidRotation == rotation) {
                return;
            }
            if (e.body < 0) {
                s.solidPosition = position;
                s.solidRotation = rotation;
                s.staticObject->setWorldTransform(ToBt(position, rotation));
                solidWorld.updateSingleAabb(s.staticObject.get());
                return;
            }
        }
        TearDownSolid(e);
        s.solidShape = MakeSolidShape(volume);
        e.hasSolid = true;
        s.solidVolume = volume;
        s.solidPosition = position;
        s.solidRotation = rotation;
        s.solidBody = e.body;
        if (e.body >= 0) {
            bodies[static_cast<size_t>(e.body)].solidDirty = true;
        } else {
            s.staticObject = std::make_unique<btCollisionObject>();
            s.staticObject->setCollisionShape(s.solidShape.get());
            s.staticObject->setWorldTransform(ToBt(position, rotation));
            s.staticObject->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            solidWorld.addCollisionObject(
                s.staticObject.get(), btBroadphaseProxy::StaticFilter,
                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
    }

    BodyParts& PartsOf(const BodyEntry& b) {
        return bodyParts[static_cast<size_t>(&b - bodies.data())];
    }

    SolidPart& SolidOf(const ColliderEntry& e) {
        return solids[static_cast<size_t>(&e - colliders.data())];
    }

    void TearDownSolid(ColliderEntry& e) {
        if (!e.hasSolid) {
            return;
        }
        SolidPart& s = SolidOf(e);
        if (s.staticObject) {
            solidWorld.removeCollisionObject(s.staticObject.get());
            s.staticObject.reset();
        }
        if (s.solidBody >= 0) {
            BodyEntry& b = bodies[static_cast<size_t>(s.solidBody)];
            BodyParts& parts = bodyParts[static_cast<size_t>(s.solidBody)];
            if (parts.compound) {
                parts.compound->removeChildShape(s.solidShape.get());
            }
            b.solidDirty = true;
        }
        s.solidShape.reset();
        s.solidBody = -1;
        e.hasSolid = false;
    }

    void RebuildBody(int32_t slot) {
        BodyEntry& b = bodies[static_cast<size_t>(slot)];
        BodyParts& parts = bodyParts[static_cast<size_t>(slot)];
        b.solidDirty = false;
        LeaveSolidWorld(slot);
        parts.rigid.reset();
        parts.compound.reset();
        const Rigidbody& rb = *b.body;
        b.builtKinematic = rb.isKinematic;
        b.builtMass = EffectiveMass(rb.mass);
        // Nothing solid (a bullet, a walker's trigger): moved without Bullet, and without
        // a compound shape, whose making and unmaking cost more than the rest of a pooled
        // bullet's trip.
        const auto solid = [this, slot](int32_t c) {
            const ColliderEntry& e = colliders[static_cast<size_t>(c)];
            return e.hasSolid && solids[static_cast<size_t>(c)].solidBody == slot;
        };
        if (std::none_of(parts.colliders.begin(), parts.colliders.end(), solid)) {
            return;
        }
        parts.compound = std::make_unique<btCompoundShape>();
        for (const int32_t c : parts.colliders) {
            if (solid(c)) {
                const SolidPart& e = solids[static_cast<size_t>(c)];
                parts.compound->addChildShape(ToBt(e.solidPosition, e.solidRotation),
                                              e.solidShape.get());
            }
        }
        const float mass = rb.isKinematic ? 0.0f : b.builtMass;
        btVector3 inertia(0, 0, 0);
        if (!rb.isKinematic) {
            parts.compound->calculateLocalInertia(mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, parts.compound.get(), inertia);
        parts.rigid = std::make_unique<btRigidBody>(info);
        parts.rigid->setCenterOfMassTransform(ToBt(b.pose.position, b.pose.rotation));
        parts.rigid->setFlags(parts.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (rb.isKinematic) {
            parts.rigid->setCollisionFlags(parts.rigid->getCollisionFlags() |
                                           btCollisionObject::CF_KINEMATIC_OBJECT);
        }
        parts.rigid->setActivationState(DISABLE_DEACTIVATION);
        solidWorld.addRigidBody(parts.rigid.get());
        b.inSolidWorld = true;
        b.hasWritten = false;
        inSolidWorld.push_back(slot);
        inSolidWorldSorted = false;
    }

    void LeaveSolidWorld(int32_t slot) {
        BodyEntry& b = bodies[static_cast<size_t>(slot)];
        if (!b.inSolidWorld) {
            return;
        }
        solidWorld.removeRigidBody(bodyParts[static_cast<size_t>(slot)].rigid.get());
        b.inSolidWorld = false;
        std::erase(inSolidWorld, slot);
    }

    void PushBodies(float dt) {
        posesRead = 0;
        for (size_t i = 0; i < bodies.size(); ++i) {
            BodyEntry& b = bodies[i];
            if (!b.body) {
                continue;
            }
            const Pose pose = ReadBody(i);
            const auto own = static_cast<size_t>(b.ownCollider);
            bool ownMoves = false;
            if (b.ownCollider >= 0) {
                SetMotion(colliders[own], b.kinematic);
                ownMoves = SyncCollider(own, pose);
            }
            if (b.solidDirty) {
                RebuildBody(static_cast<int32_t>(i));
            }
            Rigidbody& rb = *b.body;
            const Vector3 accel = rb.pendingAcceleration_;
            rb.pendingAcceleration_ = Vector3::zero();
            b.onlyMoved = false;
            if (b.inSolidWorld) {
                BodyParts& parts = PartsOf(b);
                btRigidBody& r = *parts.rigid;
                const bool moved = !b.hasWritten || parts.writtenPosition != b.pose.position ||
                                   parts.writtenRotation != b.pose.rotation;
                if (rb.isKinematic) {
                    r.setWorldTransform(ToBt(b.pose.position, b.pose.rotation));
                } else {
                    if (moved) {
                        r.setCenterOfMassTransform(ToBt(b.pose.position, b.pose.rotation));
                    }
                    r.setGravity(rb.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
                    r.setLinearVelocity(ToBt(rb.velocity + accel * dt));
                    r.setAngularVelocity(ToBt(rb.angularVelocity));
                }
            } else if (!rb.isKinematic) {
                Integrate(b, rb, accel, dt);
            }
            // A free flyer that only moved is followed at once; the rest once every body
            // has moved, as the pose of a turned one's object may hang on bodies to come.
            if (ownMoves && !b.inSolidWorld && b.onlyMoved) {
                FollowBody(own);
            } else if (ownMoves) {
                dynamicColliders.push_back(b.ownCollider);
            }
        }
    }

    // A body with nothing solid on it flies freely: the same semi-implicit Euler step as
    // Bullet's, without the detour through its world.
    void Integrate(BodyEntry& b, Rigidbody& rb, Vector3 accel, float dt) {
        rb.velocity += (rb.useGravity ? gravity + accel : accel) * dt;
        const bool moves = rb.velocity != Vector3::zero();
        const bool turns = rb.angularVelocity != Vector3::zero();
        b.onlyMoved = !turns;
        b.moved = rb.velocity * dt;
        if (!moves && !turns) {
            return;
        }
        // An object with children moves them too: the poses of the bodies still to come,
        // which may be among them, are read before it is written.
        if (!rb.gameObject().children().empty()) {
            ReadPosesAfter(static_cast<size_t>(&b - bodies.data()));
        }
        Transform& t = rb.gameObject().transform;
        if (moves) {
            t.SetPosition(b.pose.position + b.moved);
        }
        if (turns) {
            const float angle = rb.angularVelocity.magnitude() * dt * Mathf::Rad2Deg;
            t.SetRotation(
                (Quaternion::AngleAxis(angle, rb.angularVelocity) * b.pose.rotation).normalized());
        }
    }

    void ReadPosesAfter(size_t slot) {
        for (size_t i = std::max(slot + 1, posesRead); i < bodies.size(); ++i) {
            if (bodies[i].body) {
                bodies[i].pose = WorldPose(*bodies[i].object);
            }
        }
        posesRead = bodies.size();
    }

    // Only the few bodies in the Bullet world have poses to pull back; they go in slot order,
    // as a pass over every body would take them.
    void PullBodies() {
        if (!inSolidWorldSorted) {
            std::sort(inSolidWorld.begin(), inSolidWorld.end());
            inSolidWorldSorted = true;
        }
        for (const int32_t slot : inSolidWorld) {
            BodyEntry& b = bodies[static_cast<size_t>(slot)];
            if (b.body->isKinematic) {
                continue;
            }
            BodyParts& parts = PartsOf(b);
            const btTransform& xf = parts.rigid->getWorldTransform();
            parts.writtenPosition = FromBt(xf.getOrigin());
            parts.writtenRotation = FromBt(xf.getRotation());
            b.hasWritten = true;
            Transform& t = b.body->gameObject().transform;
            t.SetPosition(parts.writtenPosition);
            t.SetRotation(parts.writtenRotation);
            b.body->velocity = FromBt(parts.rigid->getLinearVelocity());
            b.body->angularVelocity = FromBt(parts.rigid->getAngularVelocity());
        }
    }

    // --- contacts -----------------------------------------------------------------------

    static uint64_t DeliveryKey(const ColliderEntry& e) {
        return (uint64_t{e.rank} << 62) | e.order;
    }

    static bool Meet(const ColliderEntry& x, const ColliderEntry& y) {
        return (x.mask & y.group) != 0 && (y.mask & x.group) != 0;
    }

    // A pair whose layers meet and whose boxes overlap, as the grid hands them over. All it
    // reads lies in the first two lines of each entry.
    void TestScreenedPair(int32_t xs, int32_t ys) {
        const ColliderEntry& x = colliders[static_cast<size_t>(xs)];
        const ColliderEntry& y = colliders[static_cast<size_t>(ys)];
        if (!(x.trigger || y.trigger) || x.body == y.body ||
            !ConvexOverlap(x.shape, x.facts, y.shape, y.facts,
                           x.dynamic ? x.sweep : Vector3::zero(),
                           y.dynamic ? y.sweep : Vector3::zero())) {
            return;
        }
        const uint64_t xo = x.order;
        const uint64_t yo = y.order;
        const uint64_t xk = DeliveryKey(x);
        const uint64_t yk = DeliveryKey(y);
        touching.push_back(xo < yo ? Touch{xo, yo, xk, yk, xs, ys} : Touch{yo, xo, yk, xk, ys, xs});
    }

    void StartGridItems() { gridItems.clear(); }
    void AddGridItem(size_t slot) {
        const ColliderEntry& e = colliders[slot];
        if (e.collider && e.body >= 0) {
            gridItems.push_back({e.bounds, static_cast<int32_t>(slot), e.group, e.mask});
        }
    }
    void BuildGrid() {
        grid.Build(gridItems);
        builtBefore = nextOrder;
        recentMovers.clear();
    }

    // Whether the grid's item with this number is still the registration it was built from
    // (a collider enabled since is a new one, with a later number), and on a body.
    bool InGrid(int32_t number) const {
        const ColliderEntry& e = colliders[static_cast<size_t>(grid.idOf(number))];
        return e.collider && e.body >= 0 && e.order < builtBefore;
    }

    // The pairs of moving colliders and those without a body, the few of the latter asking
    // the grid for the moving ones their boxes overlap, rather than each of a crowd's
    // thousands searching the tree: a collider's tree box holds its box, so these are the
    // very pairs the tree would give. The order they are found in is of no account, as the
    // new ones are sorted and the rest kept as a set.
    void PairsWithStatic() {
        statics.clear();
        Leaves(staticTree.m_root, statics);
        for (const int32_t slot : statics) {
            const ColliderEntry& s = colliders[static_cast<size_t>(slot)];
            candidates.clear();
            grid.Query(s.bounds, [this](int32_t number) { candidates.push_back(number); });
            for (const int32_t number : candidates) {
                const int32_t m = grid.idOf(number);
                if (Meet(colliders[static_cast<size_t>(m)], s)) {
                    TestScreenedPair(m, slot);
                }
            }
        }
    }

    void FindContacts() {
        touching.clear();
        // First the pairs, then their tests, asking for both entries a few pairs ahead: the
        // colliders of a crowd's pairs lie all over their table.
        screened.clear();
        grid.ForEachPair([this](int32_t a, int32_t b) {
            screened.push_back({grid.idOf(a), grid.idOf(b)});
        });
        for (size_t k = 0; k < screened.size(); ++k) {
            if (k + kTestAhead < screened.size()) {
                const Screened& ahead = screened[k + kTestAhead];
                PrefetchSpan(&colliders[static_cast<size_t>(ahead.first)], 2 * kLine);
                PrefetchSpan(&colliders[static_cast<size_t>(ahead.second)], 2 * kLine);
            }
            TestScreenedPair(screened[k].first, screened[k].second);
        }
        PairsWithStatic();

        // Pairs touching now that did not touch in the previous step.
        contacts.clear();
        for (size_t k = 0; k < touching.size(); ++k) {
            if (k + kLookAhead < touching.size()) {
                touchedBefore.Prefetch(touching[k + kLookAhead].low, touching[k + kLookAhead].high);
            }
            const Touch& t = touching[k];
            // A collider registered since the last pairs were kept is new to every pair: a
            // crowd's fresh bullets need no look-up.
            if (t.high < firstUnkept && touchedBefore.Contains(t.low, t.high)) {
                continue;
            }
            Contact c{t.lowKey, t.highKey, t.lowSlot, t.highSlot};
            if (c.secondKey < c.firstKey) {
                std::swap(c.first, c.second);
                std::swap(c.firstKey, c.secondKey);
            }
            contacts.push_back(c);
        }
        touchedBefore.Assign(touching);
        firstUnkept = nextOrder;
        SortContacts();
    }

    // Contacts in delivery order: by first key, then second (no two contacts share both). A
    // crowd's thousands go by a radix sort of the first keys over only their bytes that differ
    // in this step, at a fraction of the cost of comparing them; the few contacts that share a
    // first key (a bullet touching two dinosaurs) are then put in order among themselves.
    void SortContacts() {
        const auto before = [](const Contact& x, const Contact& y) {
            return std::tie(x.firstKey, x.secondKey) < std::tie(y.firstKey, y.secondKey);
        };
        if (contacts.size() < kRadixSortFrom) {
            std::sort(contacts.begin(), contacts.end(), before);
            return;
        }
        RadixSortByFirstKey();
        for (auto run = contacts.begin(); run != contacts.end();) {
            auto end = run + 1;
            while (end != contacts.end() && end->firstKey == run->firstKey) {
                ++end;
            }
            if (end - run > 1) {
                std::sort(run, end, before);
            }
            run = end;
        }
    }

    void RadixSortByFirstKey() {
        uint64_t varies = 0;
        for (const Contact& c : contacts) {
            varies |= c.firstKey ^ contacts.front().firstKey;
        }
        std::array<unsigned, 8> shifts{};
        size_t digits = 0;
        for (unsigned shift = 0; shift < 64; shift += 8) {
            if (((varies >> shift) & 0xFF) != 0) {
                shifts[digits++] = shift;
            }
        }
        // Every digit's counts in one pass, then one stable pass per digit, lowest first.
        std::array<std::array<uint32_t, 256>, 8> start{};
        for (const Contact& c : contacts) {
            for (size_t d = 0; d < digits; ++d) {
                ++start[d][(c.firstKey >> shifts[d]) & 0xFF];
            }
        }
        sortScratch.resize(contacts.size());
        for (size_t d = 0; d < digits; ++d) {
            uint32_t at = 0;
            for (uint32_t& count : start[d]) {
                at += std::exchange(count, at);
            }
            const unsigned shift = shifts[d];
            for (const Contact& c : contacts) {
                sortScratch[start[d][(c.firstKey >> shift) & 0xFF]++] = c;
            }
            contacts.swap(sortScratch);
        }
    }

    Collider* Live(int32_t slot, uint64_t order) const {
        const ColliderEntry& e = colliders[static_cast<size_t>(slot)];
        if (!e.collider || e.order != order) {
            return nullptr;
        }
        // Registered means enabled on an active object (it leaves in OnDisable), so only a
        // destruction waiting for the end of the frame is left to check, on the object.
        return e.object->isDestroyed() ? nullptr : e.collider;
    }

    // What delivering contact k reads, asked for in stages ahead of it, each stage reading
    // what the one before asked for: the colliders' entries; then the colliders and their
    // objects, whole (a handler reads the other's tag, and the flags and component list of
    // its own); then the objects' component lists; then the components. The dinosaurs a
    // crowd's bullets hit lie all over the heap.
    [[gnu::always_inline]] void PrefetchContact(size_t k) const {
        if (k + 4 * kDeliverAhead < delivering.size()) {
            const Contact& c = delivering[k + 4 * kDeliverAhead];
            Prefetch(&colliders[static_cast<size_t>(c.first)]);
            Prefetch(&colliders[static_cast<size_t>(c.second)]);
        }
        // Not by lambdas, which would not be inlined.
        for (const size_t stage : {size_t{3}, size_t{2}, size_t{1}}) {
            if (k + stage * kDeliverAhead >= delivering.size()) {
                continue;
            }
            const Contact& c = delivering[k + stage * kDeliverAhead];
            for (const int32_t slot : {c.first, c.second}) {
                const ColliderEntry& e = colliders[static_cast<size_t>(slot)];
                if (e.collider) {  // else its object may be gone
                    PrefetchParty(e, stage);
                }
            }
        }
    }

    [[gnu::always_inline]] static void PrefetchParty(const ColliderEntry& e, size_t stage) {
        const GameObject& o = *e.object;
        if (stage == 3) {
            const auto* bytes = reinterpret_cast<const char*>(&o);
            for (size_t at = 0; at < sizeof(GameObject); at += kLine) {
                Prefetch(bytes + at);
            }
            Prefetch(bytes + sizeof(GameObject) - 1);
            PrefetchSpan(e.collider, kLargestCollider);
        } else if (stage == 2) {
            // Never empty: the collider is one of them.
            PrefetchSpan(o.components().data(), o.components().size() * sizeof(ComponentPtr));
        } else {
            // Only those that will be asked: most of a body's parts never hear a trigger.
            const size_t n = std::min(o.components().size(), kComponentsAhead);
            const uint64_t quiet = o.quietOnTriggerEnter();
            for (size_t i = 0; i < n; ++i) {
                if ((quiet >> i & 1) == 0) {
                    Prefetch(o.components()[i].get());
                }
            }
        }
    }

    void DeliverContacts() {
        // Handlers may enable, disable or destroy anything, so nothing is held across a call.
        delivering.swap(contacts);
        const bool askAhead = delivering.size() >= kDeliverAheadFrom ||
                              delivering.size() * kCollidersPerSparseContact <= liveColliders;
        for (size_t k = 0; k < delivering.size(); ++k) {
            if (askAhead) {
                PrefetchContact(k);
            }
            const Contact& c = delivering[k];
            Collider* a = Live(c.first, c.firstKey & kOrderBits);
            Collider* b = Live(c.second, c.secondKey & kOrderBits);
            if (!a || !b) {
                continue;
            }
            a->gameObject().SendTriggerEnter(*b);
            a = Live(c.first, c.firstKey & kOrderBits);
            b = Live(c.second, c.secondKey & kOrderBits);
            if (!a || !b) {
                continue;
            }
            b->gameObject().SendTriggerEnter(*a);
        }
        delivering.clear();
    }

    // --- the step -----------------------------------------------------------------------

    void Step(float dt) {
        if (stepping) {
            return;
        }
        stepping = true;
        FileStatic();
        SyncCollidersBefore();
        PushBodies(dt);
        if (solidWorld.getNumCollisionObjects() > 0) {
            solidWorld.stepSimulation(dt, 0);
        }
        PullBodies();
        for (const int32_t slot : dynamicColliders) {
            FollowBody(static_cast<size_t>(slot));
        }
        BuildGrid();
        FindContacts();
        DeliverContacts();
        stepping = false;
    }

    void SyncTransforms() {
        FileStatic();
        StartGridItems();
        for (size_t slot = 0; slot < colliders.size(); ++slot) {
            ColliderEntry& e = colliders[slot];
            if (e.collider) {
                ReadMotion(e);
                MeasureNow(e);
                e.sweep = Vector3::zero();
                UpdateBroadphase(e);
                AddGridItem(slot);
            }
        }
        BuildGrid();
    }

    // Every leaf of the tree.
    void Leaves(const btDbvtNode* root, std::vector<int32_t>& out) {
        stack.clear();
        if (root) {
            stack.push_back(root);
        }
        while (!stack.empty()) {
            const btDbvtNode* n = stack.back();
            stack.pop_back();
            if (n->isleaf()) {
                out.push_back(LeafToSlot(n));
            } else {
                stack.push_back(n->childs[0]);
                stack.push_back(n->childs[1]);
            }
        }
    }

    // Leaves of the tree whose volumes meet the box.
    void Collect(const btDbvtNode* root, const Aabb& box, std::vector<int32_t>& out) {
        if (!root) {
            return;
        }
        // The walk uses an explicit stack and appends to out without clearing it, which lets
        // Overlap add to its grid finds. Tree boxes carry the margin, so the results are
        // candidates, not hits.
        const btDbvtVolume volume = ToVolume(box);
        stack.clear();
        stack.push_back(root);
        while (!stack.empty()) {
            const btDbvtNode* n = stack.back();
            stack.pop_back();
            if (!Intersect(n->volume, volume)) {
                continue;
            }
            if (n->isleaf()) {
                out.push_back(LeafToSlot(n));
            } else {
                stack.push_back(n->childs[0]);
                stack.push_back(n->childs[1]);
            }
        }
    }

    size_t Overlap(Vector3 center, float radius, std::vector<Collider*>& results,
                   int32_t layerMask) {
        results.clear();
        if (!(radius >= 0.0f)) {
            return 0;
        }
        FileStatic();
        const ConvexShape query = ConvexShape::Sphere(center, radius);
        const Aabb box = query.Bounds();
        candidates.clear();
        grid.Query(box, [this](int32_t number) {
            if (InGrid(number)) {
                candidates.push_back(grid.idOf(number));
            }
        });
        for (const int32_t slot : recentMovers) {
            const ColliderEntry& e = colliders[static_cast<size_t>(slot)];
            if (e.collider && e.body >= 0) {
                candidates.push_back(slot);
            }
        }
        Collect(staticTree.m_root, box, candidates);
        hits.clear();
        const auto mask = static_cast<uint32_t>(layerMask);
        for (const int32_t slot : candidates) {
            const ColliderEntry& e = colliders[static_cast<size_t>(slot)];
            const GameObject& object = e.collider->gameObject();
            const bool inMask = object.layer >= 0 && object.layer < 32
                                    ? (mask & (1u << static_cast<uint32_t>(object.layer))) != 0
                                    : layerMask == kAllLayers;
            if (!inMask || object.isDestroyed() || !e.shape.Bounds().Overlaps(box) ||
                !ConvexOverlap(e.shape, query)) {
                continue;
            }
            hits.emplace_back(e.order, e.collider);
        }
        std::sort(hits.begin(), hits.end(),
                  [](const auto& x, const auto& y) { return x.first < y.first; });
        // One enabled since the last step may also have been seen in the grid.
        hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
        for (const auto& h : hits) {
            results.push_back(h.second);
        }
        return results.size();
    }

    Vector3 gravity{0.0f, -9.81f, 0.0f};

    // Solid bodies and their contacts: Bullet's own world.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase solidBroadphase;
    btSequentialImpulseConstraintSolver solver;
    // Declaration order matters: this world is given pointers to the four members above it, so it
    // is built after them and destroyed before them.
    btDiscreteDynamicsWorld solidWorld;

    // Every enabled collider, for trigger pairs and queries: those moved by a body, and the
    // rest.
    SpatialGrid grid;
    std::vector<GridItem> gridItems;
    uint64_t builtBefore = 0;  // the registrations the grid was built from are all below this
    std::vector<Screened> screened;
    std::vector<int32_t> recentMovers;  // enabled on a body since then
    // On dynamic bodies in this step, to be followed once every body has moved.
    std::vector<int32_t> dynamicColliders;
    btDbvt staticTree;

    std::vector<ColliderEntry> colliders;
    std::vector<SolidPart> solids;  // by the same slots
    // By slot: whether the colliders' pass reads it (enabled, and not read with its body).
    // A crowd's thousands of entries would otherwise be read only to be passed over.
    std::vector<uint8_t> inColliderPass;
    FreeSlots freeColliders;
    std::vector<BodyEntry> bodies;
    std::vector<BodyParts> bodyParts;  // by the same slots
    FreeSlots freeBodies;
    std::vector<int32_t> inSolidWorld;  // the slots of the bodies there
    bool inSolidWorldSorted = true;
    uint64_t nextOrder = 1;
    size_t posesRead = 0;  // in PushBodies: the bodies from here on have not had theirs read
    size_t liveColliders = 0;
    bool stepping = false;

    std::vector<Touch> touching;
    PairSet touchedBefore;
    uint64_t firstUnkept = 0;     // registrations from here on are in no pair of touchedBefore
    std::vector<int32_t> toFile;  // slots waiting to join the static tree
    std::array<uint64_t, 32> layerMasks = AllLayersMeet();
    std::vector<Contact> contacts;
    std::vector<Contact> sortScratch;
    std::vector<Contact> delivering;
    std::vector<int32_t> candidates;
    std::vector<int32_t> statics;
    std::vector<int32_t> detaching;  // a removed body's colliders
    std::vector<const btDbvtNode*> stack;
    std::vector<std::pair<uint64_t, Collider*>> hits;
};

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>()) {
    // The hook captures this, so the object has to stay at its address for as long as the world
    // may call it.
    world.AddPhysicsHook([this](float dt) { Simulate(dt); });
}

// Defined here because deleting Impl needs its complete type.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Register(Collider& collider) {
    impl_->AddCollider(collider);
}
void PhysicsWorld::Unregister(Collider& collider) {
    impl_->RemoveCollider(collider);
}
void PhysicsWorld::Register(Rigidbody& body) {
    impl_->AddBody(body);
}
void PhysicsWorld::Unregister(Rigidbody& body) {
    impl_->RemoveBody(body);
}

void PhysicsWorld::Simulate(float deltaTime) {
    impl_->Step(deltaTime);
}

void PhysicsWorld::SyncTransforms() {
    impl_->SyncTransforms();
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius,
                                                   int32_t layerMask) {
    std::vector<Collider*> results;
    impl_->Overlap(center, radius, results, layerMask);
    return results;
}

size_t PhysicsWorld::OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& results,
                                   int32_t layerMask) {
    // Replaces the contents of results, so a caller can reuse one vector and its memory.
    return impl_->Overlap(center, radius, results, layerMask);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(World& world, Vector3 center, float radius,
                                                   int32_t layerMask) {
    return world.Subsystem<PhysicsWorld>().OverlapSphere(center, radius, layerMask);
}

Vector3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(Vector3 value) {
    impl_->gravity = value;
    // Bodies carry their own gravity and take the new value in the next PushBodies.
    impl_->solidWorld.setGravity(ToBt(value));
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    impl_->SetLayerCollision(layer1, layer2, !ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    if (layer1 < 0 || layer1 >= 32 || layer2 < 0 || layer2 >= 32) {
        return false;
    }
    return (impl_->layerMasks[static_cast<size_t>(layer1)] & (uint64_t{1} << layer2)) == 0;
}

size_t PhysicsWorld::colliderCount() const {
    // Counted separately, since the colliders vector also holds free slots.
    return impl_->liveColliders;
}

}  // namespace dg
