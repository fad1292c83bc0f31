/*
 * Tests the overlap check of convex shapes, which are a centre, a set of half axes called
 * generators and a radius around them. Random pairs are held against a slow reference distance,
 * the variant with facts worked out ahead is held against the plain one, and a table covers cases
 * that can be checked by hand. A sweep is the movement that brought a shape to its present centre,
 * so the shape covers the way from centre minus sweep to centre. Fixed seeds make each case number
 * repeatable.
 */
#include "platform/physics/ConvexShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace dg {
namespace {

// Distance from the origin to centre + sum of t_i * g_i with every t_i in [-1, 1], by
// coordinate descent: slow, but too simple to share a mistake with the fast search.
float ReferenceDistance(Vector3 c, const std::vector<Vector3>& g, int sweeps) {
    // p is kept equal to c plus the sum of t_i * g_i throughout. No step can lengthen it, so the
    // result nears the true distance from above and more sweeps only improve it.
    std::vector<float> t(g.size(), 0.0f);
    Vector3 p = c;
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        for (size_t i = 0; i < g.size(); ++i) {
            const float gg = Vector3::Dot(g[i], g[i]);
            // A generator of zero length adds nothing and would divide by zero below.
            if (gg == 0.0f) {
                continue;
            }
            // rest is p without this generator's share, and best is the t that brings rest + g * t
            // closest to the origin. With rest (3, 0, 0) and g (2, 0, 0) that is -6 / 4 = -1.5,
            // clamped to -1, which leaves p at (1, 0, 0).
            const Vector3 rest = p - g[i] * t[i];
            const float best = std::clamp(-Vector3::Dot(rest, g[i]) / gg, -1.0f, 1.0f);
            p = rest + g[i] * best;
            t[i] = best;
        }
    }
    return p.magnitude();
}

Vector3 RandomVector(std::mt19937& rng, float scale) {
    std::uniform_real_distribution<float> u(-scale, scale);
    return {u(rng), u(rng), u(rng)};
}

ConvexShape RandomShape(std::mt19937& rng) {
    std::uniform_int_distribution<int> kind(0, 2);
    std::uniform_real_distribution<float> size(0.1f, 2.0f);
    const Vector3 c = RandomVector(rng, 3.0f);
    switch (kind(rng)) {
        case 0:
            return ConvexShape::Sphere(c, size(rng));
        case 1:
            return ConvexShape::Capsule(c, RandomVector(rng, 1.5f), size(rng));
        default: {
            // A rotated box: three perpendicular half axes.
            const Vector3 x = RandomVector(rng, 1.0f).normalized();
            const Vector3 y = Vector3::Cross(x, RandomVector(rng, 1.0f)).normalized();
            // x and y are perpendicular and of length 1, so their cross product has length 1
            // already.
            const Vector3 z = Vector3::Cross(x, y);
            return ConvexShape::Box(c, x * size(rng), y * size(rng), z * size(rng));
        }
    }
}

TEST(ConvexShape, AgreesWithReferenceDistanceOnRandomPairs) {
    std::mt19937 rng(1234);
    int decided = 0;
    for (int i = 0; i < 3000; ++i) {
        const ConvexShape a = RandomShape(rng);
        const ConvexShape b = RandomShape(rng);
        // Still, moving anyhow, or moving along one of its own edges (as bullets fly).
        Vector3 sweep;
        if (i % 3 == 1) {
            sweep = RandomVector(rng, 6.0f);
        } else if (i % 3 == 2) {
            // A sphere has no generators, so it gets a random sweep instead.
            sweep = a.generatorCount > 0 ? a.Generator(0) * 2.5f : RandomVector(rng, 6.0f);
        }
        std::vector<Vector3> g;
        for (int k = 0; k < a.generatorCount; ++k)
            g.push_back(a.Generator(k));
        for (int k = 0; k < b.generatorCount; ++k)
            g.push_back(b.Generator(k));
        // The path from centre - sweep to centre is the midpoint plus or minus half the sweep, so
        // a movement is just one more generator. The midpoint enters through the centre below.
        g.push_back(sweep * 0.5f);
        // Two shapes overlap when the difference of their points reaches the origin. The
        // generators of b need no change of sign because each t runs from -1 to 1.
        const Vector3 c = a.center - b.center - sweep * 0.5f;
        const float reach = a.radius + b.radius;
        float distance = ReferenceDistance(c, g, 100);
        if (std::fabs(distance - reach) < 0.2f) {
            distance = ReferenceDistance(c, g, 5000);  // close call: converge properly
        }
        if (std::fabs(distance - reach) < 1e-3f) {
            continue;  // grazing: either answer is fair
        }
        ++decided;
        EXPECT_EQ(ConvexOverlap(a, b, sweep), distance < reach)
            << "case " << i << " distance " << distance << " reach " << reach;
    }
    // Allows fewer than 200 of the 3000 cases to be skipped as grazing, so the test cannot pass by
    // deciding almost nothing.
    EXPECT_GT(decided, 2800);
}

