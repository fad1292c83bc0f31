/*
 * Times the whole game, first in its most crowded frames and then from nothing to the first frame.
 * The peak is found by playing level 20 through once, untimed; a second, identical play is then
 * brought close to that frame and timed.
 */
#include <benchmark/benchmark.h>

#include "Level20Play.h"

namespace dg {
namespace {

using bench::ContentDir;
using bench::kFrame;
using bench::Level20Play;

void BM_GameFrame_Level20Peak(benchmark::State& state) {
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
// The 120 iterations match the 60 frames left before the peak: with a peak at frame 1000, frames
// 940 to 1059 are timed.
BENCHMARK(BM_GameFrame_Level20Peak)->Unit(benchmark::kMicrosecond)->Iterations(120);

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
