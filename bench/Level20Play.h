#pragma once

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <vector>

#include "content/CatalogueLoader.h"
#include "content/bot/Bot.h"
#include "content/scene/GameScene.h"
#include "core/GameManager.h"
#include "economy/GameEconomy.h"
#include "level/Enemy.h"
#include "level/SpawnManagerNew.h"
#include "persistence/PreferenceKeys.h"
#include "platform/engine/World.h"
#include "platform/physics/Rigidbody.h"
#include "ui/UIManager.h"
#include "ui/menus/PanelManager.h"

namespace dg::bench {

inline constexpr float kFrame = 1.0f / 60.0f;

inline std::filesystem::path ContentDir() {
    const char* env = std::getenv("DINOGUARD_DATA");
    return env && *env ? std::filesystem::path(env) : std::filesystem::path("data");
}

// The whole game at level 20, played by the bot with every upgrade: the busiest the game gets.
struct Level20Play {
    explicit Level20Play(const Catalogues& catalogues) {
        world.prefs.SetInt(PreferenceKeys::IntroShown, 1);
        scene = BuildGameScene(world, catalogues);
        world.Step(kFrame);
        scene.economy->MaxUpgrade();
        scene.economy->MaxAmmo();
        scene.gameManager->StartLevel(20);
        scene.panels->PlayGame();
        BotOptions options;
        options.firstLevel = 20;
        options.lastLevel = 20;
        options.attemptsPerLevel = 1;
        options.shopBetweenLevels = false;
        bot = std::make_unique<Bot>(world, scene, options);
    }
    Level20Play(const Level20Play&) = delete;
    Level20Play& operator=(const Level20Play&) = delete;
    ~Level20Play() { world.Shutdown(); }

    size_t Enemies() { return world.FindGameObjectsWithTag("Enemy").size(); }
    // Past the level-start screen (the bot continues), at most a minute of frames.
    bool IntoPlay() {
        for (int frame = 0; frame < 60 * 60 && !InPlay(); ++frame) {
            Frame();
        }
        return InPlay();
    }
    bool InPlay() const { return !scene.ui->paused && world.time.timeScale > 0.0f; }
    void Frame() {
        bot->BeforeFrame();
        world.Step(kFrame);
    }

    World world{WorldConfig{{}, 20}};
    GameScene scene;
    std::unique_ptr<Bot> bot;
};

// The frame of level 20 with the most dinosaurs on the field; the seed makes every run pass
// through the same moment.
struct Level20Peak {
    int frame = 0;
    size_t enemies = 0;
};

inline Level20Peak FindLevel20Peak(const Catalogues& catalogues) {
    Level20Peak peak;
    Level20Play probe(catalogues);
    for (int frame = 0; frame < 60 * 600 && !probe.bot->finished(); ++frame) {
        probe.Frame();
        if (const size_t n = probe.Enemies(); n > peak.enemies) {
            peak = {frame, n};
        }
    }
    return peak;
}

// The level-20 scene in play with a crowd of its own: `count` dinosaurs of the level's kinds
// walking side by side and `count` bullets flying among them, one of each per 3 x 3 units
// whatever the count, on a field in front of the player that grows with the crowd. The
// dinosaurs never die and walk away from the escape, so the crowd stays as it is; Recycle
// throws again the bullets that hit something or left the field (call it outside the timing).
struct Crowd {
    static constexpr float kSpacing = 3.0f;
    static constexpr float kBulletSpeed = 60.0f;
    static constexpr float kNearEdge = -30.0f;  // z of the field's near edge, past the escape

    Crowd(const Catalogues& catalogues, int count) : level(catalogues) {
        level.IntoPlay();
        World& world = level.world;
        const SpawnManagerNew& director = *level.scene.play.director;
        side = kSpacing * std::ceil(std::sqrt(static_cast<float>(count)));
        const int perRow = static_cast<int>(side / kSpacing);
        // The level's own kinds, in the order of its waves.
        std::vector<const EnemyDataNewer*> kinds;
        for (const EnemyWavesData& wave : director.GetWavesForLevel(20)) {
            if (const EnemyDataNewer* kind = director.GetEnemyDataById(wave.enemyId)) {
                kinds.push_back(kind);
            }
        }
        const auto away = std::make_shared<const std::vector<Vector3>>(
            std::vector<Vector3>{{0.0f, 0.0f, 1.0e6f}});
        for (int i = 0; i < count; ++i) {
            EnemyDataNewer kind = *kinds[static_cast<size_t>(i) % kinds.size()];
            kind.health = 1 << 30;
            const auto prefab = director.enemyPrefabs.find(kind.enemyPrefab);
            const Vector3 at{static_cast<float>(i % perRow) * kSpacing - side * 0.5f, 0.0f,
                             kNearEdge + static_cast<float>(i / perRow) * kSpacing};
            GameObject& body = world.Instantiate(*prefab->second.get(), at, Quaternion::identity());
            Enemy& enemy = *body.GetComponent<Enemy>();
            enemy.Initialize(kind, 1.0f);
            enemy.InitializeRoute(away);
        }
        const GameObject* bullet = nullptr;
        for (const ObjectPooler::Pool& pool : level.scene.play.pooler->pools) {
            bullet = pool.tag == "Bullet" ? pool.prefab.get() : bullet;
        }
        for (int i = 0; i < count; ++i) {
            GameObject& copy = world.Instantiate(*bullet, {}, Quaternion::identity());
            bullets.push_back(&copy);
            Throw(copy);
        }
    }

    // Bullets cross the field in every direction at the height of the bodies.
    void Throw(GameObject& bullet) {
        Random& random = level.world.random;
        const float angle = random.Range(0.0f, 360.0f);
        const Quaternion heading = Quaternion::Euler(0.0f, angle, 0.0f);
        const Vector3 at{random.Range(-side * 0.5f, side * 0.5f), 1.0f,
                         kNearEdge + random.Range(0.0f, side)};
        // Long axis (local y) along the flight, as the gun turns its bullets.
        bullet.transform.SetPositionAndRotation(at, heading * Quaternion::Euler(90, 0, 0));
        bullet.SetActive(true);
        bullet.GetComponent<Rigidbody>()->velocity = heading * Vector3::forward() * kBulletSpeed;
    }

    void Recycle() {
        for (GameObject* bullet : bullets) {
            const Vector3 p = bullet->transform.localPosition;
            const bool outside =
                std::fabs(p.x) > side * 0.5f || p.z < kNearEdge || p.z > kNearEdge + side;
            if (!bullet->activeSelf() || outside) {
                Throw(*bullet);
            }
        }
    }

    Level20Play level;
    float side = 0.0f;
    std::vector<GameObject*> bullets;
};

}  // namespace dg::bench
