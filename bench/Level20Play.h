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
#include "platform/math/Vector2.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "ui/UIManager.h"
#include "ui/menus/PanelManager.h"

namespace dg::bench {

inline constexpr float kFrame = 1.0f / 60.0f;

inline std::filesystem::path ContentDir() {
    const char* env = std::getenv("DINOGUARD_DATA");
    // An empty variable counts as unset and falls back to data.
    return env && *env ? std::filesystem::path(env) : std::filesystem::path("data");
}

// The whole game at level 20, played by the bot with every upgrade: the busiest the game gets.
struct Level20Play {
    explicit Level20Play(const Catalogues& catalogues) {
        // Written before the scene is built, so the scene finds the intro already marked as shown.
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
    // The bot is built on this object's own world and scene, so a copy would have a bot playing
    // the original.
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
    // Stops at 36000 frames, ten minutes of play, if the bot has not finished by then.
    for (int frame = 0; frame < 60 * 600 && !probe.bot->finished(); ++frame) {
        probe.Frame();
        // Strictly greater, so among equal counts the earliest frame is kept.
        if (const size_t n = probe.Enemies(); n > peak.enemies) {
            peak = {frame, n};
        }
    }
    return peak;
}

// The level-20 scene in play with a crowd of its own: `count` dinosaurs of the level's kinds
// walking side by side and `count` bullets flying among them, on a field in front of the
// player that grows with the crowd so that the work per dinosaur stays the same whatever the
// count. Each row holds one kind, its bodies a step apart, so that no dinosaur stands inside
// another (level 20's largest kinds are twelve units long). The dinosaurs never die and walk
// away from the escape, all at one pace, so the crowd keeps its shape and the field moves with
// it; Recycle throws the bullets again (call it outside the timing).
struct Crowd {
    static constexpr float kGap = 1.0f;  // between two bodies, across and along
    static constexpr float kBulletSpeed = 60.0f;
    static constexpr float kNearEdge = -30.0f;  // z of the field's near edge at the start
    static constexpr float kPace = 3.0f;        // units a second

    struct Kind {
        const EnemyDataNewer* data = nullptr;
        const GameObject* prefab = nullptr;
        Vector2 room;  // its body's footprint with the gap: across (x) and along (y) the route
    };

    Crowd(const Catalogues& catalogues, int count) : level(catalogues) {
        level.IntoPlay();
        const std::vector<Kind> kinds = LevelKinds();
        // A field about as deep as it is wide for the crowd's mean footprint.
        float meanRoom = 0.0f;
        for (const Kind& kind : kinds) {
            meanRoom += kind.room.x * kind.room.y / static_cast<float>(kinds.size());
        }
        width = std::sqrt(static_cast<float>(count) * meanRoom);
        const auto away = std::make_shared<const std::vector<Vector3>>(
            std::vector<Vector3>{{0.0f, 0.0f, 1.0e6f}});
        float rowZ = kNearEdge;
        for (int placed = 0, row = 0; placed < count; ++row) {
            const Kind& kind = kinds[static_cast<size_t>(row) % kinds.size()];
            const int perRow = std::max(1, static_cast<int>(width / kind.room.x));
            for (int i = 0; i < perRow && placed < count; ++i, ++placed) {
                const Vector3 at{(static_cast<float>(i) + 0.5f) * kind.room.x - width * 0.5f, 0.0f,
                                 rowZ + kind.room.y * 0.5f};
                Place(kind, at, away);
            }
            rowZ += kind.room.y;
        }
        depth = rowZ - kNearEdge;
        startTime = level.world.time.time;
        const GameObject* bullet = nullptr;
        for (const ObjectPooler::Pool& pool : level.scene.play.pooler->pools) {
            bullet = pool.tag == "Bullet" ? pool.prefab.get() : bullet;
        }
        for (int i = 0; i < count; ++i) {
            GameObject& copy = level.world.Instantiate(*bullet, {}, Quaternion::identity());
            bullets.push_back(&copy);
            Throw(copy);
        }
    }

    // The level's own kinds, in the order of its waves.
    std::vector<Kind> LevelKinds() const {
        const SpawnManagerNew& director = *level.scene.play.director;
        std::vector<Kind> kinds;
        for (const EnemyWavesData& wave : director.GetWavesForLevel(20)) {
            const EnemyDataNewer* data = director.GetEnemyDataById(wave.enemyId);
            if (!data) {
                continue;
            }
            const GameObject* prefab = director.enemyPrefabs.find(data->enemyPrefab)->second.get();
            const Vector3 body = prefab->GetComponent<BoxCollider>()->size * data->size;
            kinds.push_back({data, prefab, {body.x + kGap, body.z + kGap}});
        }
        return kinds;
    }

    void Place(const Kind& kind, Vector3 at, const Waypoints& away) {
        EnemyDataNewer data = *kind.data;
        data.health = 1 << 30;
        GameObject& body = level.world.Instantiate(*kind.prefab, at, Quaternion::identity());
        Enemy& enemy = *body.GetComponent<Enemy>();
        enemy.Initialize(data, kPace / data.speed);
        enemy.InitializeRoute(away);
    }

    // Where the crowd's near edge has walked to.
    float NearEdge() const { return kNearEdge + kPace * (level.world.time.time - startTime); }

    // Bullets cross the field in every direction at the height of the bodies.
    void Throw(GameObject& bullet) {
        Random& random = level.world.random;
        const float angle = random.Range(0.0f, 360.0f);
        const Quaternion heading = Quaternion::Euler(0.0f, angle, 0.0f);
        const Vector3 at{random.Range(-width * 0.5f, width * 0.5f), 1.0f,
                         NearEdge() + random.Range(0.0f, depth)};
        // Long axis (local y) along the flight, as the gun turns its bullets.
        bullet.transform.SetPositionAndRotation(at, heading * Quaternion::Euler(90, 0, 0));
        bullet.SetActive(true);
        bullet.GetComponent<Rigidbody>()->velocity = heading * Vector3::forward() * kBulletSpeed;
    }

    // Every bullet is thrown again each frame, whether it hit or not: bullets that fly along
    // the gaps between rows would live on, and how many do depends on the field's size, so
    // that the hits per bullet would change with the count.
    void Recycle() {
        for (GameObject* bullet : bullets) {
            Throw(*bullet);
        }
    }

    Level20Play level;
    float width = 0.0f;  // across the route
    float depth = 0.0f;  // along it
    float startTime = 0.0f;
    std::vector<GameObject*> bullets;
};

}  // namespace dg::bench
