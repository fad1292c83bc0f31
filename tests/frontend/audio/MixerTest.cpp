/*
 * Renders mixer output into plain sample buffers and judges it by measurement: peak, largest step
 * between neighbouring samples, RMS level and loudness. Most inputs are sines of known pitch and
 * amplitude, so the bounds can be worked out by hand. A mixer's channels are set before anything
 * plays on them, and its state carries over from one render to the next, so successive buffers
 * join into one signal. The last test goes the whole way instead, from sliders and game events
 * through the audio manager to the mixing backend.
 */
#include "frontend/audio/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "frontend/audio/Loudness.h"
#include "frontend/audio/MixingAudioBackend.h"
#include "frontend/audio/Synth.h"
#include "persistence/PreferenceKeys.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/World.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "ui/audio/AudioManager.h"

namespace dg {
namespace {

constexpr int kRate = 22050;
constexpr float kTwoPi = 6.28318530718f;

// Starts at phase zero. A clip that is to loop without a step needs a whole number of cycles: 330
// Hz over 1.1 s makes 363.
std::shared_ptr<const AudioClip> Sine(const std::string& name, float hz, float seconds,
                                      float amplitude = 0.5f) {
    std::vector<float> s(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] = amplitude * std::sin(kTwoPi * hz * static_cast<float>(i) / kRate);
    }
    return AudioClip::Create(name, kRate, std::move(s));
}

// Moves the mixer on by the time rendered, so the next call continues where this one ended.
std::vector<float> Render(Mixer& mixer, float seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate));
    mixer.Render(out);
    return out;
}

// A click shows up as a jump between neighbours. A smooth sine moves by at most about amplitude *
// 2 pi * hz / rate: 0.8 at 440 Hz gives 0.100.
float LargestStep(const std::vector<float>& s) {
    float step = 0.0f;
    for (size_t i = 1; i < s.size(); ++i) {
        step = std::max(step, std::fabs(s[i] - s[i - 1]));
    }
    return step;
}

float Peak(const std::vector<float>& s) {
    float peak = 0.0f;
    for (const float x : s) {
        peak = std::max(peak, std::fabs(x));
    }
    return peak;
}

TEST(Mixer, TheLimiterHoldsEveryPeakBelowItsCeilingAndLeavesQuietSoundAlone) {
    PeakLimiter limiter(kRate, Mixer::kCeiling);
    // A fixed seed makes the noise the same on each run; the unsigned arithmetic below wraps by
    // design.
    uint32_t state = 1;
    std::vector<float> in;
    for (int i = 0; i < kRate; ++i) {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly. Divided by 2^23 they lie in 0 to just under 2, so
        // the noise runs from -1 to just under 1.
        const float noise = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
        // Bursts up to 12 dB over full scale, single-sample spikes included.
        const float level = (i / 2000) % 2 == 0 ? 4.0f : 0.2f;
        // 997 shares no factor with the 2000-sample stretches, so the spikes land at shifting
        // places in loud and quiet ones alike. The first sample is a spike too, which meets the
        // limiter with no history.
        in.push_back(i % 997 == 0 ? 8.0f : noise * level);
    }
    float peak = 0.0f;
    for (const float x : in) {
        peak = std::max(peak, std::fabs(limiter.Process(x)));
    }
    EXPECT_LE(peak, Mixer::kCeiling);
    // Bringing 8.0 down to a ceiling of 1.0 already takes a gain of 0.125, so the spikes must have
    // pushed it under 0.2.
    EXPECT_LT(limiter.TakeMinimumGain(), 0.2f);

    // A new limiter, so no gain reduction is left over from the noise.
    PeakLimiter quiet(kRate, Mixer::kCeiling);
    std::vector<float> out;
    const auto tone = Sine("Quiet", 440.0f, 0.1f, 0.5f);
    for (const float x : tone->samples) {
        out.push_back(quiet.Process(x));
    }
    // The output is the input delayed by latency() samples. The first latency() outputs have no
    // input to compare with and are skipped.
    for (size_t i = quiet.latency(); i < out.size(); ++i) {
        ASSERT_FLOAT_EQ(out[i], tone->samples[i - quiet.latency()]) << i;
    }
    EXPECT_FLOAT_EQ(quiet.TakeMinimumGain(), 1.0f);
}

TEST(Mixer, ManyLoudVoicesAtOnceNeverPassTheCeiling) {
    Mixer mixer(kRate);
    mixer.Set(1, MixerChannel{AudioBus::Effects, 1.0f});
    mixer.Set(2, MixerChannel{AudioBus::Music, 1.0f, 1.0f, true});
    mixer.Play(2, *Sine("Track", 110.0f, 2.0f, 0.89f));
    const auto shot = Sine("Shot", 220.0f, 0.3f, 0.89f);
    // Twenty equal shots begin on the same sample and add up in phase, to about 17.8 at full gain.
    // The check for more than 10 before the limiter proves that it had real work to do.
    for (int i = 0; i < 20; ++i) {
        mixer.PlayOneShot(1, *shot, 1.0f);
    }
    const auto out = Render(mixer, 0.5f);
    EXPECT_LE(Peak(out), Mixer::kCeiling);
    const Mixer::Meter meter = mixer.TakeMeter();
    EXPECT_GT(meter.peakBeforeLimiter, 10.0f) << "twenty shots in phase";
    EXPECT_LE(meter.peakOut, Mixer::kCeiling);
}

