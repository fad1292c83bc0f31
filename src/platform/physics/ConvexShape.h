#pragma once

#include <array>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace dg {

// Axis-aligned box in world space.
struct Aabb {
    Vector3 min;
    Vector3 max;

    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
    bool Contains(const Aabb& o) const {
        return min.x <= o.min.x && min.y <= o.min.y && min.z <= o.min.z && o.max.x <= max.x &&
               o.max.y <= max.y && o.max.z <= max.z;
    }
    Aabb Expanded(float margin) const {
        return {{min.x - margin, min.y - margin, min.z - margin},
                {max.x + margin, max.y + margin, max.z + margin}};
    }
};

// Every collision volume the engine knows is a box, segment or point, grown by a radius: a
// centre plus a few half-length edges ("generators", each a unit axis and a half length),
// plus a radius. Sweeping one along a straight path adds one more generator, and the
// difference of two such shapes is again one, so one overlap test covers every pair, moving
// or not. A shape with three generators is a box: its axes are perpendicular.
struct ConvexShape {
    static constexpr int kMaxGenerators = 3;

    Vector3 center;
    std::array<Vector3, kMaxGenerators> axes{};
    std::array<float, kMaxGenerators> extents{};
    int generatorCount = 0;
    float radius = 0.0f;

    Vector3 Generator(int i) const {
        return axes[static_cast<size_t>(i)] * extents[static_cast<size_t>(i)];
    }

    static ConvexShape Sphere(Vector3 center, float radius);
    // halfAxis runs from the middle to one end of the inner segment.
    static ConvexShape Capsule(Vector3 center, Vector3 halfAxis, float radius);
    // Perpendicular half-extent vectors: unit axis times half the size.
    static ConvexShape Box(Vector3 center, Vector3 halfX, Vector3 halfY, Vector3 halfZ);
    // A box turned by rotation, with half extents along its own x, y and z.
    static ConvexShape Box(Vector3 center, const Quaternion& rotation, Vector3 halfExtents);

    Aabb Bounds() const;
    // Bounds of the shape while it moves by sweep to its present place.
    Aabb SweptBounds(Vector3 sweep) const;
};

// Whether the two shapes touch at some moment while a moves by sweepA and b by sweepB, both
// ending where they are now (translations only). Shapes that just touch may go either way.
bool ConvexOverlap(const ConvexShape& a, const ConvexShape& b, Vector3 sweepA = Vector3::zero(),
                   Vector3 sweepB = Vector3::zero());

// What the overlap test would otherwise work out from a shape in every pair: whether it is a
// box, and whether its axes are of bounded length (kAxisBound at most, and no NaN), so that
// two such boxes at rest against each other need none of the sweep's terms. Worked out once
// when the shape is placed anew (moving it keeps it), for the thousands of pairs a crowd tests.
// One byte, as it is kept beside every shape.
struct ShapeFacts {
    static constexpr float kAxisBound = 2.0f;
    bool box : 1 = false;
    bool boundedAxes : 1 = false;
};
static_assert(sizeof(ShapeFacts) == 1);
ShapeFacts FactsOf(const ConvexShape& s);

// The same answer as above, from the shapes' facts.
bool ConvexOverlap(const ConvexShape& a, ShapeFacts factsA, const ConvexShape& b, ShapeFacts factsB,
                   Vector3 sweepA, Vector3 sweepB);

}  // namespace dg
