#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "content/CatalogueLoader.h"
#include "content/scene/Bot.h"
#include "content/scene/GameScene.h"
#include "core/GameManager.h"
#include "economy/GameEconomy.h"
#include "persistence/PreferenceKeys.h"
#include "platform/engine/World.h"
#include "ui/menus/PanelManager.h"

namespace dg {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::filesystem::path ContentDir() {
    const char* env = std::getenv("DINOGUARD_DATA");
    return env && *env ? std::filesystem::path(env) : std::filesystem::path("data");
}

// Level 20 played by the bot with every upgrade, up to a given frame of the level.
struct Level20 {
    explicit Level20(const Catalogues& catalogues) {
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
    ~Level20() { world.Shutdown(); }

    size_t Enemies() { return world.FindGameObjectsWithTag("Enemy").size(); }
    void Frame() {
        bot->BeforeFrame();
        world.Step(kFrame);
    }

    World world{WorldConfig{{}, 20}};
    GameScene scene;
    std::unique_ptr<Bot> bot;
};

void BM_GameFrame_Level20Peak(benchmark::State& state) {
    const Catalogues catalogues = LoadCatalogues(ContentDir());
    // A first run finds the frame with the most dinosaurs on the field; the seed makes the
    // second run pass through the same moment.
    int peakFrame = 0;
    {
        Level20 probe(catalogues);
        size_t most = 0;
        for (int frame = 0; frame < 60 * 600 && !probe.bot->finished(); ++frame) {
            probe.Frame();
            if (const size_t n = probe.Enemies(); n > most) {
                most = n;
                peakFrame = frame;
            }
        }
        state.counters["enemies"] = static_cast<double>(most);
    }
    Level20 level(catalogues);
    // Frames around the peak, half before it.
    for (int frame = 0; frame < peakFrame - 60; ++frame) {
        level.Frame();
    }
    for (auto _ : state) {
        level.Frame();
    }
}
BENCHMARK(BM_GameFrame_Level20Peak)->Unit(benchmark::kMicrosecond)->Iterations(120);

void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        World world{WorldConfig{{}, 1}};
        GameScene scene = BuildGameScene(world, LoadCatalogues(ContentDir()));
        world.Step(kFrame);
        benchmark::DoNotOptimize(scene.gameManager);
        state.PauseTiming();
        world.Shutdown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dg
