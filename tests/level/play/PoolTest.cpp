/*
 * Compares the two ways of reusing objects during a level. ObjectPooler hands out its copies in
 * rotation whether or not they are still in use, while EffectsManager lends a copy until it has
 * finished playing and refuses when none is idle. Both build their pools when OnLevelStart is
 * raised and drop them on OnLevelEnd, so a test adds its pools first and then raises the start.
 * Destroyed objects leave the world with the next step, which is why a zero-length step comes
 * before objects are counted after a clear.
 */
#include <gtest/gtest.h>

#include <string>

#include "level/play/LevelPlayScene.h"

namespace dg::testing {
namespace {

// Looks only at objects tagged Untagged, so a pooled object carrying another tag would not be
// counted.
size_t CountNamed(const World& world, const std::string& name) {
    size_t n = 0;
    for (GameObject* o : world.FindGameObjectsWithTag("Untagged")) {
        n += o->name == name ? 1 : 0;
    }
    return n;
}

TEST(ObjectPoolerTest, RotatesThroughEveryCopyEvenWhileActive) {
    PoolScene scene;
    scene.AddPool("Bullet", 20, true);
    scene.hub().OnLevelStart.Raise(1);

    GameObject* first = scene.pooler->SpawnFromPool("Bullet", {1, 2, 3}, Quaternion::identity());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->activeSelf());
    // Requests 2 to 20 use up the other copies. Request 21 comes back to the first, although it
    // was never deactivated.
    for (int i = 2; i <= 20; ++i) {
        GameObject* next = scene.pooler->SpawnFromPool("Bullet", {}, Quaternion::identity());
        EXPECT_NE(next, first) << "request " << i;
    }
    first->GetComponent<Rigidbody>()->velocity = {0, 0, 50};  // still flying
    const Quaternion turned = Quaternion::Euler(0, 90, 0);
    GameObject* again = scene.pooler->SpawnFromPool("Bullet", {7, 8, 9}, turned);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->transform.position(), Vector3(7, 8, 9));
    // Reuse has to clear the old speed, or the copy would carry on with the flight of its previous
    // shot.
    EXPECT_EQ(again->GetComponent<Rigidbody>()->velocity, Vector3::zero());
}

TEST(ObjectPoolerTest, UnknownTagWarnsAndEmptyPoolGivesNothing) {
    PoolScene scene;
    scene.AddPool("Empty", 0);
    scene.hub().OnLevelStart.Raise(1);

    EXPECT_EQ(scene.pooler->SpawnFromPool("Nope", {}, Quaternion::identity()), nullptr);
    EXPECT_TRUE(scene.log->Contains(LogLevel::Warning, "Pool with tag Nope doesn't exist."));
    // Empties the log so that the check below covers the empty pool alone, which returns null
    // without a warning.
    scene.log->Clear();
    EXPECT_EQ(scene.pooler->SpawnFromPool("Empty", {}, Quaternion::identity()), nullptr);
    EXPECT_TRUE(scene.log->lines.empty());
}

TEST(ObjectPoolerTest, RepeatedTagKeepsTheFirstPool) {
    PoolScene scene;
    scene.AddPool("Rocket", 2);
    scene.AddPool("Rocket", 5);
    scene.hub().OnLevelStart.Raise(1);
    // Two copies, not five or seven: the second entry neither replaces the first nor adds to it.
    EXPECT_EQ(scene.pooler->PoolObjects("Rocket").size(), 2u);
    EXPECT_TRUE(scene.log->Contains(
        LogLevel::Warning,
        "Pool with tag Rocket is configured more than once; only the first is used."));
}

TEST(ObjectPoolerTest, ClearingAndRebuildingLeaveNoObjectOfAnEarlierLevel) {
    PoolScene scene;
    scene.AddPool("BonusBarrel", 3);
    // Counted before any pool exists, so every later count shows exactly how many pooled copies
    // are alive.
    const size_t before = scene.world.ObjectCount();
    scene.hub().OnLevelStart.Raise(1);
    scene.pooler->SpawnFromPool("BonusBarrel", {}, Quaternion::identity());  // one active
    EXPECT_EQ(scene.world.ObjectCount(), before + 3);

    scene.hub().OnLevelStart.Raise(2);  // a replay without leaving the level
    // The first level's three copies, including the active one, leave with this step. Had the
    // rebuild kept them, the count would be six above the start.
    scene.world.Step(0.0f);
    EXPECT_EQ(scene.world.ObjectCount(), before + 3);

    scene.hub().OnLevelEnd.Raise();
    scene.world.Step(0.0f);
    EXPECT_EQ(scene.world.ObjectCount(), before);
    EXPECT_EQ(scene.pooler->SpawnFromPool("BonusBarrel", {}, Quaternion::identity()), nullptr);
}

