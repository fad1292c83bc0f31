/*
 * Checks the director that runs a level: setting it up, releasing waves, placing enemies and
 * barrels, handing out pickups and deciding the outcome. A test edits the level and its waves,
 * calls Start, then steps time, kills enemies or raises hub events in place of real ones. Outcomes
 * listens from before the start and records sounds, events and wave updates in order. The decision
 * does not follow every change at once: many tests pin down which kill or escape makes the
 * director check its limits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "level/Barrel.h"
#include "level/play/LevelPlayScene.h"
#include "platform/render/RenderEnvironment.h"

namespace dg::testing {
namespace {

// Records what the director announces.
struct Outcomes {
    // The handlers capture this, so the object must not move while the hub can still call them.
    explicit Outcomes(GameEventManager& hub) {
        hub.OnLevelFail.Subscribe([this] { trace.emplace_back("fail"); });
        hub.OnLevelComplete.Subscribe([this] { trace.emplace_back("complete"); });
        hub.OnPlaySound.Subscribe([this](const std::string& s) {
            // Other sounds are left out, so the trace holds just the decision: the sound first,
            // then the event.
            if (s == "LevelWin" || s == "LevelLose") {
                trace.push_back(s);
            }
        });
        hub.OnWaveUpdate.Subscribe([this](int wave, int total) {
            waves.push_back(std::to_string(wave) + "/" + std::to_string(total));
        });
    }
    std::vector<std::string> trace;
    std::vector<std::string> waves;
};

struct DirectorTest : ::testing::Test {
    // Must come before outcomes, whose initialiser subscribes to this scene's hub.
    LevelScene scene;
    Outcomes outcomes{scene.hub()};

    void Start(int levelId = 1) { scene.gm->StartLevel(levelId); }
    // An escape as an enemy reports it, with the health it had left.
    void Escape(int health = 10) { scene.hub().OnFugitiveUpdated.Raise(health); }
    // Takes exactly the health left, so the enemy dies through its own code. Escape only raises
    // the event and leaves the enemies in the scene standing.
    void Kill(Enemy& enemy) { enemy.TakeDamage(enemy.health); }
    int Count(const std::string& name) {
        int n = 0;
        for (Enemy* e : scene.Enemies()) {
            n += e->gameObject().name == name + "(Clone)" ? 1 : 0;
        }
        return n;
    }
};

TEST_F(DirectorTest, SetsTheLevelUpAndReleasesTheFirstEnemyAtOnce) {
    // Level 1 plans 2 + 4 = 6 enemies in two waves; the 9 of level 2 must not be counted.
    scene.Waves({{1, 1, 5, 2}, {1, 2, 3, 4}, {2, 1, 5, 9}});
    scene.gm->gameData.baseIncome = 30;
    // The highest map level at which the turret stays visible from the start; at 4 it is hidden.
    scene.gm->gameData.maxMapLevel = 3;
    scene.level().speedMultiplier = 0.1f;  // nobody reaches the end meanwhile
    Start();

    const SpawnManagerNew& d = *scene.director;
    EXPECT_EQ(scene.gm->gameData.baseIncome, 40);
    EXPECT_EQ(scene.gm->FOV, 25);
    ASSERT_NE(d.newLevel.get(), nullptr);
    EXPECT_EQ(d.newLevel->name, "test valley(Clone)");
    ASSERT_NE(d.currentTurret.get(), nullptr);
    EXPECT_TRUE(d.currentTurret->activeSelf());  // early map levels keep it as authored
    EXPECT_EQ(scene.player->transform.position(), Vector3(0, 1.5f, -5));
    EXPECT_EQ(scene.player->transform.rotation(), Quaternion::Euler(0, 10, 0));
    // The marker is put on the last waypoint of the route.
    EXPECT_EQ(scene.play.targetPointMarker->transform.position(), Vector3(0, 0, 80));
    const auto& env = scene.world.Subsystem<RenderEnvironment>();
    EXPECT_TRUE(env.fog);
    EXPECT_FLOAT_EQ(env.fogStartDistance, 15.0f);
    EXPECT_FLOAT_EQ(env.fogEndDistance, 100.0f);
    EXPECT_EQ(d.enemiesSpawned, 6);
    // The update counts waves already completed, so it reads 0 of 2 while the first is being
    // released.
    EXPECT_EQ(outcomes.waves, std::vector<std::string>{"0/2"});
    EXPECT_EQ(d.activeEnemies, 1);
    ASSERT_EQ(scene.Enemies().size(), 1u);
    EXPECT_FALSE(d.isLastWave);

    // One wave interval. The second wave starts now and, being the last, sets isLastWave.
    scene.Run(5.0);
    EXPECT_EQ(outcomes.waves, (std::vector<std::string>{"0/2", "1/2"}));
    EXPECT_TRUE(d.isLastWave);
    EXPECT_TRUE(scene.log->Contains(LogLevel::Info, "last wave"));
    // The four enemies of the second wave are out by about 6.5 s, at 0.5 s apart. All 6 remain
    // active because the slowed walkers are still on the route.
    scene.Run(5.0);
    EXPECT_TRUE(scene.log->Contains(LogLevel::Info, "All waves spawned for level: 1"));
    EXPECT_EQ(d.activeEnemies, 6);
}

TEST_F(DirectorTest, IncomeIsNeverLoweredAndLateMapLevelsHideTheTurretUntilActivated) {
    scene.Waves({{1, 1, 5, 1}});
    // Above the level's 40, so it is kept; the test before this one shows 30 being raised to 40.
    scene.gm->gameData.baseIncome = 90;
    scene.gm->gameData.maxMapLevel = 4;
    scene.level().isFoggy = false;
    scene.level().skyboxMaterial = "dusk";
    Start();
    EXPECT_EQ(scene.gm->gameData.baseIncome, 90);
    EXPECT_FALSE(scene.director->currentTurret->activeSelf());
    const auto& env = scene.world.Subsystem<RenderEnvironment>();
    EXPECT_FALSE(env.fog);
    EXPECT_EQ(env.skybox, "dusk");
    EXPECT_EQ(env.environmentRevision(), 1u);

    scene.hub().OnTurretActivated.Raise();
    EXPECT_TRUE(scene.director->currentTurret->activeSelf());
}

TEST_F(DirectorTest, UnknownLevelSetsNothingUp) {
    Start(42);
    EXPECT_TRUE(scene.log->Contains(LogLevel::Error, "Level data not found for level ID: 42"));
    EXPECT_EQ(scene.director->newLevel.get(), nullptr);
    // The barrel timer must not run either, as there is no level to drop barrels into.
    EXPECT_FALSE(scene.director->isBarrelTimerRunning());
    scene.Run(10.0);
    EXPECT_TRUE(scene.Enemies().empty());
}

TEST_F(DirectorTest, LevelWithoutWavesRunsScenicAndCannotBeWon) {
    // The only row belongs to level 2, so level 1 has scenery and barrels but no enemies whose end
    // could trigger a decision.
    scene.Waves({{2, 1, 5, 3}});
    Start();
    EXPECT_TRUE(scene.log->Contains(LogLevel::Error, "No waves found for level: 1"));
    EXPECT_NE(scene.director->newLevel.get(), nullptr);
    EXPECT_FALSE(scene.director->isWaveRoutineRunning());
    EXPECT_TRUE(scene.director->isBarrelTimerRunning());
    scene.Run(20.0);
    EXPECT_TRUE(scene.Enemies().empty());
    EXPECT_TRUE(outcomes.trace.empty());
}

TEST_F(DirectorTest, UnknownKindSpawnsNothingButStillCountsAsPlanned) {
    // Kind 99 is not in the catalogue, yet its 2 enemies stay in the plan: 2 + 1 = 3.
    scene.Waves({{1, 1, 99, 2}, {1, 2, 5, 1}});
    scene.level().waveInterval = 1.0f;
    Start();
    EXPECT_TRUE(scene.log->Contains(LogLevel::Error, "Enemy data not found for enemy ID: 99"));
    scene.Run(1.0);
    ASSERT_EQ(scene.Enemies().size(), 1u);
    Kill(*scene.Enemies()[0]);
    EXPECT_EQ(scene.director->enemiesSpawned, 3);
    // One kill out of three planned is not a win, so a level with an unknown kind stays open.
    EXPECT_TRUE(outcomes.trace.empty());
}

TEST_F(DirectorTest, ShortIntervalsMakeWavesOverlap) {
    scene.Waves({{1, 1, 5, 4}, {1, 2, 3, 4}});
    scene.level().waveInterval = 0.5f;
    scene.level().enemySpawnInterval = 0.4f;
    Start();
    // The first wave releases at 0, 0.4, 0.8 and 1.2 s, the second at 0.5, 0.9, 1.3 and 1.7 s. A
    // wave does not wait for the one before it to finish.
    scene.Run(0.55);  // first wave: two out, second wave: one out
    EXPECT_EQ(Count("kind 5"), 2);
    EXPECT_EQ(Count("kind 3"), 1);
    scene.Run(1.5);
    EXPECT_EQ(Count("kind 5"), 4);
    EXPECT_EQ(Count("kind 3"), 4);
    EXPECT_EQ(scene.director->activeEnemies, 8);
}

TEST_F(DirectorTest, SpacingShiftsOnZAloneWithTheLastKindAsDistance) {
    scene.Waves({{1, 1, 3, 3}});
    // Removes the random scatter, so GetSpawnPosition returns either the exact centre or the
    // shifted centre.
    scene.level().spawnRange = 0;
    scene.level().spawnPoint = {10, 0, 50};
    scene.level().waypoints = {{10, 0, 60}, {10, 0, 80}};
    // Known starting values, so the minDistance of 3 checked below can only come from spawning
    // kind 3.
    scene.director->lastSpawnPosition = Vector3::zero();
    scene.director->minDistance = 2.0f;
    Start();
    scene.Run(1.2);
    std::vector<Vector3> at;
    for (Enemy* e : scene.Enemies()) {
        at.push_back(e->transform().position());
    }
    ASSERT_EQ(at.size(), 3u);
    // Walking moves them on; the spawn points are where they started.
    EXPECT_EQ(scene.director->minDistance, 3.0f);
    const auto spawns = [&] {
        std::vector<Vector3> s;
        // Each probe sets the last position itself, so its result does not depend on the probe
        // before it.
        scene.director->lastSpawnPosition = {0, 0, 50};
        s.push_back(scene.director->GetSpawnPosition());
        scene.director->lastSpawnPosition = {0, 0, 53};
        s.push_back(scene.director->GetSpawnPosition());
        scene.director->lastSpawnPosition = {0, 0, 47.5f};
        s.push_back(scene.director->GetSpawnPosition());
        return s;
    }();
    EXPECT_EQ(spawns[0], Vector3(13, 0, 53));  // |50 - 50| < 3: out diagonally
    EXPECT_EQ(spawns[1], Vector3(10, 0, 50));  // exactly 3 apart: no shift
    // Here |50 - 47.5| = 2.5 is below 3, so both x and z move by 3, although the last x of 0 is
    // already 10 away.
    EXPECT_EQ(spawns[2], Vector3(13, 0, 53));  // x never takes part
    EXPECT_EQ(scene.director->spawnRange, 0);
}

TEST_F(DirectorTest, SpawnedEnemiesFaceTheFirstWaypointFromTheCentre) {
    scene.Waves({{1, 1, 5, 1}});
    scene.level().spawnPoint = {0, 0, 0};
    // The direction from the centre (0, 0, 0) is the diagonal of x and z. The position itself is
    // scattered by spawnRange, but that must not turn the enemy.
    scene.level().waypoints = {{30, 0, 30}};
    Start();
    ASSERT_EQ(scene.Enemies().size(), 1u);
    const Quaternion facing = Quaternion::LookRotation({1, 0, 1});
    EXPECT_LT(Quaternion::Angle(scene.Enemies()[0]->transform().rotation(), facing), 0.01f);
}

TEST_F(DirectorTest, BarrelsDropAtTwoIndependentDrawsAroundTheInterval) {
    scene.Waves({{1, 1, 5, 1}});
    scene.level().barrelSpawnPoint = {0, 2, 20};
    std::vector<float> drops;
    Start();
    // Covers 40 s of play. The lone enemy reaches the finish long before that, and barrels go on
    // dropping because a win does not stop their timer.
    for (int frame = 0; frame < 60 * 40; ++frame) {
        const size_t before = drops.size();
        for (GameObject* o : scene.world.FindGameObjectsWithTag("Bonus")) {
            const bool fresh = drops.empty() || scene.world.time.time - drops.back() > 1.0f;
            // Drops start 15 above the spawn point, here at y = 2 + 15 = 17, so only a barrel that
            // has barely begun to fall passes 16.9. The one second gap keeps the same barrel from
            // being recorded twice.
            if (o->transform.position().y > 16.9f && fresh && drops.size() == before) {
                drops.push_back(scene.world.time.time);
                // The level's spawnRange of 3 also bounds the scatter of barrels around their own
                // spawn point.
                EXPECT_LE(std::fabs(o->transform.position().x), 3.0f);
                EXPECT_LE(std::fabs(o->transform.position().z - 20.0f), 3.0f);
            }
        }
        scene.world.Step(1.0f / 60.0f);
    }
    ASSERT_GE(drops.size(), 5u);
    // The first delay is one draw between 4 and 8 s around the interval of 6. The gap after it is
    // a second draw from the same range, and it then repeats unchanged; 0.05 s allows for frame
    // length.
    EXPECT_GE(drops[0], 4.0f - 0.05f);
    EXPECT_LE(drops[0], 8.0f + 0.05f);
    const float period = drops[1] - drops[0];
    EXPECT_GE(period, 4.0f - 0.05f);
    EXPECT_LE(period, 8.0f + 0.05f);
    for (size_t i = 2; i < drops.size(); ++i) {
        EXPECT_NEAR(drops[i] - drops[i - 1], period, 0.05f);
    }
}

TEST_F(DirectorTest, DroppedBarrelFallsOntoTheGroundAndVanishesAfterTenSeconds) {
    scene.Waves({{1, 1, 5, 1}});
    Start();
    // Called directly, so the test need not wait for the random timer.
    scene.director->SpawnBonusBarrel();
    GameObject* barrel = scene.world.FindWithTag("Bonus");
    ASSERT_NE(barrel, nullptr);
    // The drop height is 15 above the barrel spawn point, which is at y = 0 here.
    EXPECT_FLOAT_EQ(barrel->transform.position().y, 15.0f);
    scene.Run(5.0);
    EXPECT_NEAR(barrel->transform.position().y, 0.0f, 0.3f);  // resting on the ground
    EXPECT_TRUE(barrel->activeSelf());
    // Now at 10.1 s, just past the ten seconds after which the barrel is switched off.
    scene.Run(5.1);
    EXPECT_FALSE(barrel->activeSelf());
}

TEST_F(DirectorTest, BonusPickupsByKind) {
    struct Case {
        int bonus;
        const char* tag;
        const char* trigger;
    };
    scene.Waves({{1, 1, 5, 1}});
    Start();
    for (const Case c :
         {Case{1, "Gold_Bonus", "GoldCollect"}, Case{2, "Ammo_Bonus", "BulletCollect"},
          Case{3, "Rocket_Bonus", "GoldCollect"}}) {
        scene.hub().OnBonusCollect.Raise(c.bonus, {1, 2, 3});
        GameObject* pickup = scene.world.Find(std::string(c.tag) + "(Clone)");
        ASSERT_NE(pickup, nullptr) << c.tag;
        EXPECT_EQ(pickup->transform.position(), Vector3(1, 2, 3));
        EXPECT_TRUE(pickup->GetComponent<Animator>()->IsTriggerSet(c.trigger));
        // A pickup lasts 4 s: still there at 3.9 s, gone at 4.1 s.
        scene.Run(3.9);
        EXPECT_TRUE(pickup->activeSelf());
        scene.Run(0.2);
        EXPECT_FALSE(pickup->activeSelf());
    }
    scene.log->Clear();
    // An unknown kind is ignored without a log line.
    scene.hub().OnBonusCollect.Raise(7, {});
    EXPECT_TRUE(scene.log->lines.empty());
}

// maxFugitives 3: before the last wave only the sixth escape is checked.
TEST_F(DirectorTest, EarlyEscapesAreCheckedOnlyAtTwiceTheLimit) {
    scene.Waves({{1, 1, 5, 10}, {1, 2, 5, 10}});
    // Holds the second wave back, so isLastWave stays false throughout. Five escapes already
    // exceed the limit of 3, but no check runs until the count reaches 2 * 3 = 6.
    scene.level().waveInterval = 100.0f;
    Start();
    for (int i = 0; i < 5; ++i) {
        Escape();
    }
    EXPECT_TRUE(outcomes.trace.empty());
    Escape();
    EXPECT_EQ(outcomes.trace, (std::vector<std::string>{"LevelLose", "fail"}));
    EXPECT_TRUE(scene.log->Contains(LogLevel::Info, "ACTUALLY YOU LOSE!"));
}

TEST_F(DirectorTest, AfterTheLastWaveTheFourthEscapeLoses) {
    // A single wave is the last one from the start, so each escape is checked. Three are allowed
    // and the fourth, 4 > 3, loses.
    scene.Waves({{1, 1, 5, 10}});
    Start();
    for (int i = 0; i < 3; ++i) {
        Escape();
    }
    EXPECT_TRUE(outcomes.trace.empty());
    Escape();
    EXPECT_EQ(outcomes.trace, (std::vector<std::string>{"LevelLose", "fail"}));
}

TEST_F(DirectorTest, NoFugitivesAllowedIsCheckedOnlyOnceTheLastWaveIsOut) {
    scene.Waves({{1, 1, 5, 3}, {1, 2, 5, 3}});
    scene.level().maxFugitives = 0;
    scene.level().waveInterval = 2.0f;
    Start();
    // One escape is over the limit of 0, but it goes unnoticed because the last wave is not out
    // yet.
    Escape();
    scene.Run(1.0);
    EXPECT_TRUE(outcomes.trace.empty());
    scene.Run(1.0);  // the last wave is released
    ASSERT_TRUE(scene.director->isLastWave);
    // The kill makes the director check, and the check finds the earlier escape: killing an enemy
    // can therefore lose the level.
    Kill(*scene.Enemies().front());
    EXPECT_EQ(outcomes.trace, (std::vector<std::string>{"LevelLose", "fail"}));
}

TEST_F(DirectorTest, DamageLimitLosesOnlyWhenACheckRuns) {
    scene.Waves({{1, 1, 5, 3}, {1, 2, 5, 3}});
    // Keeps the fugitive limit out of play, so only the damage of 100 against 50 can decide.
    scene.level().maxFugitives = 10;
    scene.level().maxTotalDamage = 50;
    scene.level().waveInterval = 2.0f;
    Start();
    Escape(100);
    EXPECT_GT(scene.gm->levelDamage, 50);
    scene.Run(1.5);
    EXPECT_TRUE(outcomes.trace.empty());
    scene.Run(0.5);
    // The damage has been over the limit since the start; this is the first event after the last
    // wave that leads to a check.
    Kill(*scene.Enemies().front());
    EXPECT_EQ(outcomes.trace, (std::vector<std::string>{"LevelLose", "fail"}));
}

TEST_F(DirectorTest, WinIsDecidedOnTheLastKillBeforeItsScoreArrives) {
    scene.Waves({{1, 1, 5, 2}});  // a single row: the last wave from the start
    int scoreAtWin = -1;
    scene.hub().OnLevelComplete.Subscribe([&] { scoreAtWin = scene.gm->levelScore; });
    Start();
    // Long enough for the second enemy, which comes at 0.5 s.
    scene.Run(0.6);
    auto enemies = scene.Enemies();
    ASSERT_EQ(enemies.size(), 2u);
    Kill(*enemies[0]);
    EXPECT_TRUE(outcomes.trace.empty());  // checked, not yet won
    Kill(*enemies[1]);
    EXPECT_EQ(outcomes.trace, (std::vector<std::string>{"LevelWin", "complete"}));
    EXPECT_TRUE(scene.log->Contains(LogLevel::Info, "YOU WIN!"));
    // Each kill scores 30. The win is announced inside the second kill, before its score is added,
    // so a listener that reads levelScore at that moment sees 30 instead of the final 60.
    EXPECT_EQ(scoreAtWin, 30);
    EXPECT_EQ(scene.gm->levelScore, 60);
    // Victory leaves the level standing until the player leaves it.
    EXPECT_NE(scene.director->newLevel.get(), nullptr);
    EXPECT_TRUE(scene.director->isBarrelTimerRunning());
}

TEST_F(DirectorTest, EnemyStandingAtARouteEndShortOfFinishKeepsTheLevelOpen) {
    scene.Waves({{1, 1, 5, 2}});
    scene.level().waypoints = {{0, 0, 30}};  // ends well before the "Finish" volume
    Start();
    scene.Run(0.6);
    auto enemies = scene.Enemies();
    ASSERT_EQ(enemies.size(), 2u);
    Kill(*enemies[0]);
    // Ample time to walk 30 units. The finish begins at z = 78, so the enemy stops without
    // escaping, stays active, and one kill of two planned is no win.
    scene.Run(10.0);
    EXPECT_TRUE(scene.log->Contains(LogLevel::Info, "Enemy reached the final point."));
    EXPECT_TRUE(enemies[1]->gameObject().activeInHierarchy());
    EXPECT_EQ(scene.director->activeEnemies, 1);
    EXPECT_TRUE(outcomes.trace.empty());
}

TEST_F(DirectorTest, EnemiesEscapeThroughTheFinishVolume) {
    scene.Waves({{1, 1, 5, 4}});
    scene.level().maxFugitives = 10;
    Start();
    scene.Run(12.0);
    EXPECT_EQ(scene.gm->levelFugitives, 4);
    // Four escapes with the full 30 health each, 4 * 30 = 120.
    EXPECT_EQ(scene.gm->levelDamage, 120);
    EXPECT_EQ(scene.director->enemiesFugitive, 4);
    EXPECT_EQ(scene.director->activeEnemies, 0);
    // Escapes within the limit count towards finishing the level, so it is won without a single
    // kill.
    EXPECT_EQ(outcomes.trace, (std::vector<std::string>{"LevelWin", "complete"}));
}

TEST_F(DirectorTest, DefeatTearsDownTwiceAndNoSpawnerReachesTheNextLevel) {
    scene.Waves({{1, 1, 5, 10}, {1, 2, 3, 1}, {2, 1, 1, 1}});
    scene.level().waveInterval = 100.0f;
    scene.level().enemySpawnInterval = 1.0f;
    // A copy, not a reference, because the push_back below may move the vector's elements.
    LevelData second = scene.level();
    second.levelId = 2;
    scene.catalogues->levelDataList.levels.push_back(second);
    Start();
    // Enemies come at 0, 1 and 2 s, so three are out and the wave routine still has seven to
    // release when the defeat arrives.
    scene.Run(2.5);
    scene.director->SpawnBonusBarrel();
    ASSERT_EQ(scene.Enemies().size(), 3u);
    // Leaves only lines from the defeat itself, so the loop below shows that tearing down logs no
    // error.
    scene.log->Clear();
    // The last wave is not out, so it takes twice the limit of 3 escapes to lose.
    for (int i = 0; i < 6; ++i) {
        Escape();
    }
    EXPECT_EQ(outcomes.trace, (std::vector<std::string>{"LevelLose", "fail"}));
    for (const auto& line : scene.log->lines) {
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
    }
    // Lets the requested destruction take effect before the world is searched.
    scene.world.Step(0.0f);
    EXPECT_TRUE(scene.Enemies().empty());
    EXPECT_EQ(scene.world.FindWithTag("Bonus"), nullptr);
    EXPECT_EQ(scene.world.Find("test valley(Clone)"), nullptr);
    EXPECT_FALSE(scene.director->isWaveRoutineRunning());
    EXPECT_FALSE(scene.director->isBarrelTimerRunning());

    Start(2);  // straight into another level: the first level's wave must not resume
    scene.Run(5.0);
    // A wave routine that survived the defeat would add more of kind 5 here.
    EXPECT_EQ(Count("kind 5"), 0);
    EXPECT_EQ(Count("kind 1"), 1);
}

TEST_F(DirectorTest, KillsInTheSameBlastAfterADefeatDecideNothingMore) {
    scene.Waves({{1, 1, 5, 3}});
    scene.level().maxFugitives = 0;
    scene.level().enemySpawnInterval = 0.1f;
    scene.level().waypoints = {{0, 0, 30}};
    Start();
    scene.Run(0.35);
    // One escape against a limit of 0 loses at once, as the single wave is also the last. The
    // trace is then cleared and the level replayed, so a decision from the first run must not
    // block the second.
    scene.hub().OnFugitiveUpdated.Raise(5);  // an escape the check sees at once
    outcomes.trace.clear();
    Start();
    scene.Run(0.35);
    auto enemies = scene.Enemies();
    ASSERT_EQ(enemies.size(), 3u);
    // Set directly instead of through the event, which would run the check; the first kill below
    // runs it instead.
    scene.director->enemiesFugitive = 1;  // over the limit, unchecked
    // The first kill loses the level and starts the tear-down. The other pointers stay usable
    // because destruction waits for a step, and their kills must not announce a second defeat.
    for (Enemy* e : enemies) {
        e->TakeDamage(100);  // one rocket blast
    }
    EXPECT_EQ(outcomes.trace, (std::vector<std::string>{"LevelLose", "fail"}));
}

TEST_F(DirectorTest, KillsNeverTakeActiveEnemiesBelowZeroButEscapesMay) {
    scene.Waves({{1, 1, 5, 1}, {1, 2, 5, 1}});
    // With the last wave held back and 100 fugitives allowed, none of the events below reaches a
    // decision.
    scene.level().waveInterval = 100.0f;
    scene.level().maxFugitives = 100;
    Start();
    scene.hub().OnKillsUpdated.Raise();
    scene.hub().OnKillsUpdated.Raise();
    // Two kills are reported with one enemy active, so the count stops at 0 while enemiesDestroyed
    // still reaches 2.
    EXPECT_EQ(scene.director->activeEnemies, 0);
    EXPECT_EQ(scene.director->enemiesDestroyed, 2);
    Escape();
    // An escape subtracts without that floor, so code reading activeEnemies must cope with
    // negative values.
    EXPECT_EQ(scene.director->activeEnemies, -1);
}

}  // namespace
}  // namespace dg::testing
