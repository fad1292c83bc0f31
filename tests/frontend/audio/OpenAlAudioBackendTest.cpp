/*
 * Plays clips through an OpenAL device and checks the backend's own list of voices, not the sound
 * that comes out. Requests go to audio sources in a small world, either directly or from game
 * events by way of the audio manager. The list is a snapshot, so the tests fetch it again after a
 * change. Because the device plays in real time, the clips are made long enough to be still
 * sounding when they are checked.
 */
#include "frontend/audio/OpenAlAudioBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "frontend/audio/Synth.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/World.h"
#include "ui/audio/AudioManager.h"

namespace dg {
namespace {

using Voice = OpenAlAudioBackend::Voice;

// A square wave with a period of 16 samples, which is 500 Hz at this rate.
std::shared_ptr<const AudioClip> Beep(const std::string& name, float seconds = 2.0f) {
    constexpr int kRate = 8000;
    std::vector<float> samples(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = (i / 8) % 2 == 0 ? 0.25f : -0.25f;
    }
    return AudioClip::Create(name, kRate, std::move(samples));
}

// Keeps the backend's order, which the tests rely on: the oldest one-shot comes first.
std::vector<Voice> OneShotsOf(const OpenAlAudioBackend& backend, uint64_t source) {
    std::vector<Voice> out;
    for (const Voice& v : backend.Voices()) {
        if (v.source == source && v.oneShot) {
            out.push_back(v);
        }
    }
    return out;
}

// A world heard through OpenAL (the null driver in CI); skipped where no device opens.
class OpenAlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so the bodies need no check of their
        // own.
        if (!backend.available()) {
            GTEST_SKIP() << "no OpenAL device";
        }
    }

    // Declared before the backend, whose reference is initialised from it.
    World world;
    OpenAlAudioBackend& backend = InstallOpenAlAudio(world);
};

TEST_F(OpenAlTest, OneShotsOverlapAndFollowTheirChannel) {
    AudioSource& source = world.CreateObject("Sfx").AddComponent<AudioSource>();
    const auto a = Beep("A");
    const auto b = Beep("B");
    source.PlayOneShot(a, 0.5f);
    source.PlayOneShot(b, 0.25f);
    source.PlayOneShot(a, 1.0f);

    // Three voices, though clip A was asked for twice: playing a clip again doesn't cut off its
    // earlier voice.
    auto shots = OneShotsOf(backend, source.id());
    ASSERT_EQ(shots.size(), 3u);
    for (const Voice& v : shots) {
        EXPECT_TRUE(v.playing) << v.clip;
    }
    EXPECT_FLOAT_EQ(shots[0].gain, 0.5f);
    EXPECT_FLOAT_EQ(shots[1].gain, 0.25f);

    // Volume, pitch and mute of the channel reach the one-shots already playing.
    source.SetVolume(0.5f);
    source.SetPitch(1.5f);
    shots = OneShotsOf(backend, source.id());
    // The gain is the one-shot's own scale times the channel's volume: the second shot gives 0.25
    // * 0.5 = 0.125.
    EXPECT_FLOAT_EQ(shots[0].gain, 0.25f);
    EXPECT_FLOAT_EQ(shots[1].gain, 0.125f);
    EXPECT_FLOAT_EQ(shots[2].gain, 0.5f);
    EXPECT_FLOAT_EQ(shots[2].pitch, 1.5f);
    source.SetMute(true);
    // Muting takes the gain to zero but doesn't remove the voices; Stop below does.
    for (const Voice& v : OneShotsOf(backend, source.id())) {
        EXPECT_FLOAT_EQ(v.gain, 0.0f);
    }

    source.Stop();
    EXPECT_TRUE(OneShotsOf(backend, source.id()).empty());
}

TEST_F(OpenAlTest, ASourceClipLoopsAndIsFreedWithItsObject) {
    GameObject& object = world.CreateObject("Music");
    AudioSource& source = object.AddComponent<AudioSource>();
    source.clip = Beep("Track");
    source.SetLoop(true);
    source.SetVolume(0.2f);
    source.Play();
    // Read while the source still exists, for the check after its object is destroyed.
    const uint64_t id = source.id();

    auto voices = backend.Voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, "Track");
    EXPECT_TRUE(voices[0].looping);
    EXPECT_TRUE(voices[0].playing);
    EXPECT_FLOAT_EQ(voices[0].gain, 0.2f);

    source.Stop();
    // Unlike a one-shot, the source's own clip stays in the list after Stop, marked as not
    // playing.
    EXPECT_FALSE(backend.Voices()[0].playing);

    world.Destroy(object);
    // Runs a frame of zero length, after which the destroyed source must have no voice left.
    world.Step(0.0f);
    for (const Voice& v : backend.Voices()) {
        EXPECT_NE(v.source, id);
    }
}

