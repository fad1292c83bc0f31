// The sounds as `dinoguard --export-sounds` writes them, read back from the files and measured
// the way anyone with the WAVs would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "frontend/audio/Loudness.h"
#include "frontend/audio/Synth.h"
#include "frontend/audio/WavExport.h"

namespace dg {
namespace {

struct Exported {
    std::string clip;
    bool music = false;
    int rate = 0;
    std::vector<int16_t> pcm;
    std::vector<float> samples;
};

struct Export {
    GameSounds sounds;
    std::vector<Exported> files;
    std::string failure;
};

Export RunTheExport() {
    Export out{SynthesiseGameSounds(), {}, {}};
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("dinoguard-export-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::string game = DINOGUARD_GAME;
    if (game.empty()) {
        // The sanitizer build leaves the game out: the same export, in this process.
        ExportSounds(out.sounds, folder);
    } else {
        const std::string command =
            "'" + game + "' --export-sounds '" + folder.string() + "' > /dev/null";
        if (std::system(command.c_str()) != 0) {
            out.failure = command + " failed";
            return out;
        }
    }
    const std::vector<GameSounds::ClipRef>& music = out.sounds.music;
    for (const GameSounds::ClipRef& clip : out.sounds.All()) {
        Exported e;
        e.clip = clip->name;
        e.music = std::find(music.begin(), music.end(), clip) != music.end();
        e.pcm = ReadWav16(folder / WavFileName(clip->name), e.rate);
        for (const int16_t s : e.pcm) {
            e.samples.push_back(static_cast<float>(s) / 32768.0f);
        }
        out.files.push_back(std::move(e));
    }
    std::filesystem::remove_all(folder);
    return out;
}

// One export for all the tests: the game is started once.
class ExportedSounds : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(exported.failure.empty()) << exported.failure; }

    static const Export& Once() {
        static const Export e = RunTheExport();
        return e;
    }
    const Export& exported = Once();
    const GameSounds& sounds = exported.sounds;
    const std::vector<Exported>& files = exported.files;
};

float Mean(const std::vector<float>& s) {
    double sum = 0.0;
    for (const float x : s) {
        sum += x;
    }
    return static_cast<float>(sum / static_cast<double>(std::max<size_t>(1, s.size())));
}

// The share of the energy below about 100 Hz (a 12 dB per octave low-pass).
float ShareBelow100Hz(const std::vector<float>& s, int rate) {
    const float a = 1.0f - std::exp(-6.2831853f * 100.0f / static_cast<float>(rate));
    float y1 = 0.0f;
    float y2 = 0.0f;
    double low = 0.0;
    double all = 0.0;
    for (const float x : s) {
        y1 += a * (x - y1);
        y2 += a * (y1 - y2);
        low += static_cast<double>(y2) * y2;
        all += static_cast<double>(x) * x;
    }
    return static_cast<float>(low / all);
}

TEST_F(ExportedSounds, EveryClipIsWrittenExactlyAsTheMixerPlaysIt) {
    const std::vector<GameSounds::ClipRef> all = sounds.All();
    ASSERT_EQ(files.size(), all.size());
    EXPECT_EQ(all.size(), 22u);
    for (size_t i = 0; i < all.size(); ++i) {
        const Exported& e = files[i];
        EXPECT_EQ(e.rate, all[i]->sampleRate) << e.clip;
        EXPECT_EQ(e.pcm, ToPcm16(all[i]->samples)) << e.clip;
    }
}

// Levels, DC and the edges, measured from the 16-bit files.
TEST_F(ExportedSounds, EffectsAreFreeOfDcBelowFullScaleAndWithinEightDecibelsOfEachOther) {
    float loudest = -200.0f;
    float quietest = 0.0f;
    for (const Exported& e : files) {
        SCOPED_TRACE(e.clip);
        EXPECT_LE(std::fabs(Mean(e.samples)), 0.01f) << "DC";
        const auto [low, high] = std::minmax_element(e.pcm.begin(), e.pcm.end());
        EXPECT_LT(std::max(-static_cast<int>(*low), static_cast<int>(*high)), 32000)
            << "no headroom";
        if (e.music) {
            continue;
        }
        EXPECT_LE(std::fabs(e.samples.front()), 0.002f) << "clicks as it starts";
        EXPECT_LE(std::fabs(e.samples.back()), 0.002f) << "clicks as it ends";
        loudest = std::max(loudest, RmsDb(e.samples));
        quietest = std::min(quietest, RmsDb(e.samples));
    }
    EXPECT_LE(loudest - quietest, 8.0f) << "from " << quietest << " to " << loudest << " dB RMS";
    EXPECT_GT(quietest, -24.0f);
}

// The share of a steady tone's energy that lies off its harmonics (aliasing folded back from
// above half the sample rate), in decibels; a Hann-windowed spectrum of the stretch.
float OffHarmonicDb(std::span<const float> tone, int rate, double hz) {
    const size_t n = tone.size();
    const double pi = 3.14159265358979;
    double on = 0.0;
    double off = 0.0;
    for (size_t k = 1; k < n / 2; ++k) {
        double re = 0.0;
        double im = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double w =
                tone[i] *
                (0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(i) / static_cast<double>(n)));
            const double a = 2.0 * pi * static_cast<double>(k * i % n) / static_cast<double>(n);
            re += w * std::cos(a);
            im -= w * std::sin(a);
        }
        const double f = static_cast<double>(k) * rate / static_cast<double>(n);
        const double harmonic = std::max(1.0, std::round(f / hz));
        const bool near = std::fabs(f - harmonic * hz) < 3.0 * rate / static_cast<double>(n);
        (near ? on : off) += re * re + im * im;
    }
    return static_cast<float>(10.0 * std::log10(off / (on + off)));
}

