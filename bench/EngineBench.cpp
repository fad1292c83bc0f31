#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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

// What BM_WorldStep_10kUpdates is held against: the classic game loop over a vector of
// owning pointers, one virtual call each, with none of a world's bookkeeping.
class Updatable {
  public:
    virtual ~Updatable() = default;
    virtual void Update() = 0;
};

class CountingUpdatable final : public Updatable {
  public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

// A second kind, chosen at run time, so that the compiler cannot turn the calls into direct
// ones: with one kind it inlines them and the loop measures no call at all.
class IdleUpdatable final : public Updatable {
  public:
    void Update() override {}
};

std::unique_ptr<Updatable> MakeUpdatable(bool counting) {
    if (counting) {
        return std::make_unique<CountingUpdatable>();
    }
    return std::make_unique<IdleUpdatable>();
}

void BM_VirtualLoopBaseline_10k(benchmark::State& state) {
    std::vector<std::unique_ptr<Updatable>> objects;
    for (int i = 0; i < 10000; ++i) {
        objects.push_back(MakeUpdatable(state.max_iterations > 0));
    }
    for (auto _ : state) {
        for (const auto& o : objects) {
            o->Update();
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_VirtualLoopBaseline_10k)->Unit(benchmark::kMicrosecond);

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
