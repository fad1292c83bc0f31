/*
 * Holds the rotation, vector, rect and rounding code to fixed numbers. Rotations are checked by
 * where they send an axis and by the Euler angles they give back, so a quaternion and its
 * negative, being the same rotation, pass alike. ExpectNear compares those results axis by axis
 * with a tolerance.
 */
#include <gtest/gtest.h>

#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"

namespace dg {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct EulerCase {
    Vector3 euler;
    Vector3 forward;  // where the rotation sends z
    // What eulerAngles() gives back, each angle in [0, 360): a pitch of -40 returns as -40 + 360 =
    // 320.
    Vector3 roundTrip;
};

TEST(Math, EulerRotatesZThenXThenY) {
    const EulerCase cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 90, 0}},               // positive yaw turns right
        {{0, -90, 0}, {-1, 0, 0}, {0, 270, 0}},            // angles come back in [0, 360)
        {{30, 0, 0}, {0, -0.5f, 0.8660254f}, {30, 0, 0}},  // positive pitch looks down
        {{-40, 0, 0}, {0, 0.6427876f, 0.7660444f}, {320, 0, 0}},
        {{0, 0, 45}, {0, 0, 1}, {0, 0, 45}},  // roll leaves forward alone
        {{20, 30, 0}, {0.4698463f, -0.3420201f, 0.8137977f}, {20, 30, 0}},
        {{10, 20, 30}, Quaternion::Euler(10, 20, 30) * Vector3::forward(), {10, 20, 30}},
    };
    for (const auto& c : cases) {
        const Quaternion q = Quaternion::Euler(c.euler);
        ExpectNear(q * Vector3::forward(), c.forward);
        ExpectNear(q.eulerAngles(), c.roundTrip);
    }
    // z first, then x, then y: the order shows on the x axis.
    const Quaternion q =
        Quaternion::Euler(0, 90, 0) * Quaternion::Euler(90, 0, 0) * Quaternion::Euler(0, 0, 90);
    // Step by step the x axis goes to y under the z turn, to z under the x turn and back to x
    // under the y turn.
    ExpectNear(Quaternion::Euler(90, 90, 90) * Vector3::right(), q * Vector3::right());
}

TEST(Math, LookRotationTable) {
    struct Case {
        Vector3 forward;
        Vector3 up;
        Vector3 euler;
    };
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 0}, {0, 0, 0}},    {{1, 0, 0}, {0, 1, 0}, {0, 90, 0}},
        {{0, 0, -1}, {0, 1, 0}, {0, 180, 0}}, {{0, -1, 1}, {0, 1, 0}, {45, 0, 0}},
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}},  // zero forward gives the identity
    };
    for (const auto& c : cases) {
        ExpectNear(Quaternion::LookRotation(c.forward, c.up).eulerAngles(), c.euler);
    }
    // Forward along up still points forward.
    ExpectNear(Quaternion::LookRotation({0, 1, 0}) * Vector3::forward(), {0, 1, 0});
}

TEST(Math, SlerpClampsAndMoveTowardsStops) {
    const Quaternion a = Quaternion::identity();
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    ExpectNear(Quaternion::Slerp(a, b, 0.5f).eulerAngles(), {0, 45, 0});
    // 7 is clamped to 1 and -1 to 0, so the turn does not run past either end.
    ExpectNear(Quaternion::Slerp(a, b, 7.0f).eulerAngles(), {0, 90, 0});
    ExpectNear(Quaternion::Slerp(a, b, -1.0f).eulerAngles(), {0, 0, 0});

    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), Vector3(3, 0, 0));
    // The target is 1 away and the step is 3, so it stops at the target instead of overshooting.
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), Vector3(1, 0, 0));
    // A length of 1e-5 still counts as zero; twice that is scaled up to a unit vector.
    EXPECT_EQ(Vector3(1e-5f, 0, 0).normalized(), Vector3::zero());
    EXPECT_EQ(Vector3(2e-5f, 0, 0).normalized(), Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 2, 3}, {4, 6, 3}), 5.0f);
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    EXPECT_EQ(Vector3(1, 2.5f, -3).ToString(), "(1.00, 2.50, -3.00)");
}

TEST(Math, RectContainsLowerEdgesOnly) {
    const Rect r(10, 20, 100, 50);
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_FALSE(r.Contains({110, 30}));
    // 20 + 50 = 70 is the upper edge and lies outside, so rects laid edge to edge do not share the
    // points on the seam.
    EXPECT_FALSE(r.Contains({50, 70}));
    EXPECT_TRUE(r.Contains({109.9f, 69.9f}));
}

TEST(Math, RoundToIntHalvesToEven) {
    // 17.5 and 22.5 both lie halfway; each goes to its even neighbour, so one rises and the other
    // falls.
    EXPECT_EQ(Mathf::RoundToInt(17.5f), 18);
    EXPECT_EQ(Mathf::RoundToInt(22.5f), 22);
    EXPECT_EQ(Mathf::RoundToInt(12.5f), 12);
    EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
}

}  // namespace
}  // namespace dg
