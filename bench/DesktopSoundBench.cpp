#include <benchmark/benchmark.h>

#include "frontend/audio/OpenAlAudioBackend.h"
#include "frontend/audio/Synth.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"

namespace dg {
namespace {

// Start-up cost of every clip and the three music tracks.
void BM_DesktopSoundSynthesis(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(SynthesiseGameSounds());
    }
}
BENCHMARK(BM_DesktopSoundSynthesis)->Unit(benchmark::kMillisecond);

// A gun shot through OpenAL (the null driver where there is no sound card), as at full fire.
void BM_DesktopSoundOneShot(benchmark::State& state) {
    World world;
    OpenAlAudioBackend& backend = InstallOpenAlAudio(world);
    if (!backend.available()) {
        state.SkipWithError("no OpenAL device");
        return;
    }
    AudioSource& source = world.CreateObject("Gun").AddComponent<AudioSource>();
    const GameSounds sounds = SynthesiseGameSounds();
    for (auto _ : state) {
        source.PlayOneShot(sounds.gunShot, 0.1f);
    }
}
BENCHMARK(BM_DesktopSoundOneShot);

}  // namespace
}  // namespace dg
