/*
 * Exercises the machine gun, its rockets and the pools behind them in a full weapons scene. The
 * fixture builds the pools, holds or releases the trigger, and records raised events in a trace
 * that tests count or compare in order. Shots can be made by stepping frames with the trigger held
 * or by calling Shoot and LaunchRocket directly; both ways pass through the same cooldown.
 * Upgrades are imitated by writing to the game data, and results are read from pooled objects,
 * events and the log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "level/Barrel.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "weapons/WeaponsScene.h"

namespace dg::testing {
namespace {

struct GunTest : ::testing::Test {
    WeaponsScene scene;
    // Built from the scene's hub, so it must stay declared after scene.
    GunEvents events{scene.hub()};

    void SetUp() override { scene.BuildPools(); }
    MachineGun& gun() { return *scene.gun; }
    // Holds the fire control for `frames` frames, then lets go.
    void Hold(int frames) {
        gun().ToggleIsShooting(true);
        scene.Frames(frames);
        gun().ToggleIsShooting(false);
    }
    Vector3 Forward() const { return scene.rig.firePoint->transform.forward(); }
    float Now() const { return scene.world.time.time; }
};

TEST_F(GunTest, RateOfFireIsCappedByTheFrameRate) {
    // At 60 frames per second 0.15 s is nine frames, so shots fall on frames 1, 10, 19 and so on
    // up to 55, seven in all. If rounding delays each by a frame, six fit.
    Hold(60);  // rpm 400: a bullet every 0.15 s
    const int slow = events.Count("fire");
    EXPECT_GE(slow, 6);
    EXPECT_LE(slow, 7);

    // Lets the last shot's cooldown run out, so the second count starts with a gun that is ready.
    scene.Run(0.5);
    events.trace.clear();
    // Far shorter than a frame, yet a held trigger gives one bullet per frame: 60 frames, 60
    // bullets.
    scene.data().fireRate = 0.001f;
    Hold(60);
    EXPECT_EQ(events.Count("fire"), 60);
}

TEST_F(GunTest, EveryTenthBulletIsATracerAndChargesTen) {
    // With no cooldown each frame fires one bullet, so frame numbers and shot numbers agree.
    scene.data().fireRate = 0.0f;
    std::vector<int> tracersOutAtCharge;
    scene.hub().OnAmmoChanged.Subscribe([&](int, float, EntityChangeType) {
        tracersOutAtCharge.push_back(scene.ActiveIn("Tracer Bullet"));
    });
    std::vector<std::string> tags;
    gun().ToggleIsShooting(true);
    for (int i = 0; i < 30; ++i) {
        scene.Frames(1);
        tags.push_back(gun().actualBulletTag);
    }
    for (int shot = 1; shot <= 30; ++shot) {
        EXPECT_EQ(tags[shot - 1], shot % 10 == 0 ? "Tracer Bullet" : "Bullet") << shot;
    }
    // Each charge is announced before its tracer leaves the pool.
    EXPECT_EQ(tracersOutAtCharge, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(events.Count("ammo -10 x1 spend"), 3);
    EXPECT_EQ(scene.ActiveIn("Tracer Bullet"), 3);
    // The 30 shots take half a second, less than a bullet's two seconds of flight, so all of them
    // are still out: 3 tracers and 27 bullets.
    EXPECT_EQ(scene.ActiveIn("Bullet"), 27);
    EXPECT_EQ(scene.data().ammoCount, 970);
}

TEST_F(GunTest, TheBlockOfTenCarriesOverReleases) {
    scene.data().fireRate = 0.0f;
    Hold(25);
    // 25 shots pay for two full blocks, 1000 - 20 = 980, and leave five unpaid. Four more make 29
    // and charge nothing; the thirtieth completes the third block.
    EXPECT_EQ(scene.data().ammoCount, 980);
    Hold(4);
    EXPECT_EQ(scene.data().ammoCount, 980);
    Hold(1);
    EXPECT_EQ(scene.data().ammoCount, 970);
    EXPECT_EQ(gun().ammoSpent, 30);
}

TEST_F(GunTest, TheFireControlDrivesTheAnimatorAndTheMuzzleFlash) {
    auto* animator = scene.gun->gameObject().GetComponent<Animator>();
    auto* flash = scene.gun->gameObject().GetComponentInChildren<ParticleSystem>();
    gun().ToggleIsShooting(true);
    EXPECT_TRUE(animator->GetBool("StartFire"));
    EXPECT_TRUE(flash->isPlaying());
    // Leaving the level lets go of the trigger.
    scene.hub().OnLevelEnd.Raise();
    EXPECT_FALSE(gun().isShooting);
    EXPECT_FALSE(animator->GetBool("StartFire"));
    EXPECT_FALSE(flash->isPlaying());
}

TEST_F(GunTest, WithoutSpreadBulletsFlyAlongTheFirePoint) {
    scene.data().accuracySpread = 0.0f;
    // Turns the aim off the axes, so a bullet that simply flew along z would be noticed. The frame
    // after it passes the aim on to the fire point.
    scene.rig.aiming->swipeRotationAccumulator = {-12, 33};
    scene.Frames(1);
    gun().Shoot();
    // The copy handed out last is expected at the back of the pool's list; other tests here rely
    // on this too.
    GameObject* bullet = scene.play.pooler->PoolObjects("Bullet").back();
    const Vector3 v = bullet->GetComponent<Rigidbody>()->velocity;
    const Vector3 expected = Forward() * 60.0f;
    EXPECT_NEAR(v.x, expected.x, 1e-4f);
    EXPECT_NEAR(v.y, expected.y, 1e-4f);
    EXPECT_NEAR(v.z, expected.z, 1e-4f);
    // The bullet's own y axis lies along its flight.
    EXPECT_NEAR(Vector3::Angle(bullet->transform.up(), Forward()), 0.0f, 1e-2f);
    EXPECT_EQ(bullet->transform.position(), scene.rig.firePoint->transform.position());
}

// Each offset is at most 0.05. Two sideways ones make about 0.071 and a backward one shortens the
// forward part to 0.95, and the angle whose tangent is 0.071 / 0.95 is about 4.26 degrees.
TEST_F(GunTest, SpreadStaysInsideACubeAroundTheForwardTip) {
    scene.data().fireRate = 0.0f;  // accuracy 50: s = 0.05
    for (int i = 0; i < 60; ++i) {
        gun().Shoot();
    }
    float widest = 0.0f;
    // Both pools are searched because every tenth shot is a tracer. Copies that are not in flight
    // are skipped, as their velocity belongs to no shot of this test.
    for (const char* tag : {"Bullet", "Tracer Bullet"}) {
        for (GameObject* bullet : scene.play.pooler->PoolObjects(tag)) {
            if (!bullet->activeSelf()) {
                continue;
            }
            const Vector3 v = bullet->GetComponent<Rigidbody>()->velocity;
            // The spread changes the direction but not the speed.
            EXPECT_NEAR(v.magnitude(), 60.0f, 1e-3f);
            widest = std::max(widest, Vector3::Angle(v, Forward()));
        }
    }
    // At most about 4.3 degrees, with all three offsets at their extremes.
    EXPECT_LE(widest, 4.31f);
    // Guards against the opposite failure, a spread that is hardly there at all.
    EXPECT_GT(widest, 1.0f);
}

TEST_F(GunTest, RocketsAndBulletsShareOneCooldown) {
    // A rocket blocks bullets for a second.
    gun().LaunchRocket();
    const float launched = Now();
    // Compares the whole trace, so the order counts: the rocket is paid for before its sound is
    // played.
    EXPECT_EQ(events.trace, (std::vector<std::string>{"rockets -1 spend", "sound RocketLaunch"}));
    EXPECT_EQ(scene.data().rocketCount, 4);
    gun().ToggleIsShooting(true);
    while (events.Count("fire") == 0) {
        scene.Frames(1);
    }
    EXPECT_GE(Now(), launched + 1.0f);
    // Two frames of slack, one for the first step past the deadline and one for rounding.
    EXPECT_LT(Now(), launched + 1.0f + 2 * kFrame);
    gun().ToggleIsShooting(false);

    // A bullet blocks a rocket for the bullet interval, silently.
    scene.Run(0.5);
    events.trace.clear();
    gun().Shoot();
    const float shot = Now();
    gun().LaunchRocket();
    EXPECT_EQ(events.Count("rockets -1 spend"), 0);
    // Presses again after each frame. Presses within the interval are refused, and the loop ends
    // with the first one past it, so exactly one rocket leaves.
    while (Now() < shot + scene.data().fireRate) {
        scene.Frames(1);
        gun().LaunchRocket();
    }
    EXPECT_EQ(events.Count("rockets -1 spend"), 1);
    EXPECT_FALSE(scene.log->Contains(LogLevel::Info, "No rockets left!"));

    // With none left a press only says so.
    scene.data().rocketCount = 0;
    // Outlasts the one-second rocket cooldown, so the press is refused for lack of rockets and not
    // for lack of time.
    scene.Run(1.5);
    events.trace.clear();
    gun().LaunchRocket();
    EXPECT_TRUE(scene.log->Contains(LogLevel::Info, "No rockets left!"));
    EXPECT_TRUE(events.trace.empty());
}

TEST_F(GunTest, TheGunReleasesItsProjectilesOnTime) {
    gun().LaunchRocket();
    GameObject* rocket = scene.play.pooler->PoolObjects("Rocket").back();
    const Vector3 v = rocket->GetComponent<Rigidbody>()->velocity;
    EXPECT_NEAR(Vector3::Angle(v, Forward()), 0.0f, 1e-2f);
    EXPECT_NEAR(v.magnitude(), 30.0f, 1e-3f);
    scene.Run(1.1);
    gun().Shoot();
    GameObject* bullet = scene.play.pooler->PoolObjects("Bullet").back();
    // Brackets the bullet's life of two seconds: still out at 1.9 s, gone at 2.05 s.
    scene.Run(1.9);
    EXPECT_TRUE(bullet->activeSelf());
    scene.Run(0.15);
    EXPECT_FALSE(bullet->activeSelf());
    // The steps so far add up to 1.1 + 1.9 + 0.15 = 3.15 s since the launch. This brings the
    // rocket to 7.95 s, just short of its eight seconds.
    scene.Run(7.95 - 3.15);
    EXPECT_TRUE(rocket->activeSelf());
    scene.Run(0.1);
    EXPECT_FALSE(rocket->activeSelf());

    // Knocked out early and handed out again, a bullet still goes at its first shot's time.
    gun().Shoot();
    bullet = scene.play.pooler->PoolObjects("Bullet").back();
    scene.Run(0.5);
    bullet->SetActive(false);
    scene.Run(0.5);
    bullet->SetActive(true);
    // 0.5 + 0.5 + 1.05 = 2.05 s after the shot, though the bullet has been active again for only
    // 1.05 s. The release is timed from the shot and is not restarted by reactivation.
    scene.Run(1.05);
    EXPECT_FALSE(bullet->activeSelf());
}

TEST_F(GunTest, HitBoxesGrowWithSpeedInWholeSteps) {
    struct Case {
        int speed;
        float length;
    };
    // Length is the speed divided by 20, rounded down and kept between 4 and 20. Speed 119 gives
    // 5.95 and so 5, 250 gives 12, and 1000 would give 50 but stops at 20.
    const std::vector<Case> cases = {{0, 4},   {60, 4},   {80, 4},   {99, 4},   {100, 5},  {119, 5},
                                     {120, 6}, {250, 12}, {399, 19}, {400, 20}, {1000, 20}};
    auto* bulletBox = scene.projectiles.bullet->GetComponent<BoxCollider>();
    auto* tracerBox = scene.projectiles.tracerBullet->GetComponent<BoxCollider>();
    auto* rocketBox = scene.projectiles.rocket->GetComponent<BoxCollider>();
    for (const Case& c : cases) {
        scene.data().bulletSpeed = c.speed;
        scene.data().rocketSpeed = c.speed;
        scene.hub().ColliderUpdate.Raise();
        EXPECT_EQ(bulletBox->size, Vector3(2, c.length, 2)) << c.speed;
        EXPECT_EQ(tracerBox->size, Vector3(2, c.length, 2)) << c.speed;
        // The long side is z for a rocket but y for bullets, whose y axis points along their
        // flight.
        EXPECT_EQ(rocketBox->size, Vector3(2, 2, c.length)) << c.speed;
    }
    // Only copies made at the next level start take the new size.
    GameObject* pooled = scene.play.pooler->PoolObjects("Bullet").front();
    EXPECT_EQ(pooled->GetComponent<BoxCollider>()->size, Vector3(2, 4, 2));
    // The last case left the prefabs at length 20, which the newly made copies take over.
    scene.BuildPools();
    pooled = scene.play.pooler->PoolObjects("Bullet").front();
    EXPECT_EQ(pooled->GetComponent<BoxCollider>()->size, Vector3(2, 20, 2));
}

TEST_F(GunTest, TheExplosionVisualScalesWithTheBlastRadius) {
    GameObject* explosion = scene.colliders->rocketExplosion.get();
    ASSERT_NE(explosion, nullptr);
    // The scale is a tenth of the radius, so 5 gives 0.5. It is refreshed by the reset event, not
    // by writing the radius.
    for (const auto& [radius, scale] : std::vector<std::pair<int, float>>{{5, 0.5f}, {8, 0.8f}}) {
        scene.data().rocketExplosionRadius = radius;
        scene.hub().OnGameReset.Raise();
        EXPECT_FLOAT_EQ(explosion->transform.localScale.x, scale);
        EXPECT_FLOAT_EQ(explosion->transform.localScale.z, scale);
    }
}

TEST_F(GunTest, BulletsRaiseDirtOnWhatTheyTouchUntilTheEffectsRunOut) {
    // A solid wall straight ahead; effects "Bullet Dirt" are pooled ten at a time.
    GameObject& wall = scene.world.CreateObject("Wall");
    wall.transform.localPosition = Vector3(0, 0, 6);
    wall.AddComponent<BoxCollider>().size = {20, 20, 1};
    scene.data().accuracySpread = 0.0f;
    scene.data().fireRate = 0.0f;
    // Eleven hits for ten effects: the last one finds none idle and is logged instead. The further
    // frames give the last bullet time to reach the wall.
    Hold(11);
    scene.Frames(10);
    EXPECT_EQ(scene.play.effects->IdleCount("Bullet Dirt"), 0u);
    EXPECT_TRUE(scene.log->Contains(LogLevel::Info, "Too many bullets"));
    // Bullets flying through each other make no dirt.
    EXPECT_EQ(scene.play.effects->ActiveCount(), 10u);
}

// A rocket flying at a dinosaur that has a barrel and a bullet beside it.
TEST_F(GunTest, ABlastDamagesEveryEnemyVolumeAndCollectsBarrelsOnce) {
    std::vector<std::string> rewards;
    scene.hub().OnBonusCollect.Subscribe(
        [&](int kind, Vector3) { rewards.push_back(std::to_string(kind)); });
    Enemy& near = scene.Dinosaur({0, 0, 12}, 30);
    // Stands 18 units behind the first dinosaur, outside the blast, and must keep its full health.
    Enemy& far = scene.Dinosaur({0, 0, 30}, 30);
    GameObject* barrel =
        scene.play.pooler->SpawnFromPool("BonusBarrel", {2, 0, 12}, Quaternion::identity());
    // Without this the barrel would fall while the rocket is on its way.
    barrel->GetComponent<Rigidbody>()->useGravity = false;
    barrel->GetComponent<Barrel>()->rewardType = Barrel::RewardType::Gold;
    GameObject* bullet = scene.play.pooler->SpawnFromPool("Bullet", {-2, 0, 12}, {});
    // A known launch height of 0.3 makes the height of the blast predictable: 0.3 + 1 = 1.3 at the
    // end.
    scene.rig.firePoint->transform.SetPosition({0, 0.3f, 0});

    gun().LaunchRocket();
    GameObject* rocket = scene.play.pooler->PoolObjects("Rocket").back();
    scene.Run(1.0);

    EXPECT_EQ(near.health, 20);
    EXPECT_EQ(far.health, 30);
    EXPECT_EQ(rewards, std::vector<std::string>{"1"});  // two volumes, one collection
    EXPECT_FALSE(barrel->activeSelf());
    // The blast leaves a bullet lying within its reach alone.
    EXPECT_TRUE(bullet->activeSelf());
    EXPECT_FALSE(rocket->activeSelf());
    EXPECT_EQ(events.Count("sound RocketExplosion"), 1);
    EXPECT_EQ(scene.vibration->count(), 1);
    // The blast rises from a point one unit above the rocket.
    const GameObject* blast = scene.world.Find("Rocket Explosion");
    ASSERT_NE(blast, nullptr);
    EXPECT_NEAR(blast->transform.position().y, 1.3f, 1e-4f);
}

TEST_F(GunTest, RocketsFlyThroughBulletsAndThroughAFullExplosionPool) {
    // Wide enough for a blast anywhere on the rocket's path to reach the target 40 units away, so
    // its untouched health proves that none took place.
    scene.data().rocketExplosionRadius = 50;
    Enemy& target = scene.Dinosaur({0, 0, 40}, 100);
    scene.play.pooler->SpawnFromPool("Bullet", {0, 0.9f, 8}, {});
    scene.rig.firePoint->transform.SetPosition({0, 0.9f, 0});
    gun().LaunchRocket();
    // At speed 30 the rocket covers 15 units and is well past the bullet at 8.
    scene.Run(0.5);
    EXPECT_EQ(events.Count("sound RocketExplosion"), 0);
    GameObject* rocket = scene.play.pooler->PoolObjects("Rocket").back();
    EXPECT_TRUE(rocket->activeSelf());

    // Every explosion still playing: the blast does not happen and the rocket goes on.
    for (int i = 0; i < 10; ++i) {
        scene.play.effects->SpawnEffect("Rocket Explosion", {}, {});
    }
    // Called directly, without a hit. It must give up before damage, vibration and the rocket's
    // release, as the checks below show.
    rocket->GetComponent<Rocket>()->Explode();
    EXPECT_TRUE(rocket->activeSelf());
    EXPECT_EQ(target.health, 100);
    EXPECT_EQ(scene.vibration->count(), 0);
    EXPECT_TRUE(scene.log->Contains(LogLevel::Error,
                                    "Every copy of the effect Rocket Explosion is playing."));
}

}  // namespace
}  // namespace dg::testing