TEST(ObjectPoolerTest, CopyDestroyedBehindThePoolsBackIsSkipped) {
    PoolScene scene;
    scene.AddPool("BonusBarrel", 2);
    scene.hub().OnLevelStart.Raise(1);
    GameObject* a = scene.pooler->SpawnFromPool("BonusBarrel", {}, Quaternion::identity());
    GameObject* b = scene.pooler->SpawnFromPool("BonusBarrel", {}, Quaternion::identity());
    scene.world.Destroy(*a);  // the level's tear-down removes active barrels
    scene.world.Step(0.0f);
    // After two requests the rotation is back at the destroyed copy, which is passed over. The
    // request after that gets the same survivor, now the only copy left.
    EXPECT_EQ(scene.pooler->SpawnFromPool("BonusBarrel", {}, Quaternion::identity()), b);
    EXPECT_EQ(scene.pooler->SpawnFromPool("BonusBarrel", {}, Quaternion::identity()), b);
}

TEST(ObjectPoolerTest, ShrinkTriggersAt9Point3AndDisablesAt10EvenAfterReuse) {
    PoolScene scene;
    scene.AddPool("BonusBarrel", 1);
    scene.hub().OnLevelStart.Raise(1);
    GameObject* barrel = scene.pooler->SpawnFromPool("BonusBarrel", {}, Quaternion::identity());
    // The routine runs on a separate owner, so deactivating the barrel does not stop it. It is
    // started once, and its ten seconds keep counting from here even when the barrel is collected
    // and handed out again.
    scene.owner->StartRoutine(ObjectPooler::DisableWithShrink(barrel, 10.0f));
    auto* animator = barrel->GetComponent<Animator>();

    scene.Run(3.0, 0.05f);
    barrel->SetActive(false);  // collected
    scene.Run(1.0, 0.05f);
    EXPECT_EQ(scene.pooler->SpawnFromPool("BonusBarrel", {}, Quaternion::identity()), barrel);
    // 3 + 1 + 5.25 = 9.25 s, just before the shrink trigger due at 9.3 s. The remaining checks are
    // placed around 9.3 s and 10 s in the same way, between the 0.05 s steps.
    scene.Run(5.25, 0.05f);  // 9.25 s
    EXPECT_FALSE(animator->IsTriggerSet("Spawn"));
    scene.Run(0.1, 0.05f);  // 9.35 s
    EXPECT_TRUE(animator->IsTriggerSet("Spawn"));
    EXPECT_TRUE(barrel->activeSelf());
    scene.Run(0.6, 0.05f);  // 9.95 s
    EXPECT_TRUE(barrel->activeSelf());
    scene.Run(0.1, 0.05f);
    EXPECT_FALSE(barrel->activeSelf());
}

TEST(ObjectPoolerTest, DisableAfterDurationStopsWithItsOwnerNotWithThePools) {
    PoolScene scene;
    scene.AddPool("Gold_Bonus", 2);
    scene.hub().OnLevelStart.Raise(1);
    GameObject* a = scene.pooler->SpawnFromPool("Gold_Bonus", {}, Quaternion::identity());
    GameObject* b = scene.pooler->SpawnFromPool("Gold_Bonus", {}, Quaternion::identity());
    scene.owner->StartRoutine(ObjectPooler::DisableAfterDuration(a, 4.0f));
    auto& other = scene.world.CreateObject("Other").AddComponent<RoutineOwner>();
    other.StartRoutine(ObjectPooler::DisableAfterDuration(b, 4.0f));
    // Deactivating the owner ends the routine it runs, so its copy is still active after 4.1 s
    // while the other one has been switched off at 4 s.
    other.gameObject().SetActive(false);

    scene.Run(3.9);
    EXPECT_TRUE(a->activeSelf());
    scene.Run(0.2);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
}

TEST(EffectsManagerTest, LendsCopiesUntilTheyHaveFinishedPlaying) {
    PoolScene scene;
    scene.AddEffect("Bullet Dirt", 1.0f);
    scene.hub().OnLevelStart.Raise(1);

    for (int i = 0; i < 10; ++i) {
        GameObject* e =
            scene.effects->SpawnEffect("Bullet Dirt", {0, 0, float(i)}, Quaternion::identity());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->name, "Bullet Dirt");
        EXPECT_TRUE(e->activeSelf());
        EXPECT_TRUE(e->GetComponent<ParticleSystem>()->isPlaying());
    }
    // All ten copies are still playing, and a playing effect is not taken back early, so the
    // eleventh request throws.
    EXPECT_THROW(scene.effects->SpawnEffect("Bullet Dirt", {}, Quaternion::identity()),
                 EffectPoolExhausted);
    EXPECT_EQ(scene.effects->ActiveCount(), 10u);

    // Just over the effect's one second, after which all ten copies are idle and can be lent
    // again.
    scene.Run(1.05);
    EXPECT_EQ(scene.effects->ActiveCount(), 0u);
    EXPECT_EQ(scene.effects->IdleCount("Bullet Dirt"), 10u);
    EXPECT_NE(scene.effects->SpawnEffect("Bullet Dirt", {}, Quaternion::identity()), nullptr);
}

