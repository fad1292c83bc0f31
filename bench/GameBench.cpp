#include <benchmark/benchmark.h>

#include <algorithm>

#include "Level20Play.h"

namespace dg {
namespace {

using bench::ContentDir;
using bench::kFrame;
using bench::Level20Play;

// Level 20 as the bot plays it, around its most crowded moment: what a player's frame costs
// today (the level never has more than a few dozen dinosaurs on the field at once).
void BM_GameFrame_Level20Play(benchmark::State& state) {
    const Catalogues catalogues = LoadCatalogues(ContentDir());
    const bench::Level20Peak peak = bench::FindLevel20Peak(catalogues);
    state.counters["enemies"] = static_cast<double>(peak.enemies);
    const int peakFrame = peak.frame;
    Level20Play level(catalogues);
    // Frames around the peak, half before it.
    for (int frame = 0; frame < peakFrame - 60; ++frame) {
        level.Frame();
    }
    for (auto _ : state) {
        level.Frame();
    }
}
BENCHMARK(BM_GameFrame_Level20Play)->Unit(benchmark::kMicrosecond)->Iterations(120);

// One World::Step(1/60) of the whole level-20 scene with N dinosaurs walking and N bullets
// flying at the same density whatever N: the cost of a frame should grow as N does.
void BM_GameFrame_Crowd(benchmark::State& state) {
    const Catalogues catalogues = LoadCatalogues(ContentDir());
    bench::Crowd crowd(catalogues, static_cast<int>(state.range(0)));
    World& world = crowd.level.world;
    for (int frame = 0; frame < 30; ++frame) {
        crowd.Recycle();
        world.Step(kFrame);
    }
    for (auto _ : state) {
        state.PauseTiming();
        crowd.Recycle();
        state.ResumeTiming();
        world.Step(kFrame);
    }
    state.counters["in_play"] = crowd.level.InPlay() ? 1.0 : 0.0;
    state.counters["enemies"] = static_cast<double>(crowd.level.Enemies());
}
// Four seconds of play whatever N: left to run as long as a small crowd allows, the level's
// own waves would reach the cats and end it.
BENCHMARK(BM_GameFrame_Crowd)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(240)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(10000);

// The bot's share of such a frame: watching the crowd, picking a target and a rocket shot.
// Its rockets are topped up so that it weighs a launch every frame, and its rounds so that
// however many frames are timed the play never stops for the shop; in_play says it did not.
void BM_BotFrame_Crowd(benchmark::State& state) {
    const Catalogues catalogues = LoadCatalogues(ContentDir());
    bench::Crowd crowd(catalogues, static_cast<int>(state.range(0)));
    World& world = crowd.level.world;
    GameData& data = crowd.level.scene.gameManager->gameData;
    for (int frame = 0; frame < 30; ++frame) {
        crowd.Recycle();
        crowd.level.Frame();
    }
    for (auto _ : state) {
        state.PauseTiming();
        crowd.Recycle();
        data.rocketCount = std::max(data.rocketCount, 10);
        data.ammoCount = std::max(data.ammoCount, 1000);  // the shop would stop the play
        world.Step(kFrame);
        state.ResumeTiming();
        crowd.level.bot->BeforeFrame();
    }
    state.counters["in_play"] = crowd.level.InPlay() ? 1.0 : 0.0;
    state.counters["enemies"] = static_cast<double>(crowd.level.Enemies());
}
// Ten seconds of play: a long run would see the level end around the bot.
BENCHMARK(BM_BotFrame_Crowd)->Unit(benchmark::kMicrosecond)->Arg(200)->Arg(2000)->Iterations(600);

void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        World world{WorldConfig{{}, 1}};
        GameScene scene = BuildGameScene(world, LoadCatalogues(ContentDir()));
        world.Step(kFrame);
        benchmark::DoNotOptimize(scene.gameManager);
        // Shutdown is not part of starting up, so the clock is stopped for it.
        state.PauseTiming();
        world.Shutdown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dg
