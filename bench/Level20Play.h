/*
 * Sets up a repeatable play of level 20 with a bot at the controls, and searches such a play for
 * its most crowded frame. Constructing a Level20Play runs everything up to the start of the level;
 * after that the caller advances it one Frame at a time.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "content/CatalogueLoader.h"
#include "content/scene/Bot.h"
#include "content/scene/GameScene.h"
#include "core/GameManager.h"
#include "economy/GameEconomy.h"
#include "persistence/PreferenceKeys.h"
#include "platform/engine/World.h"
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
    void Frame() {
        // The bot acts first, so the step of the same frame already sees what it did.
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

}  // namespace dg::bench