TEST_F(OpenAlTest, TooManyOneShotsMakeRoomByDroppingTheOldest) {
    AudioSource& source = world.CreateObject("Sfx").AddComponent<AudioSource>();
    const auto clip = Beep("Long", 5.0f);
    // The gain numbers the requests: 0.01 for the first, 0.02 for the second and so on. With five
    // too many, 0.01 to 0.05 are dropped and the oldest left has 0.06. The 5 s clip keeps any of
    // them from ending on its own meanwhile.
    for (size_t i = 0; i < OpenAlAudioBackend::kMaxOneShots + 5; ++i) {
        source.PlayOneShot(clip, 0.01f * static_cast<float>(i + 1));
    }
    const auto shots = OneShotsOf(backend, source.id());
    ASSERT_EQ(shots.size(), OpenAlAudioBackend::kMaxOneShots);
    EXPECT_FLOAT_EQ(shots.front().gain, 0.06f);
}

// The game's own audio manager with the synthesised clips, heard through OpenAL.
TEST_F(OpenAlTest, TheGameIsHeardAtItsSettingsLevels) {
    GameManager& gm = world.CreateObject("Game Manager").AddComponent<GameManager>();
    gm.gameData.gunPitchRate = 0.45f;
    GameObject& settings = world.CreateObject("Settings");
    auto slider = [&](const char* name) {
        return &world.CreateObject(name, &settings).AddComponent<Slider>();
    };
    GameObject& object = world.CreateObject("Audio Manager");
    // Inactive while its fields are filled, so that it starts up with clips and sliders in place.
    object.SetActive(false);
    AudioManager& audio = object.AddComponent<AudioManager>();
    GameSounds sounds;
    sounds.music = {Beep("Track 1"), Beep("Track 2")};
    sounds.gunShot = Beep("Gun", 0.5f);
    sounds.goldEarn = Beep("Gold");
    sounds.powerups = {Beep("Powerup")};
    sounds.smallDeaths = {Beep("Small")};
    sounds.bigDeaths = {Beep("Big")};
    sounds.AssignTo(audio);
    audio.gunVolumeSlider = slider("Gun Volume");
    audio.sfxVolumeSlider = slider("Sfx Volume");
    audio.musicVolumeSlider = slider("Music Volume");
    audio.gyroToggle = &world.CreateObject("Gyro", &settings).AddComponent<Toggle>();
    object.SetActive(true);
    world.Step(0.0f);

    // Gives a source's looping clip and its one-shots alike, whereas OneShotsOf leaves the former
    // out.
    const auto channel = [&](const Ref<AudioSource>& s) {
        std::vector<Voice> out;
        for (const Voice& v : backend.Voices()) {
            if (v.source == s->id()) {
                out.push_back(v);
            }
        }
        return out;
    };
    // The test sets no volumes beforehand, so 0.8 here, and 0.9 for the gun and 0.8 for effects
    // below, are the positions the game starts with.
    const float musicGain = AudioManager::SliderGain(0.8f);
    const auto music = channel(audio.musicSource);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].clip, "Track 1");
    EXPECT_FLOAT_EQ(music[0].gain, musicGain);
    EXPECT_TRUE(music[0].looping);

    GameEventManager& hub = GameEventManager::Of(world);
    hub.OnPlayFireSound.Raise();
    auto gun = channel(audio.gunSource);
    ASSERT_EQ(gun.size(), 1u);
    EXPECT_FLOAT_EQ(gun[0].gain, AudioManager::SliderGain(0.9f));
    // The pitch comes from gunPitchRate in the game data set above.
    EXPECT_FLOAT_EQ(gun[0].pitch, 0.45f);

    hub.OnPlaySound.Raise("GoldEarn");
    ASSERT_EQ(channel(audio.sfxSource).size(), 1u);
    EXPECT_FLOAT_EQ(channel(audio.sfxSource)[0].gain, AudioManager::SliderGain(0.8f));

    // A slider move reaches what is already sounding, and is heard once, not squared.
    audio.UpdateSFXVolume(0.5f);
    hub.OnPlaySound.Raise("GoldEarn");
    // The first voice began before the move and the second after it. Equal gains show that the
    // move reached the one and was not applied twice to the other.
    const auto sfx = channel(audio.sfxSource);
    ASSERT_EQ(sfx.size(), 2u);
    EXPECT_FLOAT_EQ(sfx[0].gain, AudioManager::SliderGain(0.5f));
    EXPECT_FLOAT_EQ(sfx[1].gain, AudioManager::SliderGain(0.5f));

    audio.UpdateMusicVolume(0.7f);
    // The track that is already playing takes the new gain without being started again by the
    // test.
    EXPECT_FLOAT_EQ(channel(audio.musicSource)[0].gain, AudioManager::SliderGain(0.7f));
}

}  // namespace
}  // namespace dg
