/*
 * Launches an audio manager inside a small world and checks what reaches a recording backend:
 * which clip, from which source, at what volume and pitch. A test builds the scene, arranges
 * preferences, clips or time scale, and then calls Launch, because the manager reads these as it
 * starts. After that, events raised on the hub or slider moves lead to recorded requests, which
 * the test filters by kind. The recording grows until it is cleared, so tests that count requests
 * clear it just before the action they measure. Expected levels come from the manager's own slider
 * curve, and one test pins that curve to decibel figures.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "persistence/PreferenceKeys.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/engine/World.h"
#include "ui/audio/AudioManager.h"

namespace dg {
namespace {

using Kind = AudioRequest::Kind;

// Makes a silent clip in which the name and the length carry the meaning. At 100 samples a second
// the default 0.5 s gives 50 samples, and a 2 s track gives 200, which is what the playlist tests
// time against.
std::shared_ptr<const AudioClip> Clip(const std::string& name, float seconds = 0.5f) {
    constexpr int kRate = 100;
    return AudioClip::Create(name, kRate,
                             std::vector<float>(static_cast<size_t>(seconds * kRate), 0.0f));
}

// The audio object of the scene with every clip named after its field, the settings panel's
// controls and a recording mixer.
class AudioScene {
  public:
    explicit AudioScene(WorldConfig config = {},
                        std::vector<std::shared_ptr<const AudioClip>> music = {Clip("Track A")})
        : world(std::move(config)) {
        gm = &world.CreateObject("Game Manager").AddComponent<GameManager>();
        // The starting gun pitch that the first launch test expects to hear, and that the upgrade
        // test sees replaced.
        gm->gameData.gunPitchRate = 0.45f;
        GameObject& settings = world.CreateObject("Settings");
        auto slider = [&](const char* name) {
            return &world.CreateObject(name, &settings).AddComponent<Slider>();
        };
        gunSlider = slider("Gun Volume");
        sfxSlider = slider("Sfx Volume");
        musicSlider = slider("Music Volume");
        swipeSlider = slider("Swipe Sensitivity");
        gyroSlider = slider("Gyro Sensitivity");
        // The raised maximum leaves room for the gyro value of 1.5 that the sensitivity test
        // stores and expects back on the slider.
        gyroSlider->SetMaxValue(2.0f);
        toggle = &world.CreateObject("Gyro Toggle", &settings).AddComponent<Toggle>();

        GameObject& object = world.CreateObject("Audio Manager");
        // The object stays inactive while its fields are filled. Were it active, the manager could
        // start before its clips and sliders are assigned and before the test has stored its
        // preferences.
        object.SetActive(false);
        audio = &object.AddComponent<AudioManager>();
        audio->smallDeathSound = {Clip("Small 1"), Clip("Small 2")};
        audio->bigDeathSound = {Clip("Big 1"), Clip("Big 2"), Clip("Big 3")};
        audio->powerupSound = {Clip("Powerup 1"), Clip("Powerup 2"), Clip("Powerup 3")};
        audio->gameMusic = std::move(music);
        audio->gunShotClip = Clip("gunShotClip");
        audio->rocketLaunchClip = Clip("rocketLaunchClip");
        audio->rocketExplosionClip = Clip("rocketExplosionClip");
        audio->menuClickSound = Clip("menuClickSound");
        audio->levelWinSound = Clip("levelWinSound");
        audio->levelLoseSound = Clip("levelLoseSound");
        audio->goldEarnSound = Clip("goldEarnSound");
        audio->ammoEarnSound = Clip("ammoEarnSound");
        audio->rocketEarnSound = Clip("rocketEarnSound");
        audio->fugitiveSound = Clip("fugitiveSound");
        audio->outOfAmmoSound = Clip("outOfAmmoSound");
        audio->gunVolumeSlider = gunSlider;
        audio->sfxVolumeSlider = sfxSlider;
        audio->musicVolumeSlider = musicSlider;
        audio->swipingSensitivitySlider = swipeSlider;
        audio->gyroscopeSensitivitySlider = gyroSlider;
        audio->gyroToggle = toggle;
    }

    // Creation and the first frame, after the test has arranged the stored settings.
    void Launch() {
        // Activation starts the manager, and the step of zero seconds then runs one frame without
        // using up any playing time, so track timings in the tests count from here.
        audio->gameObject().SetActive(true);
        world.Step(0.0f);
    }
    GameEventManager& hub() { return GameEventManager::Of(world); }
    std::vector<AudioRequest> OneShots() const { return backend.Of(Kind::OneShot); }
    // The clip names of the effects played since the last call.
    std::vector<std::string> TakeEffects() {
        // Clearing drops the whole recording and not just the one-shots, so a test that also needs
        // the music requests must read them before calling this.
        std::vector<std::string> names;
        for (const AudioRequest& r : OneShots()) {
            names.push_back(r.clip);
        }
        backend.Clear();
        return names;
    }
    // Time passes in steps of 0.1 s unless told otherwise: 11 frames make 1.1 s, just past the end
    // of a one-second track.
    void Frames(int count, float seconds = 0.1f) {
        for (int i = 0; i < count; ++i) {
            world.Step(seconds);
        }
    }

    // Must stay declared before the backend and the log, because members are initialised in
    // declaration order and both of those are obtained from the world.
    World world;
    // Installed during member initialisation, so the recorder is in place before the constructor
    // body creates the manager and no request is missed.
    RecordingAudioBackend& backend =
        world.Subsystem<AudioSystem>().UseBackend<RecordingAudioBackend>();
    std::shared_ptr<CaptureSink> log = world.log.Capture();
    GameManager* gm = nullptr;
    AudioManager* audio = nullptr;
    Slider* gunSlider = nullptr;
    Slider* sfxSlider = nullptr;
    Slider* musicSlider = nullptr;
    Slider* swipeSlider = nullptr;
    Slider* gyroSlider = nullptr;
    Toggle* toggle = nullptr;
};

// Expected volumes go through the production curve. Comparisons made with it therefore check which
// slider value was applied, while the shape of the curve is checked by the decibel test.
float Gain(float slider) {
    return AudioManager::SliderGain(slider);
}

TEST(AudioManager, AFreshInstallationPlaysAtTheDefaultLevels) {
    AudioScene scene;
    // Starts the toggle in the opposite state, without telling its listeners, so that finding it
    // on after Launch shows that the launch itself set it from the default.
    scene.toggle->SetIsOnWithoutNotify(false);
    scene.Launch();

    EXPECT_TRUE(scene.toggle->isOn());
    EXPECT_FLOAT_EQ(scene.gunSlider->value(), 0.9f);
    EXPECT_FLOAT_EQ(scene.sfxSlider->value(), 0.8f);
    EXPECT_FLOAT_EQ(scene.musicSlider->value(), 0.8f);
    EXPECT_FLOAT_EQ(scene.swipeSlider->value(), 0.2f);
    EXPECT_FLOAT_EQ(scene.gyroSlider->value(), 1.0f);
    for (const char* key :
         {"GunVolume", "SfxVolume", "MusicVolume", "SwipeAiming", "GyroAiming", "isGyroOpen"}) {
        EXPECT_FALSE(scene.world.prefs.HasKey(key)) << key << ": positioning wrote it back";
    }

    const auto music = scene.backend.Of(Kind::Play);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].clip, "Track A");
    EXPECT_TRUE(music[0].loop);
    EXPECT_FLOAT_EQ(music[0].volume, Gain(0.8f));
    EXPECT_EQ(scene.audio->musicSource->outputBus, AudioBus::Music);
    EXPECT_EQ(scene.audio->sfxSource->outputBus, AudioBus::Effects);
    EXPECT_EQ(scene.audio->gunSource->outputBus, AudioBus::Effects);

    scene.backend.Clear();
    // The order of the two events matters below: shots[0] is the gold effect and shots[1] is the
    // gun.
    scene.hub().OnPlaySound.Raise("GoldEarn");
    scene.hub().OnPlayFireSound.Raise();
    const auto shots = scene.OneShots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_FLOAT_EQ(shots[0].heardVolume(), Gain(0.8f));
    EXPECT_FLOAT_EQ(shots[1].heardVolume(), Gain(0.9f));
    // With both at their defaults the gun slider stands at 0.9 and the music at 0.8. At 4 dB for
    // each tenth of the slider that is -4 dB against -8 dB.
    EXPECT_GT(shots[1].heardVolume(), music[0].volume) << "the gun is heard over the music";
    EXPECT_EQ(shots[1].clip, "gunShotClip");
    EXPECT_FLOAT_EQ(shots[1].pitch, 0.45f) << "the gun sounds as fast as it fires";
    EXPECT_NE(shots[0].source, shots[1].source) << "the gun has a channel of its own";
    EXPECT_FLOAT_EQ(shots[0].pitch, 1.0f);
}

// Between the listed points the curve falls 40 dB over the full slider, so the gain is 10^(2 *
// (slider - 1)). For example, 0.5 gives 10^-1 = 0.1, which is -20 dB. The lowest listed point,
// 0.05, still lies on that line.
TEST(AudioManager, SlidersStepEvenlyInDecibelsDownToSilence) {
    const struct {
        float slider;
        float decibels;
    } cases[] = {{1.0f, 0.0f}, {0.9f, -4.0f}, {0.5f, -20.0f}, {0.1f, -36.0f}, {0.05f, -38.0f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(20.0f * std::log10(Gain(c.slider)), c.decibels, 0.01f) << c.slider;
    }
    // Zero is compared directly because the logarithm of a zero gain is not finite. Values outside
    // 0 to 1 are clamped to the ends.
    EXPECT_EQ(Gain(0.0f), 0.0f);
    EXPECT_EQ(Gain(-0.5f), 0.0f);
    EXPECT_EQ(Gain(1.5f), 1.0f);
    // Starting from 0 makes the first step a check on the approach to silence. The decibel line
    // alone would give about 0.01005 at 0.001, more than the 0.01 allowed, so the curve has to
    // bend down to zero below 0.05.
    float before = 0.0f;
    for (int i = 1; i <= 1000; ++i) {
        const float g = Gain(static_cast<float>(i) / 1000.0f);
        EXPECT_GT(g, before) << "louder all the way up, no jump: " << i;
        EXPECT_LT(g - before, 0.01f) << i;
        before = g;
    }
}

TEST(AudioManager, ASliderPutBackSoundsAsBeforeAndAfterARestart) {
    // The process id keeps test processes that run at the same time out of each other's
    // preferences. The folder is emptied first in case an earlier run left one with the same id.
    const auto folder =
        std::filesystem::temp_directory_path() / ("dinoguard-audio-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    // Plays two effects and one gun shot in a fixed order, so the three levels line up with the
    // expected list: sfx, sfx, gun. Clearing first keeps earlier calls out of the result.
    const auto heard = [](AudioScene& scene) {
        scene.backend.Clear();
        scene.hub().OnPlaySound.Raise("AmmoEarn");
        scene.hub().OnDeathSound.Raise(3);
        scene.hub().OnPlayFireSound.Raise();
        std::vector<float> levels;
        for (const AudioRequest& shot : scene.OneShots()) {
            levels.push_back(shot.heardVolume());
        }
        return levels;
    };
    const std::vector<float> stored = {Gain(0.8f), Gain(0.8f), Gain(0.3f)};
    {
        AudioScene scene(WorldConfig{folder});
        scene.world.prefs.SetFloat(PreferenceKeys::SfxVolume, 0.8f);
        scene.world.prefs.SetFloat(PreferenceKeys::GunVolume, 0.3f);
        scene.Launch();
        // The vectors are compared exactly, without a tolerance, so even a small rounding drift
        // from moving a slider away and back would fail.
        EXPECT_EQ(heard(scene), stored);
        scene.sfxSlider->SetValue(0.2f);
        scene.gunSlider->SetValue(0.7f);
        EXPECT_EQ(heard(scene), (std::vector<float>{Gain(0.2f), Gain(0.2f), Gain(0.7f)}));
        scene.sfxSlider->SetValue(0.8f);
        scene.gunSlider->SetValue(0.3f);
        EXPECT_EQ(heard(scene), stored) << "a slider put back sounds as it did";
        EXPECT_FLOAT_EQ(scene.world.prefs.GetFloat(PreferenceKeys::SfxVolume), 0.8f);
        EXPECT_FLOAT_EQ(scene.world.prefs.GetFloat(PreferenceKeys::GunVolume), 0.3f);
        // The first session has to end, and its scene go out of scope, before the second one opens
        // the same folder.
        scene.world.Shutdown();
    }
    {
        AudioScene scene(WorldConfig{folder});
        // No preference is set in this scene, so its values come from the folder. The gun's 0.3 is
        // what tells a stored value from a default, which would be 0.9.
        scene.Launch();
        EXPECT_FLOAT_EQ(scene.sfxSlider->value(), 0.8f);
        EXPECT_FLOAT_EQ(scene.gunSlider->value(), 0.3f);
        EXPECT_EQ(heard(scene), stored) << "and the same after a restart";
    }
    std::filesystem::remove_all(folder);
}

TEST(AudioManager, AMovedSliderReachesWhatIsAlreadySounding) {
    AudioScene scene;
    scene.Launch();
    scene.hub().OnPlaySound.Raise("LevelWin");
    scene.sfxSlider->SetValue(0.25f);
    std::vector<AudioRequest> changes;
    // Changes are filtered by source because other channels may report changes too. The last one
    // counts, as it holds the level in force after the move.
    for (const AudioRequest& r : scene.backend.Of(Kind::Changed)) {
        if (r.source == scene.audio->sfxSource->id()) {
            changes.push_back(r);
        }
    }
    ASSERT_FALSE(changes.empty());
    EXPECT_FLOAT_EQ(changes.back().volume, Gain(0.25f)) << "the channel carries the slider";
}

TEST(AudioManager, TheGunPitchFollowsARateOfFireUpgrade) {
    AudioScene scene;
    scene.Launch();
    // The upgrade comes after the launch, so a pitch remembered from the start would still be 0.45
    // and fail.
    scene.gm->gameData.UpdateFireRate(600);
    scene.backend.Clear();
    scene.hub().OnPlayFireSound.Raise();
    ASSERT_EQ(scene.OneShots().size(), 1u);
    EXPECT_FLOAT_EQ(scene.OneShots()[0].pitch, 0.65f);
}

TEST(AudioManager, TheMusicSliderActsAtOnceAndHoldsForTheNextTrack) {
    AudioScene scene({}, {Clip("Track A", 1.0f), Clip("Track B", 1.0f)});
    scene.Launch();
    scene.musicSlider->SetValue(0.7f);
    EXPECT_FLOAT_EQ(scene.audio->musicSource->volume(), Gain(0.7f));
    EXPECT_FLOAT_EQ(scene.world.prefs.GetFloat(PreferenceKeys::MusicVolume), 0.7f);

    scene.backend.Clear();
    scene.world.time.timeScale = 1.0f;
    // 1.1 s passes the end of track A at 1 s but not that of track B at 2 s, so exactly one new
    // Play request is expected. It must carry the moved slider's level and not the default.
    scene.Frames(11);
    const auto plays = scene.backend.Of(Kind::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "Track B");
    EXPECT_FLOAT_EQ(plays[0].volume, Gain(0.7f));
}

TEST(AudioManager, ThePlaylistRepeatsInTheMenuAndAdvancesInPlay) {
    AudioScene scene({}, {Clip("Track A", 1.0f), Clip("Track B", 2.0f), Clip("Track C", 1.0f)});
    scene.world.time.timeScale = 0.0f;  // the main menu holds the game
    scene.Launch();
    // Five seconds of frames is longer than the whole 4 s playlist, so a playlist that ignored the
    // time scale would show up as extra Play requests.
    scene.Frames(50);
    auto plays = scene.backend.Of(Kind::Play);
    ASSERT_EQ(plays.size(), 1u) << "the looping channel repeats the first track";
    EXPECT_EQ(plays[0].clip, "Track A");

    scene.world.time.timeScale = 1.0f;
    scene.Frames(45);  // 4.5 s of play: B at 1 s, C at 3 s, A again at 4 s
    std::vector<std::string> order;
    // The recording was not cleared after the launch, so the first entry is the Play request from
    // the menu. The run stops half a second after the last change and half a second before the
    // next.
    for (const AudioRequest& r : scene.backend.Of(Kind::Play)) {
        order.push_back(r.clip);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Track A", "Track B", "Track C", "Track A"}));
}

TEST(AudioManager, NoMusicWithoutAPlaylist) {
    AudioScene scene({}, {});
    scene.Launch();
    scene.Frames(5);
    EXPECT_TRUE(scene.backend.Of(Kind::Play).empty());
    // With no tracks there must also be no routine left running to wait for the end of one.
    EXPECT_EQ(scene.world.routines.Count(), 0u);
}

TEST(AudioManager, EffectIdsAreMatchedExactly) {
    AudioScene scene;
    scene.Launch();
    scene.backend.Clear();
    const std::vector<std::pair<std::string, std::string>> effects = {
        {"LevelWin", "levelWinSound"},
        {"LevelLose", "levelLoseSound"},
        {"RocketExplosion", "rocketExplosionClip"},
        {"GoldEarn", "goldEarnSound"},
        {"RocketLaunch", "rocketLaunchClip"},
        {"OutOfAmmo", "outOfAmmoSound"},
        {"Fugitive", "fugitiveSound"},
        {"AmmoEarn", "ammoEarnSound"},
        {"RocketEarn", "rocketEarnSound"},
        {"MenuClick", "menuClickSound"},
    };
    // Taking the effects empties the recording, so each id is checked alone and must produce
    // exactly one clip.
    for (const auto& [id, clip] : effects) {
        scene.hub().OnPlaySound.Raise(id);
        EXPECT_EQ(scene.TakeEffects(), std::vector<std::string>{clip}) << id;
    }
    // Near misses in case, a trailing space, an empty id and a name that is no id at all must stay
    // silent rather than fall back to some sound.
    for (const char* id :
         {"menuclick", "MENUCLICK", "Levelwin", "powerup", "MenuClick ", "", "GunShot"}) {
        scene.hub().OnPlaySound.Raise(id);
        EXPECT_TRUE(scene.TakeEffects().empty()) << '"' << id << '"';
    }
}

TEST(AudioManager, PowerupPicksAmongAllItsClips) {
    AudioScene scene;
    scene.Launch();
    scene.backend.Clear();
    std::set<std::string> heard;
    // The pick varies, so the event is repeated. If the three clips are equally likely, the chance
    // that 60 draws miss a given one is (2/3)^60, about 3 in 100 billion.
    for (int i = 0; i < 60; ++i) {
        scene.hub().OnPlaySound.Raise("Powerup");
    }
    for (const std::string& clip : scene.TakeEffects()) {
        heard.insert(clip);
    }
    EXPECT_EQ(heard, (std::set<std::string>{"Powerup 1", "Powerup 2", "Powerup 3"}));
}

TEST(AudioManager, DeathSoundsGoBySize) {
    AudioScene scene;
    scene.Launch();
    scene.backend.Clear();
    const std::set<std::string> small{"Small 1", "Small 2"};
    const std::set<std::string> big{"Big 1", "Big 2", "Big 3"};
    // Ids from 10 up use the big sounds. 9 and 10 sit on either side of that limit, and ten
    // repeats give the varying pick a chance to go wrong.
    for (const int id : {1, 9, 10, 15, 16}) {
        for (int i = 0; i < 10; ++i) {
            scene.hub().OnDeathSound.Raise(id);
        }
        for (const AudioRequest& shot : scene.OneShots()) {
            EXPECT_EQ((id >= 10 ? big : small).count(shot.clip), 1u) << id << " " << shot.clip;
            EXPECT_FLOAT_EQ(shot.heardVolume(), Gain(PreferenceKeys::SfxVolumeDefault));
        }
        // Without this count the loop above would also pass when nothing had been played.
        EXPECT_EQ(scene.OneShots().size(), 10u);
        scene.backend.Clear();
    }
}

TEST(AudioManager, AnEmptyClipListPlaysNothingAndSaysSo) {
    AudioScene scene;
    scene.audio->bigDeathSound.clear();
    scene.Launch();
    scene.backend.Clear();
    // Id 12 counts as big and so needs the emptied list. The small sounds are still there but must
    // not stand in for it.
    scene.hub().OnDeathSound.Raise(12);
    EXPECT_TRUE(scene.OneShots().empty());
    EXPECT_TRUE(
        scene.log->Contains(LogLevel::Warning, "AudioManager has no clips in bigDeathSound."));
}

TEST(AudioManager, SensitivitySlidersAreStored) {
    AudioScene scene;
    scene.world.prefs.SetFloat(PreferenceKeys::SwipeAiming, 0.6f);
    scene.world.prefs.SetFloat(PreferenceKeys::GyroAiming, 1.5f);
    scene.Launch();
    EXPECT_FLOAT_EQ(scene.swipeSlider->value(), 0.6f);
    EXPECT_FLOAT_EQ(scene.gyroSlider->value(), 1.5f);
    scene.swipeSlider->SetValue(0.3f);
    scene.gyroSlider->SetValue(0.75f);
    EXPECT_FLOAT_EQ(scene.world.prefs.GetFloat(PreferenceKeys::SwipeAiming), 0.3f);
    EXPECT_FLOAT_EQ(scene.world.prefs.GetFloat(PreferenceKeys::GyroAiming), 0.75f);
    EXPECT_FALSE(scene.world.prefs.dirty()) << "every change is saved at once";
}

// The stored switch and the logged state come from different places: the call flips the
// preference, while the log reports the toggle as it stands. The first call therefore stores 0 and
// logs True, and the second, with the toggle set off, stores 1 and logs False. The fallback of -1
// tells a stored 0 from a missing key.
TEST(AudioManager, ToggleGyroFlipsTheStoredSwitchAndLogsTheToggle) {
    AudioScene scene;
    scene.Launch();
    scene.audio->ToggleGyro();
    EXPECT_EQ(scene.world.prefs.GetInt(PreferenceKeys::IsGyroOpen, -1), 0);
    EXPECT_TRUE(scene.log->Contains(LogLevel::Info, "Gyro State: True"));
    scene.toggle->SetIsOnWithoutNotify(false);
    scene.audio->ToggleGyro();
    EXPECT_EQ(scene.world.prefs.GetInt(PreferenceKeys::IsGyroOpen, -1), 1);
    EXPECT_TRUE(scene.log->Contains(LogLevel::Info, "Gyro State: False"));
    EXPECT_FALSE(scene.world.prefs.dirty());
}

TEST(AudioManager, AToggleWiredToToggleGyroKeepsTheSwitchOffAcrossLaunches) {
    AudioScene scene;
    scene.world.prefs.SetInt(PreferenceKeys::IsGyroOpen, 0);
    // Wired before the launch on purpose. If positioning the toggle notified its listeners, this
    // one would flip the stored 0 to 1 and the switch would come back on at the next start.
    scene.toggle->onValueChanged.AddListener([&](bool) { scene.audio->ToggleGyro(); });
    scene.Launch();
    EXPECT_FALSE(scene.toggle->isOn());
    EXPECT_EQ(scene.world.prefs.GetInt(PreferenceKeys::IsGyroOpen, -1), 0);

    scene.toggle->Click();
    EXPECT_EQ(scene.world.prefs.GetInt(PreferenceKeys::IsGyroOpen, -1), 1);
}

TEST(AudioManager, ASecondAudioManagerDestroysItself) {
    AudioScene scene;
    scene.Launch();
    GameObject& extra = scene.world.CreateObject("Second Audio Manager");
    extra.AddComponent<AudioManager>();
    scene.world.Step(0.0f);
    EXPECT_EQ(scene.world.Instance<AudioManager>(), scene.audio);
    EXPECT_EQ(scene.world.Find("Second Audio Manager"), nullptr);
    scene.backend.Clear();
    // A second manager still listening to the hub would play the click again, so one request shows
    // that the extra one has let go of the events.
    scene.hub().OnPlaySound.Raise("MenuClick");
    EXPECT_EQ(scene.OneShots().size(), 1u);
}

}  // namespace
}  // namespace dg
