#include "frontend/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace dg {
namespace {

float Peak(const AudioClip& clip) {
    float peak = 0.0f;
    for (const float s : clip.samples) {
        peak = std::max(peak, std::fabs(s));
    }
    return peak;
}

void ExpectClean(const AudioClip& clip, float minSeconds, float maxSeconds) {
    SCOPED_TRACE(clip.name);
    EXPECT_GE(clip.length(), minSeconds);
    EXPECT_LE(clip.length(), maxSeconds);
    EXPECT_LE(Peak(clip), 0.9f) << "no headroom";
    double sum = 0.0;
    for (const float s : clip.samples) {
        sum += static_cast<double>(s) * s;
    }
    const double rmsDb = 10.0 * std::log10(sum / static_cast<double>(clip.samples.size()));
    EXPECT_GT(rmsDb, -24.0) << "too quiet to hear";
    for (const float s : clip.samples) {
        ASSERT_TRUE(std::isfinite(s));
    }
    // Starting and stopping at silence: no click when a voice begins or is cut.
    EXPECT_LT(std::fabs(clip.samples.front()), 0.01f);
    EXPECT_LT(std::fabs(clip.samples.back()), 0.01f);
}

TEST(Synth, EverySoundIdHasCleanClipsOfSensibleLength) {
    const GameSounds sounds = SynthesiseGameSounds();
    std::set<std::string> names;
    for (const std::string& id : synth::SoundIds()) {
        SCOPED_TRACE(id);
        const auto clips = sounds.ForSoundId(id);
        ASSERT_FALSE(clips.empty());
        for (const auto& clip : clips) {
            ASSERT_TRUE(clip);
            ExpectClean(*clip, 0.02f, 3.0f);
            names.insert(clip->name);
        }
    }
    EXPECT_TRUE(sounds.ForSoundId("menuclick").empty());
    EXPECT_GE(sounds.powerups.size(), 2u);

    ASSERT_TRUE(sounds.gunShot);
    // Fired up to ten times a second: it must be short.
    ExpectClean(*sounds.gunShot, 0.03f, 0.25f);
    ASSERT_GE(sounds.smallDeaths.size(), 2u);
    ASSERT_GE(sounds.bigDeaths.size(), 2u);
    for (const auto& roar : sounds.smallDeaths) {
        ExpectClean(*roar, 0.2f, 1.0f);
        names.insert(roar->name);
    }
    for (const auto& roar : sounds.bigDeaths) {
        ExpectClean(*roar, 0.6f, 2.5f);
        // Big dinosaurs roar longer than small ones.
        EXPECT_GT(roar->length(), sounds.smallDeaths.front()->length());
        names.insert(roar->name);
    }
    // Every clip is a sound of its own, not one tone reused under many names.
    EXPECT_EQ(names.size(), 11u + sounds.powerups.size() - 1 + sounds.smallDeaths.size() +
                                sounds.bigDeaths.size());
}

TEST(Synth, MusicTracksLoopWithoutAClick) {
    const auto tracks = ComposeMusic();
    ASSERT_GE(tracks.size(), 3u);
    std::set<std::string> names;
    for (const auto& track : tracks) {
        ExpectClean(*track, 8.0f, 60.0f);
        names.insert(track->name);
        // The step across the loop point is no bigger than an ordinary step inside it.
        const float wrap = std::fabs(track->samples.front() - track->samples.back());
        EXPECT_LT(wrap, 0.02f) << track->name;
    }
    EXPECT_EQ(names.size(), tracks.size());
}

TEST(Synth, TheSameSoundsOnEveryRun) {
    const auto a = ComposeMusic(8000);
    const auto b = ComposeMusic(8000);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->sampleRate, 8000);
        EXPECT_EQ(a[i]->samples, b[i]->samples);
    }
}

}  // namespace
}  // namespace dg
