// The whole game heard through its mixer: the bot plays a late level, every sound request is
// recorded, and its busiest second is mixed again at the slider settings a player can choose.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "content/CatalogueLoader.h"
#include "content/bot/Bot.h"
#include "content/scene/GameScene.h"
#include "core/GameManager.h"
#include "frontend/audio/Loudness.h"
#include "frontend/audio/MixRecording.h"
#include "frontend/audio/Synth.h"
#include "persistence/PreferenceKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/World.h"
#include "ui/UIManager.h"
#include "ui/audio/AudioManager.h"

namespace dg {
namespace {

// The replay mixes at this rate and the loudness figures are measured at it, so both uses have to
// share one constant.
constexpr int kMixRate = synth::DefaultSampleRate;
constexpr int kBusyLevel = 20;

// A variable that is set but empty counts as unset. The fallback is a relative path, so it depends
// on the directory the test is started from.
std::filesystem::path ContentDir() {
    const char* env = std::getenv("DINOGUARD_DATA");
    return env && *env ? std::filesystem::path(env) : std::filesystem::path("data");
}

// Slider positions, not gains: Mix turns them into gains with AudioManager::SliderGain.
struct Sliders {
    float gun = PreferenceKeys::GunVolumeDefault;
    float sfx = PreferenceKeys::SfxVolumeDefault;
    float music = PreferenceKeys::MusicVolumeDefault;
};

// What the bot's play of the level sounded like, request by request.
struct Recording {
    // The events point at these clips without owning them, so the sounds have to live as long as
    // the recording.
    GameSounds sounds = SynthesiseGameSounds();
    std::vector<MixEvent> events;
    // Ids of the three audio sources, by which Mix tells the channels apart. Mix takes 0 to mean
    // "no single source".
    uint64_t gun = 0, sfx = 0, music = 0;
    // Empty means that the bot played the level.
    std::string failure;
};

Recording Record() {
    Recording r;
    // The process id keeps test processes running side by side out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("dinoguard-mix-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    {
        // The inner scope ends the world before its folder is removed below.
        World world(WorldConfig{folder, 7});
        // Installed before the scene is built, so that requests from the very first frame are
        // recorded too. The recorder goes with the world, which is why its events are moved out
        // before the end of the scope.
        MixRecorder& recorder = world.Subsystem<AudioSystem>().UseBackend<MixRecorder>(world);
        world.prefs.SetInt(PreferenceKeys::IntroShown, 1);
        GameScene scene = BuildGameScene(world, LoadCatalogues(ContentDir()));
        r.sounds.AssignTo(*scene.audio);
        world.Step(1.0f / 60.0f);
        // A player who got this far: the level open and the gold to have upgraded the gun.
        scene.gameManager->gameData.maxMapLevel = kBusyLevel;
        scene.gameManager->gameData.gold = 1000000;
        scene.ui->MapLevelCheck();
        BotOptions options;
        options.firstLevel = options.lastLevel = kBusyLevel;
        options.attemptsPerLevel = 1;
        options.maxSecondsPerLevel = 90.0f;
        Bot bot(world, scene, options);
        // At most 7200 steps of 1/60 s, which is 120 s of game time. That is more than the 90 s
        // the bot has for its single attempt, and it ends the loop even if the bot never reports
        // that it has finished.
        for (int frame = 0; frame < 60 * 120 && !bot.finished(); ++frame) {
            bot.BeforeFrame();
            world.Step(1.0f / 60.0f);
        }
        // Any other result will do, however the attempt ended, because just the sound of it is
        // used.
        if (bot.results().empty() || bot.results()[0].result == "locked") {
            r.failure = "the bot did not play the level";
        }
        r.gun = scene.audio->gunSource->id();
        r.sfx = scene.audio->sfxSource->id();
        r.music = scene.audio->musicSource->id();
        r.events = std::move(recorder.events);
        world.Shutdown();
    }
    std::filesystem::remove_all(folder);
    return r;
}

// The second of play with the most one-shots in it.
double BusiestSecond(const std::vector<MixEvent>& events, const AudioClip& gunShot) {
    const auto oneShot = [](const MixEvent& e) { return e.kind == MixEvent::Kind::OneShot; };
    double best = 0.0;
    long most = -1;
    // Each gun shot opens a window of one second, but one-shots of every kind are counted in it.
    // The window excludes its end: with shots at 10.0, 10.4 and 11.0, the one from 10.0 holds two.
    // Without a gun shot the answer stays 0.
    for (const MixEvent& from : events) {
        if (!oneShot(from) || from.clip != &gunShot) {
            continue;
        }
        const long count = std::count_if(events.begin(), events.end(), [&](const MixEvent& e) {
            return oneShot(e) && e.time >= from.time && e.time < from.time + 1.0;
        });
        // A strict comparison, so the earliest of equally busy seconds wins.
        if (count > most) {
            most = count;
            best = from.time;
        }
    }
    return best;
}

// The worst the game can do in that second: the fugitive alarm on top of it, unless it
// already sounds there.
void AddTheAlarm(Recording& r, double start) {
    const AudioClip* alarm = r.sounds.fugitive.get();
    // This search and the insertion below rely on the events being in order of time.
    auto at = std::find_if(r.events.begin(), r.events.end(),
                           [start](const MixEvent& e) { return e.time >= start; });
    if (std::any_of(at, r.events.end(),
                    [&](const MixEvent& e) { return e.clip == alarm && e.time < start + 1.0; })) {
        return;
    }
    // Walks backwards from the event just before the second to the latest one on the effects
    // source. The alarm is made from a copy of it, so that the fields not set below hold what that
    // channel last had.
    const auto effects = std::find_if(std::make_reverse_iterator(at), r.events.rend(),
                                      [&r](const MixEvent& e) { return e.source == r.sfx; });
    // ASSERT_NE returns from the function it stands in, so this helper has to return void.
    ASSERT_NE(effects, r.events.rend());
    MixEvent e = *effects;
    e.time = start;
    e.kind = MixEvent::Kind::OneShot;
    e.clip = alarm;
    e.volumeScale = 1.0f;
    // Events before this place are earlier than start and those after it are not, so the order of
    // time is kept. Inserting may invalidate the iterators, hence it comes last.
    r.events.insert(at, e);
}

struct Heard {
    std::vector<float> samples;
    Mixer::Meter meter;
};

// The busy second again, from a replay that has played everything before it.
Heard Mix(const MixReplay& upToIt, const Recording& r, double start, const Sliders& sliders,
          bool limiter = true, uint64_t only = 0) {
    // Works on a copy, so upToIt stays at the start of the second and each call begins from the
    // same mixer state.
    MixReplay replay = upToIt;
    replay.mixer().SetLimiterEnabled(limiter);
    // Replaces the recorded volume of the three known sources; other sources keep theirs.
    replay.SetOverride([&r, sliders, only](uint64_t source, MixerChannel settings) {
        if (source == r.gun) {
            settings.volume = AudioManager::SliderGain(sliders.gun);
        } else if (source == r.sfx) {
            settings.volume = AudioManager::SliderGain(sliders.sfx);
        } else if (source == r.music) {
            settings.volume = AudioManager::SliderGain(sliders.music);
        }
        // A recorded mute is kept. With a source given in only, the rest are silenced as well.
        settings.mute = settings.mute || (only != 0 && source != only);
        return settings;
    });
    // Drops the reading gathered before this second, which came along with the copy.
    replay.mixer().TakeMeter();
    Heard heard;
    replay.RenderUntil(start + 1.0, &heard.samples);
    heard.meter = replay.mixer().TakeMeter();
    return heard;
}

// The percentage of samples beyond ±1.0, so 441 of 22050 give 2. An empty buffer gives 0.
float OverFullScale(const std::vector<float>& s) {
    const auto over =
        std::count_if(s.begin(), s.end(), [](float x) { return std::fabs(x) > 1.0f; });
    return 100.0f * static_cast<float>(over) / static_cast<float>(std::max<size_t>(1, s.size()));
}

// The lower bound keeps silence finite: amplitude 0 reads as -200 dB.
float Db(float amplitude) {
    return 20.0f * std::log10(std::max(amplitude, 1e-10f));
}

TEST(GameMix, ABusySecondOfALateLevelStaysBelowFullScaleAtEverySliderSetting) {
    Recording r = Record();
    ASSERT_TRUE(r.failure.empty()) << r.failure;
    const double start = BusiestSecond(r.events, *r.sounds.gunShot);
    AddTheAlarm(r, start);
    MixReplay upToIt(r.events, kMixRate);
    // The long run-up is rendered once here, so each mix below costs just one second of sound.
    upToIt.RenderUntil(start);
    const auto shots = std::count_if(r.events.begin(), r.events.end(), [&](const MixEvent& e) {
        return e.kind == MixEvent::Kind::OneShot && e.time >= start && e.time < start + 1.0;
    });
    // Guards against a recording too sparse to strain the mixer. An alarm that was added counts as
    // well.
    ASSERT_GE(shots, 5) << "a busy second";

    // Five positions on three sliders make 125 mixes.
    const float steps[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (const float gun : steps) {
        for (const float sfx : steps) {
            for (const float music : steps) {
                const Heard heard = Mix(upToIt, r, start, Sliders{gun, sfx, music});
                ASSERT_LE(heard.meter.peakOut, Mixer::kCeiling)
                    << "gun " << gun << ", effects " << sfx << ", music " << music;
            }
        }
    }

    // The figures a maintainer compares: the same second summed without the limiter, and
    // each channel on its own at the default settings.
    const Heard defaults = Mix(upToIt, r, start, Sliders{}, false);
    const Heard loudest = Mix(upToIt, r, start, Sliders{1.0f, 1.0f, 1.0f}, false);
    const Heard limited = Mix(upToIt, r, start, Sliders{1.0f, 1.0f, 1.0f});
    // Mutes the other sources and leaves the limiter off, so the figure is the channel's own
    // level, not what limiting made of it.
    const auto alone = [&](uint64_t source) {
        return KWeightedLoudness(Mix(upToIt, r, start, Sliders{}, false, source).samples, kMixRate);
    };
    std::printf(
        "busy second at %.1f s, %d one-shots: defaults %+.1f dBFS (%.2f %% over full scale), "
        "all sliders at 1 %+.1f dBFS (%.2f %% over) and %+.1f dBFS limited; "
        "gun %.1f, effects %.1f, music %.1f LUFS\n",
        start, static_cast<int>(shots), Db(defaults.meter.peakOut), OverFullScale(defaults.samples),
        Db(loudest.meter.peakOut), OverFullScale(loudest.samples), Db(limited.meter.peakOut),
        alone(r.gun), alone(r.sfx), alone(r.music));
    EXPECT_GT(alone(r.gun), alone(r.music)) << "the gun is heard over the music";
}

}  // namespace
}  // namespace dg