// The alarm's first tone is an 880 Hz square wave: a naive one folds a tenth of its energy
// back as off-key hiss.
TEST_F(ExportedSounds, SquareWavesCarryOnlyTheirHarmonics) {
    const auto it = std::find_if(files.begin(), files.end(),
                                 [](const Exported& e) { return e.clip == "Fugitive"; });
    ASSERT_NE(it, files.end());
    const std::span<const float> tone(it->samples.data() + it->rate / 100, it->rate / 10);
    EXPECT_LT(OffHarmonicDb(tone, it->rate, 880.0), -38.0f);
}

TEST_F(ExportedSounds, TheExplosionHasItsBodyAboveTheDeepBass) {
    const auto it = std::find_if(files.begin(), files.end(),
                                 [](const Exported& e) { return e.clip == "Rocket Explosion"; });
    ASSERT_NE(it, files.end());
    EXPECT_LT(ShareBelow100Hz(it->samples, it->rate), 0.3f) << "small speakers would lose it";
}

// A track loops on its own in the menu: its end runs into its start with neither a step
// nor a hole.
TEST_F(ExportedSounds, MusicTracksJoinTheirEndToTheirStart) {
    int tracks = 0;
    for (const Exported& e : files) {
        if (!e.music) {
            continue;
        }
        SCOPED_TRACE(e.clip);
        ++tracks;
        EXPECT_LE(std::fabs(e.samples.back() - e.samples.front()), 0.02f) << "a step";
        const size_t edge = static_cast<size_t>(e.rate / 40);
        std::vector<float> join(e.samples.end() - static_cast<std::ptrdiff_t>(edge),
                                e.samples.end());
        join.insert(join.end(), e.samples.begin(),
                    e.samples.begin() + static_cast<std::ptrdiff_t>(edge));
        EXPECT_GT(RmsDb(join), RmsDb(e.samples) - 10.0f) << "a hole";
    }
    EXPECT_EQ(tracks, 3);
}

}  // namespace
}  // namespace dg
