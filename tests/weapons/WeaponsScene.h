/*
 * Provides the world that weapon tests run in, along with a recorder for what the gun announces.
 * The WeaponsScene constructor builds the game manager, templates, pools, gun rig and power-ups in
 * dependency order, then takes a zero-length step so the components are started before a test
 * begins. Tests then fill pools with BuildPools, place targets with Dinosaur and move time with
 * Frames or Run. A GunEvents made on the scene's hub gathers events as text lines that can be
 * compared or counted.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/assembly/WeaponsAssembly.h"
#include "level/play/LevelPlayScene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/FakeVibrationDevice.h"
#include "weapons/ColliderUpdate.h"
#include "weapons/CombinedAimingAndFiring.h"
#include "weapons/MachineGun.h"
#include "weapons/PowerupManager.h"
#include "weapons/Rocket.h"
#include "weapons/Turret.h"

namespace dg::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

// Everything the gun announces through the hub, in order.
struct GunEvents {
    explicit GunEvents(GameEventManager& hub) {
        // The handlers capture this, so the recorder has to stay where it was built; a copy would
        // not receive the entries.
        hub.OnPlayFireSound.Subscribe([this] { trace.push_back("fire"); });
        hub.OnAmmoChanged.Subscribe([this](int amount, float m, EntityChangeType type) {
            // Spending one round at a multiplier of 1 is recorded as "ammo 1 x1 spend". The
            // multiplier is cut to a whole number, so 2.5 would read x2.
            trace.push_back("ammo " + std::to_string(amount) + " x" +
                            std::to_string(static_cast<int>(m)) +
                            (type == EntityChangeType::Spend ? " spend" : ""));
        });
        hub.OnRocketChanged.Subscribe([this](int amount, EntityChangeType type) {
            trace.push_back("rockets " + std::to_string(amount) +
                            (type == EntityChangeType::Spend ? " spend" : ""));
        });
        hub.OnPlaySound.Subscribe([this](const std::string& s) { trace.push_back("sound " + s); });
    }
    int Count(const std::string& entry) const {
        int n = 0;
        for (const std::string& t : trace) {
            // Compares the whole entry, so "ammo 1 x1" does not count "ammo 1 x1 spend".
            n += t == entry ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> trace;
};

// Level play with the weapons as the game scene holds them: game manager, level templates
// with the projectiles and turrets, pools and director, hit-box updater, gun rig, power-ups.
struct WeaponsScene {
    explicit WeaponsScene(Catalogues c = TestCatalogues())
        : catalogues(std::make_shared<Catalogues>(std::move(c))) {
        gm = &world.CreateObject("Game Manager").AddComponent<GameManager>();
        gm->gameData = GameData(&hub());
        player = &world.CreateObject("Player");
        templates = BuildLevelTemplates(world, *catalogues);
        // Runs before the level play is added, so the pooler is set up from templates that already
        // include the projectiles and turrets.
        projectiles = AddWeaponTemplates(world, templates, *catalogues);
        play = AddLevelPlay(world, catalogues, templates, player);
        colliders = &AddColliderUpdate(world, projectiles, templates);
        rig = BuildGunRig(world, *player);
        gun = rig.gun;
        powerups = &AddPowerupManager(world);
        // Starts the components without moving the clock, so a test's times count from zero.
        world.Step(0.0f);
    }

    GameEventManager& hub() { return GameEventManager::Of(world); }
    GameData& data() { return gm->gameData; }
    // The pools of a level, without the director setting one up.
    void BuildPools() {
        play.pooler->StartLevel(1);
        play.effects->StartLevel(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(kFrame);
        }
    }
    void Run(double seconds) {
        // A duration from now, not an absolute time. The small tolerance keeps rounding from
        // adding a frame, though the last step may overshoot by less than one.
        const double end = world.time.timeExact + seconds - 1e-9;
        while (world.time.timeExact < end) {
            world.Step(kFrame);
        }
    }
    int ActiveIn(const std::string& tag) const {
        int n = 0;
        // Pools keep their idle objects too, so the active ones are those currently in use.
        for (GameObject* o : play.pooler->PoolObjects(tag)) {
            n += o->activeSelf() ? 1 : 0;
        }
        return n;
    }
    // A still target body on the enemy layer, as the director's dinosaurs are.
    Enemy& Dinosaur(Vector3 at, int health = 30, Vector3 size = {1.2f, 1.8f, 2.4f}) {
        GameObject& body = world.CreateObject("Dinosaur");
        body.tag = "Enemy";
        // The layer is what turrets search by; on another one the body would go unnoticed.
        body.layer = weapons::kEnemyLayer;
        body.transform.localPosition = at;
        auto& rb = body.AddComponent<Rigidbody>();
        // Kinematic and without gravity, so neither falling nor being hit moves the body from
        // where the test put it.
        rb.isKinematic = true;
        rb.useGravity = false;
        auto& box = body.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = size;
        auto& enemy = body.AddComponent<Enemy>();
        enemy.health = health;
        enemy.id = 1;
        return enemy;
    }

    // First member, so it is built before the others and destroyed after them. The log capture and
    // the fake vibration device below attach to it before the constructor body creates a single
    // component.
    World world;
    std::shared_ptr<CaptureSink> log = world.log.Capture();
    std::shared_ptr<FakeVibrationDevice> vibration = FakeVibrationDevice::InstallIn(world);
    std::shared_ptr<Catalogues> catalogues;
    GameManager* gm = nullptr;
    GameObject* player = nullptr;
    LevelTemplates templates;
    ProjectileTemplates projectiles;
    LevelPlayObjects play;
    ColliderUpdate* colliders = nullptr;
    GunRig rig;
    MachineGun* gun = nullptr;
    PowerupManager* powerups = nullptr;
};

}  // namespace dg::testing
