/*
 * Times the frame of a level with 500 dinosaurs walking at once. The catalogues are built in code,
 * so no data folder is needed, and go through the level assembly into a world with a game manager
 * and a bare player object. The level is then stepped, untimed, until the whole crowd is on the
 * field.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "content/Catalogues.h"
#include "content/assembly/LevelAssembly.h"
#include "core/GameManager.h"
#include "level/Enemy.h"
#include "platform/engine/World.h"

namespace dg {
namespace {

// One long level: ten waves of fifty dinosaurs, strung out along a route far too long to finish
// while the benchmark runs, as a level's waves are.
std::shared_ptr<Catalogues> CrowdedLevel() {
    auto c = std::make_shared<Catalogues>();
    SceneryRecipe scenery;
    scenery.name = "long valley";
    scenery.ground = {{0.0f, -0.5f, 500.0f}, {120.0f, 1.0f, 1200.0f}};
    scenery.finish = {{0.0f, 1.0f, 1050.0f}, {40.0f, 4.0f, 4.0f}};
    for (int i = 0; i < 20; ++i) {
        // Trees alternate between the two sides, 40 apart, the last one at z = 760.
        const float side = i % 2 == 0 ? -30.0f : 30.0f;
        scenery.props.push_back({"tree",
                                 {side, 0.0f, 40.0f * static_cast<float>(i)},
                                 Quaternion::identity(),
                                 Vector3::one(),
                                 Color::green()});
    }
    c->sceneryRecipes.recipes.push_back(scenery);
    DinosaurModelRecipe model;
    model.name = "raptor";
    model.shape = "raptor";
    model.explosionName = "Small Explosion";
    c->dinosaurModels.recipes.push_back(model);
    EnemyDataNewer kind;
    kind.enemyId = 1;
    // The recipes are joined by name: this must match the dinosaur model, as levelPrefab below
    // must match the scenery.
    kind.enemyPrefab = "raptor";
    kind.health = 50;
    kind.size = 1.0f;
    kind.speed = 4.0f;
    kind.runSpeedMultiplier = 1.0f;
    kind.moneyMultiplier = 1.0f;
    c->enemiesDataList.enemies.push_back(kind);
    LevelData level;
    level.levelId = 1;
    level.spawnPoint = {0.0f, 0.0f, 0.0f};
    level.barrelSpawnPoint = {0.0f, 0.0f, 30.0f};
    level.spawnRange = 20;
    level.waveInterval = 5.0f;
    level.enemySpawnInterval = 0.1f;
    level.barrelSpawnInterval = 5.0f;
    level.speedMultiplier = 1.0f;
    for (int i = 1; i <= 20; ++i) {
        const float side = i % 2 == 0 ? -6.0f : 6.0f;
        // The route zigzags from x = 6, z = 50 to x = -6, z = 1000, short of the finish at z =
        // 1050.
        level.waypoints.push_back({side, 0.0f, 50.0f * static_cast<float>(i)});
    }
    // Twice the number of dinosaurs, so even if every one got away the limit would not be reached.
    level.maxFugitives = 1000;
    level.maxTotalDamage = 100000;
    level.levelPrefab = "long valley";
    c->levelDataList.levels.push_back(level);
    for (int w = 0; w < 10; ++w) {
        // Level 1, waves 1 to 10, fifty of enemy 1 in each: 500 in all.
        c->enemyWavesList.enemyWaves.push_back({1, w + 1, 1, 50});
    }
    return c;
}

void BM_LevelFrame_500Enemies(benchmark::State& state) {
    World world;
    auto& gm = world.CreateObject("Game Manager").AddComponent<GameManager>();
    GameObject& player = world.CreateObject("Player");
    const auto catalogues = CrowdedLevel();
    const LevelTemplates templates = BuildLevelTemplates(world, *catalogues);
    const LevelPlayObjects play = AddLevelPlay(world, catalogues, templates, &player);
    world.Step(0.0f);
    gm.StartLevel(1);
    // The waves add up to exactly 500, so this ends only when every dinosaur is active at the same
    // time. Losing one along the way, or making the waves smaller, would keep it looping forever.
    while (play.director->activeEnemies < 500) {
        world.Step(0.1f);
    }
    for (auto _ : state) {
        // 2000 of these frames make about 33 seconds, in which a dinosaur at speed 4 covers some
        // 133 units of a route about 1000 long.
        world.Step(1.0f / 60.0f);
    }
    state.counters["enemies"] = static_cast<double>(play.director->activeEnemies);
}
// A fixed count: the level is set up once, and 2000 frames keep every dinosaur on its route.
BENCHMARK(BM_LevelFrame_500Enemies)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
}  // namespace dg
