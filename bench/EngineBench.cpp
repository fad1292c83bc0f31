/*
 * Measures the engine's own overhead for updates, events and waiting routines. The components do
 * next to nothing, so the time goes to the machinery that calls them.
 */
#include <benchmark/benchmark.h>

#include "platform/engine/Event.h"
#include "platform/engine/World.h"

namespace dg {
namespace {

class Counter : public Behaviour<Counter> {
  public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

class Sleeper : public Behaviour<Sleeper> {
  public:
    // Far longer than any run: with steps of 0.001, the wait would take 1e12 of them, so no
    // routine finishes while being timed.
    Routine Sleep() { co_await Wait(1.0e9); }
};

void BM_WorldStep_10kUpdates(benchmark::State& state) {
    World world;
    for (int i = 0; i < 10000; ++i) {
        world.CreateObject("o").AddComponent<Counter>();
    }
    // An untimed first step keeps the components' start-up out of the measurement.
    world.Step(0.001f);
    for (auto _ : state) {
        world.Step(0.001f);  // below the physics step, so only the frame's own work counts
    }
}
BENCHMARK(BM_WorldStep_10kUpdates)->Unit(benchmark::kMicrosecond);

void BM_EventRaise_10Handlers(benchmark::State& state) {
    World world;
    Event<int> e;
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        auto& owner = world.CreateObject("o").AddComponent<Counter>();
        // The handlers share sum by reference, so each Raise(1) adds 10 to it.
        e.Subscribe(owner, [&sum](int v) { sum += v; });
    }
    for (auto _ : state) {
        e.Raise(1);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EventRaise_10Handlers);

void BM_Routines_10kWaiting(benchmark::State& state) {
    World world;
    auto& s = world.CreateObject("s").AddComponent<Sleeper>();
    for (int i = 0; i < 10000; ++i) {
        s.StartRoutine(s.Sleep());
    }
    for (auto _ : state) {
        world.Step(0.001f);
    }
}
BENCHMARK(BM_Routines_10kWaiting)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dg