// A sweep along one of the shape's edges (as bullets fly), or anyhow.
Vector3 RandomSweep(std::mt19937& rng, const ConvexShape& s) {
    std::uniform_int_distribution<int> edge(0, 3);
    // k runs from 0 to 3, so a shape with three generators follows one of its edges in three cases
    // out of four, and a sphere never does.
    const int k = edge(rng);
    return k < s.generatorCount ? s.Generator(k) * 2.5f : RandomVector(rng, 6.0f);
}

TEST(ConvexShape, FactsWorkedOutAheadGiveTheSameAnswers) {
    std::mt19937 rng(99);
    for (int i = 0; i < 4000; ++i) {
        const ConvexShape a = RandomShape(rng);
        const ConvexShape b = RandomShape(rng);
        // Both still, one of them moving, or both.
        const Vector3 sweepA = i % 4 == 1 || i % 4 == 3 ? RandomSweep(rng, a) : Vector3::zero();
        const Vector3 sweepB = i % 4 >= 2 ? RandomSweep(rng, b) : Vector3::zero();
        EXPECT_EQ(ConvexOverlap(a, FactsOf(a), b, FactsOf(b), sweepA, sweepB),
                  ConvexOverlap(a, b, sweepA, sweepB))
            << "case " << i;
    }
}

// Boxes at rest, and boxes whose sweep folds into one of their edges (as bullets fly), are
// tested with fewer terms by their facts: right where they begin to touch, a few steps of
// the float either side, that gives the same answers to the bit as the plain test.
TEST(ConvexShape, FactsGiveTheSameAnswersWhereBoxesJustTouch) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> size(0.1f, 2.0f);
    const auto randomBox = [&](Vector3 at) {
        const Quaternion turn = Quaternion::AngleAxis(
            std::uniform_real_distribution<float>(0.0f, 360.0f)(rng), RandomVector(rng, 1.0f));
        return ConvexShape::Box(at, turn, {size(rng), size(rng), size(rng)});
    };
    int touching = 0;
    for (int i = 0; i < 3000; ++i) {
        const ConvexShape b = randomBox(RandomVector(rng, 50.0f));
        ConvexShape a = randomBox(b.center);
        const Vector3 sweep = i % 2 == 0 ? Vector3::zero() : a.Generator(1) * 3.0f;
        const Vector3 away = RandomVector(rng, 1.0f).normalized() * 8.0f;
        // Moves the captured a as a side effect, so a stays at the last t that was asked for.
        const auto at = [&](float t) {
            a.center = b.center + away * t;
            return ConvexOverlap(a, FactsOf(a), b, FactsOf(b), sweep, Vector3::zero());
        };
        // At 0 the centres coincide and the boxes overlap. At 1 they are 8 apart, and boxes at
        // rest are clear of each other there: their half diagonals are at most 2 * sqrt(3), about
        // 3.46 each or 6.93 together.
        float near = 0.0f;
        float far = 1.0f;
        for (int k = 0; k < 40; ++k) {
            // An overlap moves the near end up to the middle, otherwise the far end comes down to
            // it. Forty halvings leave the two as neighbouring floats around the touching point.
            const float mid = 0.5f * (near + far);
            (at(mid) ? near : far) = mid;
        }
        // Walks over eight neighbouring floats, starting at the last one known to touch; 2.0f only
        // gives the direction.
        for (float t = near, steps = 0; steps < 8; t = std::nextafter(t, 2.0f), ++steps) {
            // This call also places a at t, so the plain test in the next statement sees the same
            // position whichever argument is evaluated first.
            touching += at(t) ? 1 : 0;
            EXPECT_EQ(at(t), ConvexOverlap(a, b, sweep, Vector3::zero())) << "case " << i;
        }
    }
    // The near end touches in each of the 3000 cases and so counts once; more than 3000 means that
    // floats beyond it touch too.
    EXPECT_GT(touching, 3000) << "the cases must straddle the touching point";
}

