/*
 * Times one 60 Hz world step of a staged firefight: 300 dinosaurs, 1,000 pooled bullets, the
 * player's gun and a turret. The Firefight constructor builds a small catalogue, turns it into
 * templates, starts level 1, places the dinosaurs and runs the scene in. The benchmark then
 * alternates TopUp, which rethrows spent bullets with the clock paused, and a timed world.Step, so
 * the number of bullets in flight stays about level between iterations.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/Catalogues.h"
#include "content/assembly/LevelAssembly.h"
#include "content/assembly/WeaponsAssembly.h"
#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "level/Enemy.h"
#include "level/ObjectPooler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/MachineGun.h"
#include "weapons/Turret.h"

namespace dg {
namespace {

constexpr int kEnemies = 300;
constexpr int kBullets = 1000;
// At a step of 1/60 s a bullet covers about one unit.
constexpr float kBulletSpeed = 60.0f;

// The smallest content the scene needs: one scenery and one dinosaur model. Their names,
// "firefight" and "raptor", are the keys the constructor looks templates up by, so both places
// must change together.
Catalogues FirefightCatalogues() {
    Catalogues c;
    SceneryRecipe scenery;
    scenery.name = "firefight";
    scenery.ground = {{0.0f, -0.5f, 200.0f}, {200.0f, 1.0f, 600.0f}};
    scenery.finish = {{0.0f, 1.0f, 5000.0f}, {40.0f, 4.0f, 4.0f}};
    // At z = 30 the turret stands inside the block of dinosaurs, whose rows run from z = 20 to z =
    // 62.
    scenery.turret = TurretRecipe{{0.0f, 0.0f, 30.0f}, Quaternion::identity(), true, 15.0f};
    c.sceneryRecipes.recipes.push_back(scenery);
    DinosaurModelRecipe model;
    model.name = "raptor";
    model.shape = "raptor";
    model.explosionName = "Dino Explosion";
    c.dinosaurModels.recipes.push_back(model);
    return c;
}

// Level play with 300 dinosaurs walking a long route in a 20 x 15 block, the player's gun
// firing, the turret among them and 1,000 bullets in flight towards them.
struct Firefight {
    Firefight() : catalogues(std::make_shared<Catalogues>(FirefightCatalogues())) {
        gm = &world.CreateObject("Game Manager").AddComponent<GameManager>();
        gm->gameData.ammoCount = 1 << 30;
        GameObject& player = world.CreateObject("Player");
        LevelTemplates templates = BuildLevelTemplates(world, *catalogues);
        const ProjectileTemplates projectiles = AddWeaponTemplates(world, templates, *catalogues);
        // The pool size is raised before AddLevelPlay receives the templates; the pooler it
        // returns is what StartLevel and PoolObjects are called on.
        for (ObjectPooler::Pool& pool : templates.objectPools) {
            if (pool.tag == "Bullet") {
                pool.size = kBullets;
            }
        }
        play = AddLevelPlay(world, catalogues, templates, &player);
        AddColliderUpdate(world, projectiles, templates);
        gun = BuildGunRig(world, player).gun;
        AddPowerupManager(world);
        world.Step(0.0f);
        play.pooler->StartLevel(1);
        play.effects->StartLevel(1);
        world.Instantiate(*templates.scenery.at("firefight").get());

        EnemyDataNewer kind;
        kind.enemyId = 1;  // no red flash: every hit is as cheap as the common case
        kind.health = 1 << 30;
        kind.size = 1.0f;
        kind.speed = 1.0f;
        kind.runSpeedMultiplier = 1.0f;
        // All dinosaurs share this one read-only route. Its end at z = 4000 lies far past their
        // last row and short of the finish at z = 5000.
        const auto route =
            std::make_shared<const std::vector<Vector3>>(std::vector<Vector3>{{0, 0, 4000}});
        const GameObject& body = *templates.dinosaurs.at("raptor").get();
        for (int i = 0; i < kEnemies; ++i) {
            // Columns span x = -30 to 27. Dinosaur 45, for example, has column 5 and row 2, so it
            // stands at x = -15, z = 26.
            const Vector3 at{static_cast<float>(i % 20) * 3.0f - 30.0f, 0.0f,
                             20.0f + static_cast<float>(i / 20) * 3.0f};
            GameObject& copy = world.Instantiate(body, at, Quaternion::identity());
            auto* enemy = copy.GetComponent<Enemy>();
            enemy->Initialize(kind, 1.0f);
            enemy->InitializeRoute(route);
            enemies.emplace_back(enemy);
        }
        bullets = play.pooler->PoolObjects("Bullet");
        gun->ToggleIsShooting(true);
        // Two simulated seconds with the same top-up and step as the benchmark, so timing starts
        // with the fight under way.
        for (int i = 0; i < 120; ++i) {
            TopUp();
            world.Step(1.0f / 60.0f);
        }
    }

    // Every bullet that an enemy absorbed or that has flown past is thrown again, from a
    // few units to a few dozen behind a dinosaur, towards it.
    void TopUp() {
        for (GameObject* bullet : bullets) {
            const bool spent = !bullet->activeSelf() || bullet->transform.position().z > 200.0f;
            if (!spent) {
                continue;
            }
            // The index must stay below kEnemies, so this relies on the integer Range leaving out
            // its upper bound.
            const Enemy* target =
                enemies[static_cast<size_t>(world.random.Range(0, kEnemies))].get();
            // Without a target the bullet stays spent, and the next TopUp draws again.
            if (!target) {
                continue;
            }
            // The random gap spreads the hits out: at 60 units a second, 5 to 60 units take
            // roughly 0.08 to 1 second, so the bullets don't all land in one step.
            const Vector3 at = target->transform().position() +
                               Vector3{0.0f, 0.9f, -world.random.Range(5.0f, 60.0f)};
            bullet->transform.SetPositionAndRotation(at, Quaternion::Euler(90, 0, 0));
            bullet->SetActive(true);
            bullet->GetComponent<Rigidbody>()->velocity = Vector3::forward() * kBulletSpeed;
        }
    }

    // Declared first, so destroyed last, after the references and pointers below that lead into
    // it.
    World world;
    std::shared_ptr<Catalogues> catalogues;
    GameManager* gm = nullptr;
    LevelPlayObjects play;
    MachineGun* gun = nullptr;
    std::vector<Ref<Enemy>> enemies;
    std::vector<GameObject*> bullets;
};

void BM_Firefight_300Enemies_1kBullets(benchmark::State& state) {
    Firefight fight;
    for (auto _ : state) {
        state.PauseTiming();
        fight.TopUp();
        state.ResumeTiming();
        fight.world.Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_Firefight_300Enemies_1kBullets)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dg
