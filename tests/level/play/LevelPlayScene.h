/*
 * Builds two small worlds for the level play tests: one holds a game manager with the object and
 * effect pools, the other the whole of level play on a catalogue. Pools are listed first and
 * filled when OnLevelStart is raised. Level play shares its catalogue with the test, so level
 * values and waves changed before the level starts take effect. Both scenes then advance by
 * stepping their world, which also carries out destruction requested earlier.
 */
#pragma once

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/Catalogues.h"
#include "content/assembly/LevelAssembly.h"
#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "level/EffectsManager.h"
#include "level/Enemy.h"
#include "level/ObjectPooler.h"
#include "level/SpawnManagerNew.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"

namespace dg::testing {

// A component that owns routines a test starts, standing in for the pools' callers.
class RoutineOwner : public Behaviour<RoutineOwner> {};

// The game manager and the two pools, created in the scene's order (game manager first).
struct PoolScene {
    PoolScene() {
        gm = &world.CreateObject("Game Manager").AddComponent<GameManager>();
        pooler = &world.CreateObject("Object Pooler").AddComponent<ObjectPooler>();
        effects = &world.CreateObject("Effects Manager").AddComponent<EffectsManager>();
        owner = &world.CreateObject("Owner").AddComponent<RoutineOwner>();
    }

    // Copies need the Animator because tests read its triggers from pooled objects. With a body,
    // gravity is off, so an idle copy does not start to fall.
    GameObject& ObjectTemplate(const std::string& name, bool withBody = false) {
        GameObject& t = world.CreateTemplate(name);
        t.AddComponent<Animator>();
        if (withBody) {
            t.AddComponent<Rigidbody>().useGravity = false;
        }
        return t;
    }
    GameObject& EffectTemplate(const std::string& name, float duration) {
        GameObject& t = world.CreateTemplate(name);
        auto& particles = t.AddComponent<ParticleSystem>();
        particles.duration = duration;
        particles.loop = false;
        return t;
    }
    // Only lists the pool; its copies are made when OnLevelStart is raised, so call it before
    // that. The template is itself an object in the world and counts in ObjectCount.
    void AddPool(const std::string& tag, int size, bool withBody = false) {
        pooler->pools.push_back({tag, &ObjectTemplate(tag + " template", withBody), size});
    }
    void AddEffect(const std::string& name, float duration, int poolSize = 10) {
        effects->effectPools.push_back(
            {name, &EffectTemplate(name + " template", duration), poolSize});
    }

    GameEventManager& hub() { return GameEventManager::Of(world); }
    // Steps game time in frames of at most `frame` seconds.
    void Run(double seconds, float frame = 1.0f / 60.0f) {
        // Ends on the first frame at or past the target, so 0.25 s in frames of 0.1 s takes three
        // steps. The tiny allowance keeps rounding in the summed time from adding one more frame.
        const double end = world.time.timeExact + seconds - 1e-9;
        while (world.time.timeExact < end) {
            world.Step(frame);
        }
    }

