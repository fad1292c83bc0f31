/*
 * Times the path from a raised sound event to the audio manager, and separately the check that a
 * text is a web link. AudioBenchScene gives the manager silent clips and steps the world once; the
 * benchmarks then only raise events on the hub and never call the manager directly.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameEventManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/World.h"
#include "platform/services/FakeSystemBrowser.h"
#include "ui/audio/AudioManager.h"

namespace dg {
namespace {

std::shared_ptr<const AudioClip> BenchClip(const char* name) {
    return AudioClip::Create(name, 100, std::vector<float>(10, 0.0f));
}

// The audio object with every effect set, behind the null mixer of a headless run.
struct AudioBenchScene {
    AudioBenchScene() {
        AudioManager& audio = world.CreateObject("Audio Manager").AddComponent<AudioManager>();
        audio.gunShotClip = BenchClip("gun");
        audio.menuClickSound = BenchClip("click");
        audio.goldEarnSound = BenchClip("gold");
        audio.smallDeathSound = {BenchClip("s1"), BenchClip("s2")};
        audio.bigDeathSound = {BenchClip("b1"), BenchClip("b2")};
        // Lets the manager start before the first event is raised.
        world.Step(0.0f);
    }
    World world;
    // Initialised from world, so it must be declared after it.
    GameEventManager& hub = GameEventManager::Of(world);
};

// Every shot of the machine gun.
void BM_GameAudio_GunShot(benchmark::State& state) {
    AudioBenchScene scene;
    for (auto _ : state) {
        scene.hub.OnPlayFireSound.Raise();
    }
}
BENCHMARK(BM_GameAudio_GunShot);

// The id that is matched last, so the whole effect table is walked.
void BM_GameAudio_EffectById(benchmark::State& state) {
    AudioBenchScene scene;
    for (auto _ : state) {
        scene.hub.OnPlaySound.Raise("MenuClick");
    }
}
BENCHMARK(BM_GameAudio_EffectById);

void BM_GameAudio_DeathSound(benchmark::State& state) {
    AudioBenchScene scene;
    int id = 0;
    for (auto _ : state) {
        // The ids cycle through 0 to 19, the 21st raise sending 0 again, so the timing covers a
        // mix of ids rather than a single one.
        scene.hub.OnDeathSound.Raise(id++ % 20);
    }
}
BENCHMARK(BM_GameAudio_DeathSound);

void BM_SystemBrowser_WebLinkCheck(benchmark::State& state) {
    const std::string url = "https://store.steampowered.com/app/1234567/Dinoguard/?l=english";
    for (auto _ : state) {
        benchmark::DoNotOptimize(SystemBrowser::IsWebLink(url));
    }
}
BENCHMARK(BM_SystemBrowser_WebLinkCheck);

}  // namespace
}  // namespace dg
