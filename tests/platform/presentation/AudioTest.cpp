/*
 * Checks what audio sources report to their backend and how their playback state follows world
 * steps. The fixture puts a recording backend into the world's audio system, so a test drives a
 * source, steps the world where time matters, and then reads back the recorded requests by kind.
 * Requests are matched to their source through its id.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/engine/World.h"

namespace dg {
namespace {

using Kind = AudioRequest::Kind;

// Builds a silent clip whose length follows from its sample count: 0.25 s at 1000 samples per
// second gives 250 zeros, and 250 / 1000 is 0.25 again.
std::shared_ptr<const AudioClip> Clip(const char* name, float seconds) {
    const int rate = 1000;
    return AudioClip::Create(name, rate,
                             std::vector<float>(static_cast<size_t>(seconds * rate), 0.0f));
}

class AudioTest : public ::testing::Test {
  protected:
    World world;
    // Must stay below world, because members are initialised in declaration order and this
    // initialiser calls into world.
    RecordingAudioBackend& backend =
        world.Subsystem<AudioSystem>().UseBackend<RecordingAudioBackend>();
};

TEST(AudioClip, LengthComesFromSamplesAndRate) {
    EXPECT_FLOAT_EQ(Clip("Shot", 0.25f)->length(), 0.25f);
    // A zero rate must give length 0 rather than a division by zero.
    EXPECT_EQ(AudioClip::Create("Broken", 0, {0.0f, 0.0f})->length(), 0.0f);
}

TEST_F(AudioTest, OneShotsAreRecordedWithTheHeardVolume) {
    auto& sfx = world.CreateObject("Audio").AddComponent<AudioSource>();
    sfx.SetVolume(0.5f);
    sfx.SetPitch(0.45f);
    sfx.PlayOneShot(Clip("GoldEarn", 1.0f), 0.5f);
    sfx.PlayOneShot(Clip("AmmoEarn", 1.0f), 0.5f);

    const auto shots = backend.Of(Kind::OneShot);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].clip, "GoldEarn");
    EXPECT_EQ(shots[1].clip, "AmmoEarn");
    EXPECT_EQ(shots[0].source, sfx.id());
    EXPECT_EQ(shots[0].volumeScale, 0.5f);
    // Source volume 0.5 times shot scale 0.5 gives 0.25, while volumeScale holds the shot's own
    // factor alone.
    EXPECT_FLOAT_EQ(shots[0].heardVolume(), 0.25f);
    EXPECT_FLOAT_EQ(shots[0].pitch, 0.45f);
    EXPECT_FALSE(sfx.isPlaying()) << "one-shots leave the source's own clip alone";
    EXPECT_EQ(backend.Of(Kind::Changed).size(), 2u) << "volume and pitch were mirrored";
}

TEST_F(AudioTest, ClipStopsAfterItsLengthOfRealTimeEvenWhilePaused) {
    auto& music = world.CreateObject("Music").AddComponent<AudioSource>();
    music.clip = Clip("Track1", 1.0f);
    music.Play();
    ASSERT_EQ(backend.Of(Kind::Play).size(), 1u);
    EXPECT_EQ(backend.Of(Kind::Play)[0].clip, "Track1");
    EXPECT_TRUE(music.isPlaying());

    world.time.timeScale = 0.0f;
    for (int i = 0; i < 9; ++i) {
        world.Step(0.1f);
    }
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NEAR(music.time(), 0.9f, 1e-4f);
    world.Step(0.1f);
    // The eleventh step takes the total to about 1.1 s, so the end does not hinge on how ten
    // additions of 0.1 round.
    world.Step(0.1f);
    EXPECT_FALSE(music.isPlaying());

    // A looping clip keeps going; faster pitch runs through it sooner.
    music.SetLoop(true);
    music.SetPitch(2.0f);
    music.Play();
    for (int i = 0; i < 6; ++i) {
        world.Step(0.1f);
    }
    EXPECT_TRUE(music.isPlaying());
    // Six steps of 0.1 s at pitch 2 cover 1.2 s of clip, which wraps past the 1 s length to 0.2.
    EXPECT_NEAR(music.time(), 0.2f, 1e-4f);
    EXPECT_TRUE(backend.Of(Kind::Play).back().loop);
}

TEST_F(AudioTest, DisabledSourcesRefuseAndDestroyedOnesAreReleased) {
    auto cap = world.log.Capture();
    GameObject& object = world.CreateObject("Gun");
    auto& gun = object.AddComponent<AudioSource>();
    gun.clip = Clip("GunShot", 0.2f);
    gun.Play();
    object.SetActive(false);
    EXPECT_FALSE(gun.isPlaying());
    EXPECT_EQ(backend.Of(Kind::Stop).size(), 1u);

    gun.Play();
    gun.PlayOneShot(gun.clip);
    // The single Play is the one made before deactivation; the refused call recorded nothing.
    EXPECT_EQ(backend.Of(Kind::Play).size(), 1u);
    EXPECT_TRUE(backend.Of(Kind::OneShot).empty());
    EXPECT_TRUE(cap->Contains(LogLevel::Warning, "Play was called on a disabled audio source."));

    object.SetActive(true);
    gun.PlayOneShot(nullptr);
    EXPECT_TRUE(cap->Contains(LogLevel::Warning, "PlayOneShot was called with a null AudioClip."));

    // The id is copied first because gun must not be read once its object is destroyed.
    const uint64_t id = gun.id();
    world.Destroy(object);
    world.Step(0.02f);
    ASSERT_EQ(backend.Of(Kind::Release).size(), 1u);
    EXPECT_EQ(backend.Of(Kind::Release)[0].source, id);
}

}  // namespace
}  // namespace dg