// The quiet form says why nothing plays, and after the pools are rebuilt or cleared it reads
// the pools as they are then.
TEST(EffectsManagerTest, TrySpawnSaysWhetherACopyPlaysWithoutAWarning) {
    using Spawn = EffectsManager::Spawn;
    PoolScene scene;
    // Two copies, so the third request already finds them all playing.
    scene.AddEffect("Bullet Dirt", 1.0f, 2);
    scene.hub().OnLevelStart.Raise(1);
    EffectsManager& effects = *scene.effects;
    EXPECT_EQ(effects.TrySpawnEffect("Glitter", {}, Quaternion::identity()), Spawn::Unknown);
    EXPECT_EQ(effects.TrySpawnEffect("Bullet Dirt", {1, 2, 3}, Quaternion::identity()),
              Spawn::Played);
    EXPECT_EQ(effects.TrySpawnEffect("Bullet Dirt", {}, Quaternion::identity()), Spawn::Played);
    // Reported as a value, where SpawnEffect would throw.
    EXPECT_EQ(effects.TrySpawnEffect("Bullet Dirt", {}, Quaternion::identity()), Spawn::AllPlaying);
    EXPECT_EQ(effects.ActiveCount(), 2u);
    EXPECT_FALSE(scene.log->Contains(LogLevel::Warning, "Glitter"));

    scene.hub().OnLevelEnd.Raise();
    // Once the level has ended there are no pools, so a name that was known before now counts as
    // unknown.
    EXPECT_EQ(effects.TrySpawnEffect("Bullet Dirt", {}, Quaternion::identity()), Spawn::Unknown);
    scene.hub().OnLevelStart.Raise(2);
    EXPECT_EQ(effects.TrySpawnEffect("Bullet Dirt", {}, Quaternion::identity()), Spawn::Played);
    // The rebuilt pool has two copies of its own, one playing and one idle; nothing is carried
    // over from the first level.
    EXPECT_EQ(effects.IdleCount("Bullet Dirt"), 1u);
}

TEST(EffectsManagerTest, UnknownEffectWarns) {
    PoolScene scene;
    scene.hub().OnLevelStart.Raise(1);
    EXPECT_EQ(scene.effects->SpawnEffect("Glitter", {}, Quaternion::identity()), nullptr);
    EXPECT_TRUE(scene.log->Contains(LogLevel::Warning, "Effect with name Glitter doesn't exist."));
}

TEST(EffectsManagerTest, ClearingDuringPlayLeavesNoEffectAndLaterReturnsDoNothing) {
    PoolScene scene;
    scene.AddEffect("Rocket Explosion", 2.0f, 3);
    scene.hub().OnLevelStart.Raise(1);
    scene.effects->SpawnEffect("Rocket Explosion", {}, Quaternion::identity());
    scene.effects->SpawnEffect("Rocket Explosion", {}, Quaternion::identity());
    scene.Run(1.0);

    scene.hub().OnLevelEnd.Raise();
    EXPECT_TRUE(scene.log->Contains(LogLevel::Info, "Level ended: Pools cleared."));
    scene.world.Step(0.0f);
    // A copy bears the effect's name once it has been spawned and the template's clone name before
    // that, so both have to be searched for to show that played and unused copies are gone.
    EXPECT_EQ(CountNamed(scene.world, "Rocket Explosion"), 0u);
    EXPECT_EQ(CountNamed(scene.world, "Rocket Explosion template(Clone)"), 0u);

    scene.hub().OnLevelStart.Raise(2);
    // The first level's effects were due back 2 s after their spawn, which is 1 s into this run.
    // If those returns still acted, the new pool would hold more than its three copies.
    scene.Run(1.5);  // the first level's returns fall due now
    EXPECT_EQ(scene.effects->IdleCount("Rocket Explosion"), 3u);
    EXPECT_EQ(scene.effects->ActiveCount(), 0u);
}

TEST(EffectsManagerTest, RebuildWithoutClearingDropsThePlayingEffectsOfTheOldPools) {
    PoolScene scene;
    scene.AddEffect("Barrel Explosion", 2.0f, 2);
    scene.hub().OnLevelStart.Raise(1);
    scene.effects->SpawnEffect("Barrel Explosion", {}, Quaternion::identity());
    // Includes both copies, one playing and one idle. The rebuild removes two and adds two, so the
    // total must come out the same.
    const size_t objects = scene.world.ObjectCount();

    scene.hub().OnLevelStart.Raise(2);
    // Passes the two seconds after which the old playing copy would have been returned.
    scene.Run(2.5);
    EXPECT_EQ(scene.world.ObjectCount(), objects);
    EXPECT_EQ(scene.effects->IdleCount("Barrel Explosion"), 2u);
    EXPECT_EQ(scene.effects->ActiveCount(), 0u);
}

TEST(EffectsManagerTest, SecondManagerRemovesItself) {
    PoolScene scene;
    GameObject& extra = scene.world.CreateObject("Extra Effects");
    extra.AddComponent<EffectsManager>();
    EXPECT_EQ(scene.world.Instance<EffectsManager>(), scene.effects);
    // The scene already has a manager, which stays the registered instance. The newcomer takes its
    // whole object with it.
    EXPECT_TRUE(extra.isDestroyed());
}

}  // namespace
}  // namespace dg::testing