struct OverlapCase {
    const char* name;
    ConvexShape a;
    ConvexShape b;
    Vector3 sweepA;
    bool overlaps;
};

ConvexShape AxisBox(Vector3 c, Vector3 half) {
    return ConvexShape::Box(c, {half.x, 0, 0}, {0, half.y, 0}, {0, 0, half.z});
}

TEST(ConvexShape, DecidesTypicalCases) {
    // The close pairs differ by little. A sphere at 1.5 is 0.5 * sqrt(3), about 0.87, from the box
    // corner and misses with radius 0.8, while at 1.4 it is about 0.69 away and hits. The crossing
    // capsules reach 0.4 together, against gaps of 0.3 and 0.5. The box that is not yet there ends
    // at z = -1, short of the sphere's edge at -0.5.
    const std::vector<OverlapCase> cases = {
        {"spheres apart",
         ConvexShape::Sphere({0, 0, 0}, 1),
         ConvexShape::Sphere({2.1f, 0, 0}, 1),
         {},
         false},
        {"spheres overlapping",
         ConvexShape::Sphere({0, 0, 0}, 1),
         ConvexShape::Sphere({1.9f, 0, 0}, 1),
         {},
         true},
        {"sphere off a box corner",
         AxisBox({0, 0, 0}, {1, 1, 1}),
         ConvexShape::Sphere({1.5f, 1.5f, 1.5f}, 0.8f),
         {},
         false},
        {"sphere on a box corner",
         AxisBox({0, 0, 0}, {1, 1, 1}),
         ConvexShape::Sphere({1.4f, 1.4f, 1.4f}, 0.8f),
         {},
         true},
        {"sphere inside a box",
         AxisBox({0, 0, 0}, {5, 5, 5}),
         ConvexShape::Sphere({1, 2, 3}, 0.1f),
         {},
         true},
        {"boxes edge to edge apart",
         AxisBox({0, 0, 0}, {1, 1, 1}),
         ConvexShape::Box({2.0f, 2.0f, 0}, {0.7071f, 0.7071f, 0}, {-0.7071f, 0.7071f, 0},
                          {0, 0, 1}),
         {},
         false},
        {"capsules crossing",
         ConvexShape::Capsule({0, 0, 0}, {0, 3, 0}, 0.2f),
         ConvexShape::Capsule({0, 0, 0.3f}, {3, 0, 0}, 0.2f),
         {},
         true},
        {"capsules crossing apart",
         ConvexShape::Capsule({0, 0, 0}, {0, 3, 0}, 0.2f),
         ConvexShape::Capsule({0, 0, 0.5f}, {3, 0, 0}, 0.2f),
         {},
         false},
        // A box that jumped from z = -10 to z = 10 passed straight through the sphere.
        {"swept box through a sphere",
         AxisBox({0, 0, 10}, {1, 1, 2}),
         ConvexShape::Sphere({0, 0, 0}, 0.5f),
         {0, 0, 20},
         true},
        {"swept box beside a sphere",
         AxisBox({0, 0, 10}, {1, 1, 2}),
         ConvexShape::Sphere({0, 1.6f, 0}, 0.5f),
         {0, 0, 20},
         false},
        {"swept box not yet there",
         AxisBox({0, 0, -3}, {1, 1, 2}),
         ConvexShape::Sphere({0, 0, 0}, 0.5f),
         {0, 0, 20},
         false},
    };
    for (const OverlapCase& c : cases) {
        EXPECT_EQ(ConvexOverlap(c.a, c.b, c.sweepA), c.overlaps) << c.name;
        // The sweep goes along with its shape into second place, so the answer must not depend on
        // which of the two is named first.
        EXPECT_EQ(ConvexOverlap(c.b, c.a, {}, c.sweepA), c.overlaps) << c.name << " (swapped)";
    }
}

}  // namespace
}  // namespace dg