TEST(Mixer, AMusicTrackChangeCrossFadesAtEvenLoudness) {
    Mixer mixer(kRate);
    mixer.Set(7, MixerChannel{AudioBus::Music, 1.0f, 1.0f, true});
    const auto a = Sine("A", 220.0f, 1.3f);
    const auto b = Sine("B", 330.0f, 1.1f);
    mixer.Play(7, *a);
    const auto before = Render(mixer, 0.5f);
    mixer.Play(7, *b);
    // Rendered for exactly the length of the fade, so that the next buffer begins when the old
    // track should be gone.
    const auto during = Render(mixer, Mixer::kCrossFadeSeconds);
    const auto after = Render(mixer, 0.5f);

    // Both tracks sound at once for a while, but nothing jumps.
    const float bothAtFull = 0.5f * kTwoPi * (220.0f + 330.0f) / kRate;
    // The bound is about 0.078 per sample, the steepest the two sines can be together at full
    // level. Cutting track A off at its crest would jump by 0.5.
    EXPECT_LE(LargestStep(during), bothAtFull) << "no cut at the change";
    const float level = RmsDb(before);
    // A window of 0.1 s holds 22 cycles of A and 33 of B, so partial cycles don't disturb the RMS.
    // Fading with straight-line gains would halve the power midway, a dip of 3 dB that the 1 dB
    // tolerance rejects.
    for (size_t at = 0; at + kRate / 10 <= during.size(); at += kRate / 10) {
        const std::span<const float> window(during.data() + at, kRate / 10);
        EXPECT_NEAR(RmsDb(window), level, 1.0f) << "at " << at;
    }
    // Only the new track is left: a 330 Hz sine, phase-continuous across its loop.
    EXPECT_NEAR(RmsDb(after), level, 0.2f);
    // The faded track must also have given up its voice, not merely gone silent.
    const auto voices = mixer.Voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, "B");
    EXPECT_TRUE(voices[0].playing);
}

TEST(Mixer, StopsStealsAndReplacedClipsRampInsteadOfClicking) {
    const auto loud = Sine("Loud", 440.0f, 2.0f, 0.8f);
    const float ordinary = 0.8f * kTwoPi * 440.0f / kRate * 1.05f;
    struct Case {
        const char* what;
        std::function<void(Mixer&)> act;
    };
    const std::vector<Case> cases = {
        {"stop", [&](Mixer& m) { m.Stop(1); }},
        {"replace", [&](Mixer& m) { m.Play(1, *Sine("Other", 660.0f, 1.0f, 0.8f)); }},
        {"steal",
         [&](Mixer& m) {
             // These fill the whole one-shot allowance, so together with the loud shot there is
             // one too many and the oldest, the loud one, has to go. The clips hold zeros, so any
             // step heard comes from the loud voice.
             for (size_t i = 0; i < Mixer::kMaxOneShots; ++i) {
                 m.PlayOneShot(2, *AudioClip::Create("Silent", kRate, std::vector<float>(99)),
                               1.0f);
             }
         }},
    };
    for (const Case& c : cases) {
        Mixer mixer(kRate);
        mixer.Set(1, MixerChannel{});
        mixer.Set(2, MixerChannel{});
        // The allowance is for one-shots, so the voice to be stolen has to be one itself.
        if (std::string(c.what) == "steal") {
            mixer.PlayOneShot(1, *loud, 1.0f);
        } else {
            mixer.Play(1, *loud);
        }
        // The odd length ends away from a zero crossing: the last sample is near -0.193 at full
        // volume. A bare cut would step by that much, above the limit of about 0.179.
        auto out = Render(mixer, 0.1013f);
        c.act(mixer);
        const auto rest = Render(mixer, 0.05f);
        // Joined to what came before, so that the step across the action itself is measured.
        out.insert(out.end(), rest.begin(), rest.end());
        EXPECT_LE(LargestStep(out), ordinary * 1.7f) << c.what;
    }
}

TEST(Mixer, PitchPlaysAClipSlowerAndLower) {
    Mixer mixer(kRate);
    mixer.Set(1, MixerChannel{AudioBus::Effects, 1.0f, 0.5f});
    mixer.PlayOneShot(1, *Sine("Shot", 400.0f, 0.1f), 1.0f);
    // At half pitch the 0.1 s clip lasts 0.2 s, so its voice must exist at 0.19 s and be gone at
    // 0.21 s.
    Render(mixer, 0.19f);
    EXPECT_EQ(mixer.Voices().size(), 1u) << "still sounding at twice its length less a bit";
    Render(mixer, 0.02f);
    EXPECT_TRUE(mixer.Voices().empty());
}

