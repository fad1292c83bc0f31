/*
 * Checks how a turret picks a target, turns and fires, using the shared WeaponsScene. The fixture
 * fills the pools and builds an inactive turret with a fire point; a test places bodies and
 * adjusts settings, then calls Activate() and steps frames. The targeting tests skip the frames
 * and call FindClosestEnemy directly, reading currentTarget afterwards. Fired bullets are observed
 * through the "Tracer Bullet" pool, and the last test inspects the turret carried by a scenery
 * template.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "weapons/WeaponsScene.h"

namespace dg::testing {
namespace {

// A turret at the origin looking along +z, built as the scenery templates carry it.
struct TurretTest : ::testing::Test {
    WeaponsScene scene;
    // Declared after scene because its initialiser subscribes to the scene's hub, which must
    // already exist.
    GunEvents events{scene.hub()};
    Turret* turret = nullptr;
    GameObject* firePoint = nullptr;

    void SetUp() override {
        scene.BuildPools();
        GameObject& obj = scene.world.CreateObject("TURRET");
        // Kept inactive while it is put together, so that bodies, range and record values can be
        // set before it starts to act.
        obj.SetActive(false);
        firePoint = &scene.world.CreateObject(weapons::kFirePointName, &obj);
        firePoint->transform.localPosition = {0, 1, 0.5f};
        turret = &obj.AddComponent<Turret>();
        // The field is a bit mask, not a layer number, hence the shift.
        turret->enemyLayer = 1 << weapons::kEnemyLayer;
    }
    void Activate() { turret->gameObject().SetActive(true); }
    int Shots() const {
        int n = 0;
        for (GameObject* o : scene.play.pooler->PoolObjects("Tracer Bullet")) {
            n += o->activeSelf() ? 1 : 0;
        }
        return n;
    }
};

TEST_F(TurretTest, TargetsTheClosestBodyWithinRange) {
    struct Case {
        std::vector<Vector3> bodies;
        int target;  // index into bodies, or -1
    };
    // Distances run from the turret at the origin: {3, 0, 4} is 5 away and beats 8, while {6, 0,
    // 8} and {-6, 0, 8} are both exactly 10. With boxes of size 2, a body at 10.5 has its near
    // face at 9.5, inside the range of 10, yet its position is outside, so it is not picked.
    const std::vector<Case> cases = {
        {{{0, 0, 8}, {3, 0, 4}}, 1},
        {{{6, 0, 8}, {-6, 0, 8}}, 0},  // a tie goes to the volume found first
        {{{-6, 0, 8}, {6, 0, 8}}, 0},
        {{{0, 0, 10}}, 0},      // exactly at the range
        {{{0, 0, 10.5f}}, -1},  // its volume reaches in, its position does not
        {{{0, 0, 15}}, -1},
    };
    for (const Case& c : cases) {
        // Each case gets its own scene, since bodies left from an earlier case would compete as
        // targets.
        WeaponsScene fresh;
        GameObject& obj = fresh.world.CreateObject("TURRET");
        auto& t = obj.AddComponent<Turret>();
        t.enemyLayer = 1 << weapons::kEnemyLayer;
        std::vector<GameObject*> bodies;
        for (const Vector3 at : c.bodies) {
            bodies.push_back(&fresh.Dinosaur(at, 30, {2, 2, 2}).gameObject());
        }
        t.FindClosestEnemy();
        EXPECT_EQ(t.currentTarget.get(), c.target < 0 ? nullptr : bodies[c.target])
            << c.bodies.front().ToString();
    }
}

TEST_F(TurretTest, PicksAmongTheLivingOnly) {
    Enemy& dying = scene.Dinosaur({0, 0, 3});
    Enemy& alive = scene.Dinosaur({0, 0, 8});
    dying.isDead = true;  // waiting out its death, nearest of all
    turret->FindClosestEnemy();
    EXPECT_EQ(turret->currentTarget.get(), &alive.gameObject());
    alive.isDead = true;
    turret->FindClosestEnemy();
    EXPECT_EQ(turret->currentTarget.get(), nullptr);
}

TEST_F(TurretTest, FiresAtItsOwnRateWithoutCostOrEvents) {
    // The record is set to fire far faster than the turret does. At 0.01 s per shot, the 60 frames
    // (one second) below would give many more than the five shots expected.
    scene.data().rpm = 6000;
    scene.data().fireRate = 0.01f;
    // Over a million health, so the target outlives the whole run and the firing is not
    // interrupted.
    scene.Dinosaur({0, 0, 8}, 1 << 20);
    Activate();
    scene.Frames(60);
    EXPECT_EQ(turret->ammoSpent, 5);
    EXPECT_EQ(turret->actualBulletTag, "Tracer Bullet");
    EXPECT_EQ(scene.data().ammoCount, 1000);
    EXPECT_TRUE(events.trace.empty());
}

TEST_F(TurretTest, SwingsTowardsTheTargetAndShootsWithTheRecordsSpread) {
    // Without spread the bullet must leave exactly along the muzzle, which lets the angle below be
    // checked to a hundredth of a degree.
    scene.data().accuracySpread = 0.0f;
    constexpr int kUnhurt = 1 << 20;  // the turret's hits must not kill them here
    Enemy& body = scene.Dinosaur({8, 0, 0}, kUnhurt);
    Activate();
    scene.Frames(1);
    // Fires while still turning: the first shot leaves along the barely turned muzzle.
    GameObject* first = scene.play.pooler->PoolObjects("Tracer Bullet").back();
    const Vector3 v = first->GetComponent<Rigidbody>()->velocity;
    const Vector3 muzzle = firePoint->transform.forward();
    EXPECT_NEAR(Vector3::Angle(v, muzzle), 0.0f, 1e-2f);
    EXPECT_NEAR(v.magnitude(), 60.0f, 1e-3f);
    EXPECT_LT(turret->transform().eulerAngles().y, 10.0f);
    // The body lies along +x, a yaw of 90 degrees from the starting +z. Two seconds are enough to
    // get within half a degree.
    scene.Frames(120);
    EXPECT_NEAR(turret->transform().eulerAngles().y, 90.0f, 0.5f);

    // A nearer body takes over at once; with nobody left the turret holds still and silent.
    Enemy& nearer = scene.Dinosaur({-3, 0, 0}, kUnhurt);
    scene.Run(0.1);
    EXPECT_EQ(turret->currentTarget.get(), &nearer.gameObject());
    scene.world.Destroy(nearer.gameObject());
    scene.world.Destroy(body.gameObject());
    // Lets the removals take effect and the turret drop its target before the shot count and
    // rotation are taken as the baseline.
    scene.Frames(2);
    const int spent = turret->ammoSpent;
    const Quaternion held = turret->transform().rotation();
    scene.Run(1.0);
    EXPECT_EQ(turret->ammoSpent, spent);
    EXPECT_EQ(turret->transform().rotation(), held);
}

TEST_F(TurretTest, ReleasesItsOwnBulletsAfterTwoSeconds) {
    scene.Dinosaur({0, 0, 40}, 1 << 20);
    // The body stands 40 away, beyond the range of 10 that a turret has by default, so it would
    // otherwise never fire.
    turret->detectionRange = 50.0f;
    Activate();
    scene.Frames(1);
    GameObject* first = scene.play.pooler->PoolObjects("Tracer Bullet").back();
    // The bullet left during the first frame. It must still be out 1.95 s later and be gone by
    // about 2.05 s, which encloses the two seconds.
    scene.Run(1.95);
    EXPECT_TRUE(first->activeSelf());
    scene.Run(0.1);
    EXPECT_FALSE(first->activeSelf());
}

TEST_F(TurretTest, TheSceneryTemplatesCarryAnArmedTurret) {
    const GameObject* valley = scene.templates.scenery.at("test valley").get();
    const GameObject* child = valley->FindDescendant(assembly::kTurretName);
    ASSERT_NE(child, nullptr);
    const auto* armed = child->GetComponent<Turret>();
    ASSERT_NE(armed, nullptr);
    EXPECT_FLOAT_EQ(armed->detectionRange, 10.0f);
    EXPECT_EQ(armed->enemyLayer, 1 << weapons::kEnemyLayer);
    // The turret's mask covers this one layer, so a dinosaur template on another layer would never
    // be found as a target.
    for (const auto& [name, dinosaur] : scene.templates.dinosaurs) {
        EXPECT_EQ(dinosaur->layer, weapons::kEnemyLayer) << name;
    }
}

}  // namespace
}  // namespace dg::testing
