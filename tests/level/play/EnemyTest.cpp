/*
 * Checks a dinosaur from its set-up to its death or escape, together with the route walking it
 * shares with MoveToTarget. Enemies are set up from catalogue kinds, then hit through
 * OnTriggerEnter or TakeDamage, and the results are read from the game manager, the event hub, the
 * effects pool and the log. Destruction takes effect only at the end of a frame, so a test may
 * still use an enemy after its death as long as the world has not been stepped.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "level/MoveToTarget.h"
#include "level/RouteWalking.h"
#include "level/play/LevelPlayScene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Slider.h"

namespace dg::testing {
namespace {

struct EnemyTest : ::testing::Test {
    LevelScene scene;

    // The pools are built first because deaths draw their explosion from the effects pool. With
    // ammoDamage at 10, a bullet takes a third of the 30 health that the kinds used here start
    // with.
    void SetUp() override {
        scene.play.pooler->StartLevel(1);
        scene.play.effects->StartLevel(1);
        scene.gm->gameData.ammoDamage = 10;
    }
    // The id must exist in the catalogue, as the result is dereferenced unchecked. Callers that
    // change a value copy the kind first, so the catalogue stays as it was for later spawns.
    const EnemyDataNewer& Kind(int id) { return *scene.catalogues->enemiesDataList.FindEnemy(id); }
    // A body of the kind, standing at the origin on a route it has not started.
    Enemy& Spawn(int id, Vector3 at = {}) {
        EnemyDataNewer kind = Kind(id);
        GameObject& body = scene.world.Instantiate(*scene.templates.dinosaurs.at(kind.enemyPrefab),
                                                   at, Quaternion::identity());
        Enemy& enemy = *body.GetComponent<Enemy>();
        enemy.Initialize(kind, 1.0f);
        scene.world.Step(0.0f);  // Start
        return enemy;
    }
    // A bullet's volume to touch the enemy with.
    Collider& Bullet() {
        GameObject& b = scene.world.CreateObject("Bullet(Clone)");
        b.tag = "Bullet";
        return b.AddComponent<BoxCollider>();
    }
    std::vector<std::string> HubTrace() {
        std::vector<std::string> trace;
        auto& hub = scene.hub();
        hub.OnGoldChanged.Subscribe([&trace](int, float m, EntityChangeType) {
            trace.push_back("gold " + std::to_string(static_cast<int>(m)));
        });
        hub.OnKillsUpdated.Subscribe([&trace] { trace.emplace_back("kill"); });
        hub.OnScoreUpdated.Subscribe(
            [&trace](int s) { trace.push_back("score " + std::to_string(s)); });
        hub.OnDeathSound.Subscribe(
            [&trace](int id) { trace.push_back("death sound " + std::to_string(id)); });
        return trace;
    }
};

TEST_F(EnemyTest, InitialisesFromItsKind) {
    EnemyDataNewer kind = Kind(5);
    kind.size = 2.0f;
    kind.speed = 3.0f;
    GameObject& body = scene.world.Instantiate(*scene.templates.dinosaurs.at(kind.enemyPrefab));
    Enemy& enemy = *body.GetComponent<Enemy>();
    enemy.Initialize(kind, 1.5f);

    EXPECT_EQ(enemy.id, 5);
    EXPECT_EQ(enemy.health, 30);
    EXPECT_EQ(enemy.scorePoint, 30);
    // The kind's speed times the multiplier, 3.0 * 1.5 = 4.5. The running speed, the animator's
    // RunSpeed and the logged speed are the bare multiplier, 1.5.
    EXPECT_FLOAT_EQ(enemy.speed, 4.5f);
    EXPECT_FLOAT_EQ(enemy.runningSpeed, 1.5f);
    EXPECT_EQ(body.transform.localScale, Vector3(2, 2, 2));
    EXPECT_TRUE(scene.log->Contains(LogLevel::Info, "id: 5, speed: 1.5"));
    EXPECT_FLOAT_EQ(enemy.animator()->GetFloat("RunSpeed"), 1.5f);
    ASSERT_NE(enemy.healthSlider(), nullptr);
    EXPECT_FLOAT_EQ(enemy.healthSlider()->maxValue(), 30.0f);
    EXPECT_FLOAT_EQ(enemy.healthSlider()->value(), 30.0f);
    // The bar is filled at once but stays hidden until the first damage.
    EXPECT_FALSE(enemy.healthSlider()->gameObject().activeSelf());
}

TEST_F(EnemyTest, RouteOffsetRunsFromMinusEightToSeven) {
    std::set<int> seen;
    // With 16 equally likely values, 2000 draws leave practically no chance of missing one, so the
    // exact bounds and count below can be relied on.
    for (int i = 0; i < 2000; ++i) {
        seen.insert(DrawRouteOffset(scene.world.random, 8));
    }
    EXPECT_EQ(*seen.begin(), -8);
    EXPECT_EQ(*seen.rbegin(), 7);
    EXPECT_EQ(seen.size(), 16u);

    Enemy& enemy = Spawn(1);
    enemy.InitializeRoute(
        std::make_shared<const std::vector<Vector3>>(std::vector<Vector3>{{5, 0, 30}, {5, 0, 60}}));
    // One offset is used for both x and z, and y is left alone: an offset of -3 would turn (5, 0,
    // 30) into (2, 0, 27).
    const float r = static_cast<float>(enemy.rL);
    EXPECT_EQ(enemy.targetPosition, Vector3(5 + r, 0, 30 + r));
}

TEST_F(EnemyTest, WalksItsRouteAndStopsShortOfAFinishItNeverTouches) {
    Enemy& enemy = Spawn(1);
    enemy.walkDifferentAmount = 0;  // no offset: the route exactly
    enemy.InitializeRoute(std::make_shared<const std::vector<Vector3>>(
        std::vector<Vector3>{{0, 0, 10}, {10, 0, 10}}));
    scene.Run(0.5);
    EXPECT_EQ(enemy.currentWaypointIndex, 0);
    // Half a second covers about 5 units, so this kind walks at roughly 10 units a second. It
    // comes within 2 units of the first point after about 0.8 s, inside the next run of 0.4 s.
    EXPECT_NEAR(enemy.transform().position().z, 5.0f, 0.2f);
    scene.Run(0.4);  // within 2 units of the first point: on to the second
    EXPECT_EQ(enemy.currentWaypointIndex, 1);
    scene.Run(3.0);
    // An index equal to the number of points means the route is finished. The same 2-unit reach
    // applies to the last point, so the body rests about 2 units short of it.
    EXPECT_EQ(enemy.currentWaypointIndex, 2);
    EXPECT_TRUE(scene.log->Contains(LogLevel::Info, "Enemy reached the final point."));
    const Vector3 rest = enemy.transform().position();
    EXPECT_NEAR(Vector3::Distance(rest, {10, 0, 10}), 2.0f, 0.2f);
    scene.Run(1.0);
    EXPECT_EQ(enemy.transform().position(), rest);
    // Finishing the route does not remove the enemy; that takes contact with the Finish trigger,
    // as the escape test shows.
    EXPECT_TRUE(enemy.gameObject().activeInHierarchy());
    EXPECT_EQ(scene.log->Count("Enemy reached the final point."), 1u);
}

TEST_F(EnemyTest, TurnsByTheClampedFactorAndABonusTurnsAboutZ) {
    struct Case {
        const char* tag;
        Vector3 up;
    };
    // Both walkers end up facing +x and differ only in which axis they hold as up. Those two
    // rotations are a quarter turn apart, so the tight angle check would catch a tag being
    // ignored.
    for (const Case c : {Case{"Untagged", Vector3::up()}, Case{"Bonus", Vector3::forward()}}) {
        GameObject& obj = scene.world.CreateObject("walker");
        obj.tag = c.tag;
        auto& walker = obj.AddComponent<MoveToTarget>();
        walker.walkDifferentAmount = 0;
        walker.InitializeRoute(
            std::make_shared<const std::vector<Vector3>>(std::vector<Vector3>{{100, 0, 0}}),
            60.0f);  // factor 1/60 * 60 * 3 > 1: a full turn at once
        scene.world.Step(1.0f / 60.0f);
        const Quaternion wanted = Quaternion::LookRotation(Vector3::right(), c.up);
        EXPECT_LT(Quaternion::Angle(obj.transform.rotation(), wanted), 0.01f) << c.tag;
        // 60 units a second for 1/60 s is one unit.
        EXPECT_NEAR(obj.transform.position().x, 1.0f, 1e-4f);
    }
    GameObject& slow = scene.world.CreateObject("slow walker");
    auto& walker = slow.AddComponent<MoveToTarget>();
    walker.walkDifferentAmount = 0;
    walker.InitializeRoute(
        std::make_shared<const std::vector<Vector3>>(std::vector<Vector3>{{100, 0, 0}}), 6.0f);
    // The factor is the step times the speed times 3: 1/60 * 6 * 3 = 0.3. Turning from +z to +x is
    // 90 degrees, so one step turns 27.
    scene.world.Step(1.0f / 60.0f);  // factor 0.3 of a 90 degree turn
    EXPECT_NEAR(Quaternion::Angle(slow.transform.rotation(), Quaternion::identity()), 27.0f, 0.5f);
}

TEST_F(EnemyTest, WalkerWithoutARouteStandsStill) {
    GameObject& obj = scene.world.CreateObject("idle walker");
    obj.AddComponent<MoveToTarget>();
    scene.Run(1.0);
    EXPECT_EQ(obj.transform.position(), Vector3::zero());
}

TEST_F(EnemyTest, BulletHitsCostAmmoDamageAndFlashOnlyKindsTwoToEight) {
    // 1 and 14 lie outside the flashing range, 3 and 5 inside it. The damage and the health bar
    // behave the same for all four.
    for (const int id : {1, 3, 5, 14}) {
        Enemy& enemy = Spawn(id);
        Collider& bullet = Bullet();
        MeshRenderer& renderer = *enemy.enemyRenderer();
        const Color original = renderer.material().color;
        enemy.OnTriggerEnter(bullet);

        EXPECT_FALSE(bullet.gameObject().activeSelf()) << id;
        EXPECT_EQ(enemy.health, 20) << id;
        EXPECT_TRUE(enemy.healthSlider()->gameObject().activeSelf());
        EXPECT_FLOAT_EQ(enemy.healthSlider()->value(), 20.0f);
        const bool flashes = id >= 2 && id <= 8;
        EXPECT_EQ(renderer.material().color == Color::red(), flashes) << id;
        // Just past the 0.2 s a flash lasts.
        scene.Run(0.25);
        EXPECT_EQ(renderer.material().color, original) << id;
        // The flash may colour only this renderer's own material. Red on the shared one would show
        // on every body that uses it.
        EXPECT_FALSE(renderer.sharedMaterial->color == Color::red());
    }
}

TEST_F(EnemyTest, EachHitsFlashEndsOnTimeWhenHitsOverlap) {
    // Five hits land in this test, so at 1 damage each the enemy ends with 25 health. At the usual
    // 10 the third hit would kill it.
    scene.gm->gameData.ammoDamage = 1;
    Enemy& enemy = Spawn(5);
    MeshRenderer& renderer = *enemy.enemyRenderer();
    const auto red = [&] { return renderer.material().color == Color::red(); };
    // The first flash ends at 0.2 s though a second hit came at 0.1 s, whose own ends at 0.3 s,
    // in the middle of a third's.
    enemy.OnTriggerEnter(Bullet());
    scene.Run(0.1);
    enemy.OnTriggerEnter(Bullet());
    scene.Run(0.15);
    EXPECT_FALSE(red());
    enemy.OnTriggerEnter(Bullet());
    EXPECT_TRUE(red());
    // Now at 0.35 s. The third flash, begun at 0.25 s, would last until 0.45 s by itself, but the
    // end of the second at 0.3 s has already restored the colour.
    scene.Run(0.1);
    EXPECT_FALSE(red());
    // Hidden mid-flash, the body flashes again at its next hit.
    scene.Run(0.25);
    enemy.OnTriggerEnter(Bullet());
    enemy.gameObject().SetActive(false);
    enemy.gameObject().SetActive(true);
    // Outlasts any flash begun before the body was hidden, so the red seen after the next hit can
    // only come from that hit.
    scene.Run(0.25);
    enemy.OnTriggerEnter(Bullet());
    EXPECT_TRUE(red());
    scene.Run(0.25);
    EXPECT_FALSE(red());
    EXPECT_EQ(enemy.health, 25);
}

TEST_F(EnemyTest, BlastDamageDoesNotFlashAndExactlyZeroKills) {
    Enemy& enemy = Spawn(5);
    // Called directly, as a blast does, without the trigger that bullets go through. This kind
    // flashes for bullets, so a missing flash here comes from the way it was hit.
    enemy.TakeDamage(20);
    EXPECT_EQ(enemy.health, 10);
    EXPECT_FALSE(enemy.enemyRenderer()->material().color == Color::red());
    EXPECT_TRUE(enemy.healthSlider()->gameObject().activeSelf());
    enemy.TakeDamage(10);
    EXPECT_TRUE(enemy.isDead);
}

TEST_F(EnemyTest, QuickDeathPaysThroughTheHubThenBurstsAndGoes) {
    Enemy& enemy = Spawn(5, {3, 0, 4});
    GameObject& body = enemy.gameObject();
    const auto trace = HubTrace();
    enemy.TakeDamage(30);

    // Everything is paid inside the TakeDamage call, before any step, and the order is part of
    // what is checked.
    EXPECT_EQ(trace, (std::vector<std::string>{"gold 1", "kill", "score 30", "death sound 5"}));
    EXPECT_EQ(scene.gm->levelKills, 1);
    EXPECT_EQ(scene.play.effects->ActiveCount(), 1u);
    EXPECT_EQ(scene.world.Find("Dino Explosion")->transform.position(), Vector3(3, 0, 4));
    EXPECT_TRUE(body.isDestroyed());

    // The enemy can still be called because no step has run since it was destroyed. Its health
    // goes from 0 to -10, while the kill count stays at 1.
    enemy.TakeDamage(10);  // hits after death are still absorbed, Die runs once
    EXPECT_EQ(enemy.health, -10);
    EXPECT_EQ(scene.gm->levelKills, 1);
}

TEST_F(EnemyTest, SlowDeathAnimatesThenBurstsAfterThreeSeconds) {
    Enemy& enemy = Spawn(14);
    GameObject& body = enemy.gameObject();
    // Gives the body somewhere to walk, so that it standing still below shows that death stopped
    // it.
    enemy.InitializeRoute(
        std::make_shared<const std::vector<Vector3>>(std::vector<Vector3>{{0, 0, 50}}));
    enemy.TakeDamage(100);

    EXPECT_EQ(scene.gm->levelKills, 1);  // counted at once
    EXPECT_FLOAT_EQ(enemy.speed, 0.0f);
    EXPECT_FALSE(enemy.animator()->GetBool("isWalking"));
    EXPECT_TRUE(enemy.animator()->GetBool("isDead"));
    const Vector3 at = body.transform.position();
    scene.Run(2.9);
    EXPECT_FALSE(body.isDestroyed());
    EXPECT_EQ(body.transform.position(), at);
    EXPECT_EQ(scene.play.effects->ActiveCount(), 0u);
    // Together with the 2.9 s above this passes the three-second mark. The scene is asked for its
    // enemies because the body itself may be gone after the step.
    scene.Run(0.2);
    EXPECT_EQ(scene.play.effects->ActiveCount(), 1u);
    EXPECT_EQ(scene.Enemies().size(), 0u);
}

TEST_F(EnemyTest, FullEffectPoolIsTooCrowdedButTheBodyStillGoes) {
    // Ten spawns use up every copy of the explosion.
    for (int i = 0; i < 10; ++i) {
        scene.play.effects->SpawnEffect("Dino Explosion", {}, Quaternion::identity());
    }
    Enemy& quick = Spawn(3);
    Enemy& slow = Spawn(14);
    quick.TakeDamage(30);
    slow.TakeDamage(30);
    // The quick death finds no free copy at once. The slow one asks for its copy only after its
    // three seconds, so so far just one refusal is due.
    EXPECT_TRUE(scene.log->Contains(LogLevel::Info, "Too crowded"));
    EXPECT_TRUE(quick.gameObject().isDestroyed());
    EXPECT_EQ(scene.gm->levelKills, 2);
    scene.world.Step(0.0f);

    // Still full when the slow death's effect falls due.
    for (int i = 0; i < 10; ++i) {
        scene.Run(1.0);
        // Copies that finished playing during the last second are taken again, to keep the pool
        // full until the slow death asks for one.
        while (scene.play.effects->IdleCount("Dino Explosion") > 0) {
            scene.play.effects->SpawnEffect("Dino Explosion", {}, Quaternion::identity());
        }
        if (scene.Enemies().empty()) {
            break;
        }
    }
    // One refusal for each of the two deaths.
    EXPECT_EQ(scene.log->Count("Too crowded"), 2u);
    EXPECT_TRUE(scene.Enemies().empty());
}

TEST_F(EnemyTest, EscapeReportsItsRemainingHealthAndGoes) {
    Enemy& enemy = Spawn(5);
    std::vector<std::string> sounds;
    scene.hub().OnPlaySound.Subscribe([&sounds](const std::string& s) { sounds.push_back(s); });
    GameObject& finish = scene.world.CreateObject("Finish");
    finish.tag = "Finish";
    enemy.OnTriggerEnter(finish.AddComponent<BoxCollider>());

    EXPECT_EQ(scene.gm->levelFugitives, 1);
    // An escape costs the health the enemy has left, here the full 30 because it was never hit.
    EXPECT_EQ(scene.gm->levelDamage, 30);
    EXPECT_EQ(sounds, std::vector<std::string>{"Fugitive"});
    EXPECT_TRUE(enemy.gameObject().isDestroyed());
}

TEST_F(EnemyTest, ADeadDinosaurNeverEscapesAndAFugitiveNeverDies) {
    GameObject& finishObject = scene.world.CreateObject("Finish");
    finishObject.tag = "Finish";
    Collider& finish = finishObject.AddComponent<BoxCollider>();
    struct Case {
        const char* what;
        int kind;
        bool killedFirst;
    };
    // 14 waits out its death, 5 bursts at once; both are destroyed only at the frame's end.
    const Case cases[] = {{"slow death, then the finish", 14, true},
                          {"quick death, then the finish", 5, true},
                          {"the finish, then a blast", 5, false}};
    for (const Case& c : cases) {
        // Each case needs fresh counts, otherwise the second would see the first one's kill as
        // well. The level is ended again at the bottom of the loop.
        scene.gm->StartLevel(1);
        scene.director->activeEnemies = 2;  // one more walker still in the field
        Enemy& enemy = Spawn(c.kind);
        if (c.killedFirst) {
            enemy.TakeDamage(45);  // the blast and the finish in one physics step
            enemy.OnTriggerEnter(finish);
        } else {
            enemy.OnTriggerEnter(finish);
            enemy.TakeDamage(45);
        }
        const bool killed = c.killedFirst;
        EXPECT_EQ(scene.gm->levelKills, killed ? 1 : 0) << c.what;
        EXPECT_EQ(scene.gm->levelFugitives, killed ? 0 : 1) << c.what;
        EXPECT_EQ(scene.gm->levelDamage, killed ? 0 : 30) << c.what;
        // Whichever comes first takes the enemy off the field, and the other must not do it again:
        // 2 becomes 1, where counting both would give 0.
        EXPECT_EQ(scene.director->activeEnemies, 1) << c.what;
        // Long enough for the three seconds of the slow death.
        scene.Run(4.0);
        EXPECT_TRUE(scene.Enemies().empty()) << c.what;
        scene.hub().OnLevelEnd.Raise();
    }
}

TEST_F(EnemyTest, BodyWithoutRendererStillTakesHits) {
    // Only the Enemy component is added, so there is no renderer to flash although this kind
    // normally does.
    GameObject& bare = scene.world.CreateObject("Bare Dino");
    Enemy& enemy = bare.AddComponent<Enemy>();
    enemy.Initialize(Kind(5), 1.0f);
    scene.world.Step(0.0f);
    EXPECT_TRUE(scene.log->Contains(LogLevel::Error, "No Renderer found on Bare Dino"));
    enemy.OnTriggerEnter(Bullet());
    EXPECT_EQ(enemy.health, 20);
    // Runs past the time a flash would end, so that a late colour reset would also meet the
    // missing renderer.
    scene.Run(0.3);
}

}  // namespace
}  // namespace dg::testing