// At the settings of a fresh installation, steady fire stands clearly over every track.
TEST(Mixer, AtTheDefaultVolumesSteadyFireIsHeardOverTheMusic) {
    const GameSounds sounds = SynthesiseGameSounds();
    const float gunGain = AudioManager::SliderGain(PreferenceKeys::GunVolumeDefault);
    const float musicGain = AudioManager::SliderGain(PreferenceKeys::MusicVolumeDefault);
    // 400 rounds a minute, the starting gun, at its pitch.
    Mixer gun(kRate);
    gun.Set(1, MixerChannel{AudioBus::Effects, gunGain, 400.0f / 1000.0f + 0.05f});
    std::vector<float> fire;
    for (int shot = 0; shot < 20; ++shot) {
        gun.PlayOneShot(1, *sounds.gunShot, 1.0f);
        // 400 rounds a minute are 0.15 s apart. Whatever is left of a shot by then sounds on under
        // the next one.
        const auto block = Render(gun, 0.15f);
        fire.insert(fire.end(), block.begin(), block.end());
    }
    const float fireLoudness = KWeightedLoudness(fire, kRate);
    for (const auto& track : sounds.music) {
        Mixer music(kRate);
        music.Set(2, MixerChannel{AudioBus::Music, musicGain, 1.0f, true});
        music.Play(2, *track);
        const auto heard = Render(music, track->length());
        EXPECT_GE(fireLoudness, KWeightedLoudness(heard, kRate) + 6.0f) << track->name;
    }
}

// What a player hears, from the slider through the audio manager and the mixer: a slider
// moved and put back sounds exactly as before, and a move is heard in even decibels.
TEST(Mixer, ASliderPutBackIsHeardAtItsFormerLevel) {
    World world;
    world.prefs.SetFloat(PreferenceKeys::SfxVolume, 0.8f);
    world.prefs.SetFloat(PreferenceKeys::GunVolume, 0.6f);
    MixingAudioBackend& backend =
        world.Subsystem<AudioSystem>().UseBackend<MixingAudioBackend>(kRate);
    world.CreateObject("Game Manager").AddComponent<GameManager>().gameData.gunPitchRate = 1.0f;
    GameObject& object = world.CreateObject("Audio Manager");
    // Kept inactive until its clips, sliders and toggle are in place, so that it doesn't start up
    // without them.
    object.SetActive(false);
    AudioManager& audio = object.AddComponent<AudioManager>();
    GameSounds sounds;
    sounds.gunShot = Sine("Gun", 300.0f, 0.2f);
    sounds.goldEarn = Sine("Gold", 700.0f, 0.2f);
    // The lists get one clip each so that none is empty; the test itself plays just the gun and
    // the gold.
    sounds.powerups = sounds.smallDeaths = sounds.bigDeaths = {sounds.goldEarn};
    sounds.AssignTo(audio);
    Slider* gun = &world.CreateObject("Gun Volume").AddComponent<Slider>();
    Slider* sfx = &world.CreateObject("Sfx Volume").AddComponent<Slider>();
    audio.gunVolumeSlider = gun;
    audio.sfxVolumeSlider = sfx;
    audio.musicVolumeSlider = &world.CreateObject("Music Volume").AddComponent<Slider>();
    audio.gyroToggle = &world.CreateObject("Gyro").AddComponent<Toggle>();
    object.SetActive(true);
    world.Step(0.0f);

    GameEventManager& hub = GameEventManager::Of(world);
    const auto heard = [&](const std::function<void()>& play) {
        play();
        // A quarter of a second outlasts the 0.2 s clips, so one sound has ended before the next
        // is measured, and each level is taken over the same length.
        std::vector<float> out(kRate / 4);
        backend.Render(out);
        return RmsDb(out);
    };
    const auto effect = [&] { return heard([&] { hub.OnPlaySound.Raise("GoldEarn"); }); };
    const auto shot = [&] { return heard([&] { hub.OnPlayFireSound.Raise(); }); };
    const float effectBefore = effect();
    const float shotBefore = shot();
    // Both sliders move down by 0.5. A drop of 20 dB means a tenth of the gain.
    sfx->SetValue(0.3f);
    gun->SetValue(0.1f);
    EXPECT_NEAR(effect(), effectBefore - 20.0f, 0.1f) << "half a slider is 20 dB";
    EXPECT_NEAR(shot(), shotBefore - 20.0f, 0.1f);
    sfx->SetValue(0.8f);
    gun->SetValue(0.6f);
    EXPECT_NEAR(effect(), effectBefore, 0.01f) << "never the gain squared";
    EXPECT_NEAR(shot(), shotBefore, 0.01f);
}

}  // namespace
}  // namespace dg