    // Declared first because log is initialised from it; members are set up in declaration order
    // and destroyed in reverse.
    World world;
    std::shared_ptr<CaptureSink> log = world.log.Capture();
    GameManager* gm = nullptr;
    ObjectPooler* pooler = nullptr;
    EffectsManager* effects = nullptr;
    RoutineOwner* owner = nullptr;
};

// A small hand-made catalogue: one scenery with a turret, a few dinosaur kinds and a straight
// route along +z that ends inside the "Finish" volume.
inline Catalogues TestCatalogues() {
    Catalogues c;
    SceneryRecipe scenery;
    scenery.name = "test valley";
    // Centre and size: the top lies at y = -0.5 + 0.5 = 0, where dropped barrels come to rest.
    scenery.ground = {{0.0f, -0.5f, 40.0f}, {80.0f, 1.0f, 120.0f}};
    scenery.props.push_back(
        {"rock", {8.0f, 0.0f, 20.0f}, Quaternion::identity(), Vector3::one(), Color::white()});
    // Reaches from z = 78 to 82, so the route's last waypoint at z = 80 lies inside, while a route
    // ending at z = 30 never touches it.
    scenery.finish = {{0.0f, 1.0f, 80.0f}, {40.0f, 4.0f, 4.0f}};
    scenery.turret = TurretRecipe{{0.0f, 0.0f, -2.0f}, Quaternion::identity(), true, 10.0f};
    c.sceneryRecipes.recipes.push_back(scenery);

    for (int id : {1, 3, 5, 14}) {
        DinosaurModelRecipe model;
        model.name = "kind " + std::to_string(id);
        model.shape = "raptor";
        model.explosionName = "Dino Explosion";
        c.dinosaurModels.recipes.push_back(model);
        EnemyDataNewer kind;
        kind.enemyId = id;
        kind.enemyName = model.name;
        // The shared name ties the kind to its model, and spawned copies are found as "kind
        // 5(Clone)". Kinds differ only in id and name, so each is worth the same 30 health in
        // score and damage sums.
        kind.enemyPrefab = model.name;
        kind.health = 30;
        kind.size = 1.0f;
        kind.speed = 10.0f;
        kind.runSpeedMultiplier = 1.5f;
        kind.moneyMultiplier = 1.0f;
        c.enemiesDataList.enemies.push_back(kind);
    }

    LevelData level;
    level.levelId = 1;
    level.playerPosition = {0.0f, 1.5f, -5.0f};
    level.playerRotation = Quaternion::Euler(0, 10, 0);
    level.baseIncome = 40;
    level.spawnPoint = {0.0f, 0.0f, 0.0f};
    level.barrelSpawnPoint = {0.0f, 0.0f, 20.0f};
    level.spawnRange = 3;
    level.waveInterval = 5.0f;
    level.enemySpawnInterval = 0.5f;
    level.barrelSpawnInterval = 6.0f;
    level.speedMultiplier = 1.0f;
    level.waypoints = {{0.0f, 0.0f, 30.0f}, {0.0f, 0.0f, 80.0f}};
    level.maxFugitives = 3;
    level.maxTotalDamage = 1000;
    level.FOV = 25;
    // Must equal the scenery's name above; the built level then appears as "test valley(Clone)".
    level.levelPrefab = "test valley";
    c.levelDataList.levels.push_back(level);
    return c;
}

// Level play as the game scene holds it, on a catalogue the test may change first.
struct LevelScene {
    // Templates are built here from the catalogue as passed in. Level rows and waves may still be
    // edited afterwards, since level play holds the same shared catalogue.
    explicit LevelScene(Catalogues c = TestCatalogues())
        : catalogues(std::make_shared<Catalogues>(std::move(c))) {
        gm = &world.CreateObject("Game Manager").AddComponent<GameManager>();
        player = &world.CreateObject("Player");
        templates = BuildLevelTemplates(world, *catalogues);
        play = AddLevelPlay(world, catalogues, templates, player);
        director = play.director;
        world.Step(0.0f);  // the director subscribes before its first frame
        log->Clear();      // the game manager's note that no advertising is set up
    }

    GameEventManager& hub() { return GameEventManager::Of(world); }
    // The reference points into the vector, so adding a level may leave it dangling; copy the row
    // before a push_back.
    LevelData& level(int id = 1) {
        for (LevelData& l : catalogues->levelDataList.levels) {
            if (l.levelId == id) {
                return l;
            }
        }
        throw std::out_of_range("no level " + std::to_string(id));
    }
    // Replaces the waves of every level at once. A row reads level, wave, kind id, count.
    void Waves(std::initializer_list<EnemyWavesData> rows) {
        catalogues->enemyWavesList.enemyWaves.assign(rows.begin(), rows.end());
    }
    void Run(double seconds, float frame = 1.0f / 60.0f) {
        const double end = world.time.timeExact + seconds - 1e-9;
        while (world.time.timeExact < end) {
            world.Step(frame);
        }
    }
    // The pointers are borrowed from the world. Torn-down enemies drop out of the result after the
    // next step, so step once before expecting an empty list.
    std::vector<Enemy*> Enemies() {
        std::vector<Enemy*> out;
        for (GameObject* o : world.FindGameObjectsWithTag("Enemy")) {
            if (auto* e = o->GetComponent<Enemy>()) {
                out.push_back(e);
            }
        }
        return out;
    }

    World world;
    std::shared_ptr<CaptureSink> log = world.log.Capture();
    std::shared_ptr<Catalogues> catalogues;
    GameManager* gm = nullptr;
    GameObject* player = nullptr;
    LevelTemplates templates;
    LevelPlayObjects play;
    SpawnManagerNew* director = nullptr;
};

}  // namespace dg::testing
