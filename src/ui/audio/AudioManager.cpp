/*
 * Plays music, gun shots and effects on three audio sources, and keeps the volume, aiming and gyro
 * controls in step with the stored preferences. Awake claims the world's single instance, creates
 * the sources and subscribes to the sound events; Start then loads the volumes, hooks up the
 * sliders and starts the music. After that an event is turned into a clip, by id or by a random
 * draw from a list, and played as a one-shot. A moved volume slider updates its field, the channel
 * gains and the store. The volume fields hold raw slider values, which SliderGain converts only
 * when a gain is set.
 */
#include "ui/audio/AudioManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "persistence/PreferenceKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace dg {
namespace {

void Position(const Ref<Slider>& slider, float value) {
    if (Slider* s = slider.get()) {
        s->SetValue(value);
    }
}

}  // namespace

void AudioManager::Awake() {
    // A second manager removes its whole game object and returns before it adds sources or
    // subscribes, so no event is played twice.
    if (AudioManager* existing = world().Instance<AudioManager>(); existing && existing != this) {
        world().Destroy(gameObject());
        return;
    }
    world().SetInstance(this);

    musicSource = &gameObject().AddComponent<AudioSource>();
    gunSource = &gameObject().AddComponent<AudioSource>();
    sfxSource = &gameObject().AddComponent<AudioSource>();
    musicSource->SetLoop(true);
    musicSource->outputBus = AudioBus::Music;

    GameEventManager& events = GameEventManager::Of(world());
    events.OnPlaySound.Subscribe(*this, [this](const std::string& id) { PlaySound(id); });
    events.OnPlayFireSound.Subscribe(*this, [this] { GunFireSound(); });
    events.OnDeathSound.Subscribe(*this, [this](int size) { DeathSound(size); });
    // A faster gun sounds higher from the shot after its upgrade, not only after a restart.
    events.OnRPMUpgrade.Subscribe(*this, [this] { UpdateGunSoundPitch(); });

    // The sensitivities have no field here: these sliders are set from the store and later write
    // straight back to it.
    const PlayerPrefs& prefs = world().prefs;
    Position(swipingSensitivitySlider,
             prefs.GetFloat(PreferenceKeys::SwipeAiming, PreferenceKeys::SwipeAimingDefault));
    Position(gyroscopeSensitivitySlider,
             prefs.GetFloat(PreferenceKeys::GyroAiming, PreferenceKeys::GyroAimingDefault));
}

void AudioManager::Start() {
    if (world().Instance<AudioManager>() != this) {
        return;  // a duplicate on its way out
    }
    const PlayerPrefs& prefs = world().prefs;
    gunVolume = prefs.GetFloat(PreferenceKeys::GunVolume, PreferenceKeys::GunVolumeDefault);
    sfxVolume = prefs.GetFloat(PreferenceKeys::SfxVolume, PreferenceKeys::SfxVolumeDefault);
    musicVolume = prefs.GetFloat(PreferenceKeys::MusicVolume, PreferenceKeys::MusicVolumeDefault);

    if (Toggle* toggle = gyroToggle.get()) {
        // Without notifying: a toggle wired to ToggleGyro would otherwise flip the stored
        // switch at every launch it starts off.
        toggle->SetIsOnWithoutNotify(
            prefs.GetInt(PreferenceKeys::IsGyroOpen, PreferenceKeys::IsGyroOpenDefault) == 1);
    }
    Position(gunVolumeSlider, gunVolume);
    Position(sfxVolumeSlider, sfxVolume);
    Position(musicVolumeSlider, musicVolume);

    // Only now, so positioning the controls above wrote nothing back.
    const auto listen = [this](const Ref<Slider>& slider, void (AudioManager::*update)(float)) {
        if (Slider* s = slider.get()) {
            // The member pointer is captured by value because the listener outlives this call to
            // Start.
            s->onValueChanged.AddListener(*this, [this, update](float v) { (this->*update)(v); });
        }
    };
    listen(gunVolumeSlider, &AudioManager::UpdateGunVolume);
    listen(sfxVolumeSlider, &AudioManager::UpdateSFXVolume);
    listen(musicVolumeSlider, &AudioManager::UpdateMusicVolume);
    listen(swipingSensitivitySlider, &AudioManager::UpdateSwipeSensitivity);
    listen(gyroscopeSensitivitySlider, &AudioManager::UpdateGyroscopeSensitivity);

    ApplyVolumes();
    UpdateGunSoundPitch();
    PlayMusic();
}

float AudioManager::SliderGain(float value) {
    const float v = std::clamp(value, 0.0f, 1.0f);
    if (v <= 0.0f) {
        return 0.0f;
    }
    // Full travel is SliderRangeDb, and 20 dB is a factor of ten in gain. At 0.5 the exponent is
    // 40 * -0.5 / 20 = -1, a gain of 0.1; at 1 it is 0, a gain of 1.
    const float gain = std::pow(10.0f, SliderRangeDb * (v - 1.0f) / 20.0f);
    // The decibel curve alone would still give about 0.01 just above zero and then drop abruptly
    // to silence. The extra factor is 1 at the threshold, so the two parts meet without a jump,
    // and it shrinks to 0: at 0.025 it halves the gain.
    return v < SliderSilenceBelow ? gain * v / SliderSilenceBelow : gain;
}

void AudioManager::ApplyVolumes() {
    // The channel carries the slider, so a moved slider reaches what is already sounding and
    // a slider put back where it was sounds as before (never its gain squared).
    const auto apply = [](const Ref<AudioSource>& source, float volume) {
        if (AudioSource* s = source.get()) {
            s->SetVolume(SliderGain(volume));
        }
    };
    apply(gunSource, gunVolume);
    apply(sfxSource, sfxVolume);
    apply(musicSource, musicVolume);
}

void AudioManager::PlaySound(const std::string& id) {
    // An id that is not in the table, or one whose clip is unset, is passed over silently; only an
    // empty clip list is logged, by PickFrom.
    if (const ClipRef clip = EffectClip(id)) {
        PlayEffect(clip);
    }
}

void AudioManager::GunFireSound() {
    if (AudioSource* gun = gunSource.get()) {
        gun->PlayOneShot(gunShotClip);
    }
}

void AudioManager::DeathSound(int size) {
    // The argument is compared as an enemy id: 9 draws from the small sounds, 10 and above from
    // the big ones.
    const ClipRef clip = size >= BigDeathSoundFromId ? PickFrom(bigDeathSound, "bigDeathSound")
                                                     : PickFrom(smallDeathSound, "smallDeathSound");
    if (clip) {
        PlayEffect(clip);
    }
}

void AudioManager::PlayMusic() {
    // Playlist reads gameMusic[0] at once and takes a remainder by the list's size, so it must not
    // be started on an empty list.
    if (!gameMusic.empty()) {
        StartRoutine(Playlist());
    }
}

void AudioManager::UpdateMusicVolume(float volume) {
    // The field has to change before ApplyVolumes, which reads it. The raw slider value is what
    // gets stored, since Start puts it back on the slider and the gain curve is applied afresh.
    musicVolume = volume;
    ApplyVolumes();
    world().prefs.SetFloat(PreferenceKeys::MusicVolume, volume);
    world().prefs.Save();
}

void AudioManager::UpdateSFXVolume(float volume) {
    sfxVolume = volume;
    ApplyVolumes();
    world().prefs.SetFloat(PreferenceKeys::SfxVolume, volume);
    world().prefs.Save();
}

void AudioManager::UpdateGunVolume(float volume) {
    gunVolume = volume;
    ApplyVolumes();
    world().prefs.SetFloat(PreferenceKeys::GunVolume, volume);
    world().prefs.Save();
}

void AudioManager::UpdateSwipeSensitivity(float value) {
    world().prefs.SetFloat(PreferenceKeys::SwipeAiming, value);
    world().prefs.Save();
}

void AudioManager::UpdateGyroscopeSensitivity(float value) {
    world().prefs.SetFloat(PreferenceKeys::GyroAiming, value);
    world().prefs.Save();
}

void AudioManager::ToggleGyro() {
    PlayerPrefs& prefs = world().prefs;
    // The stored value is flipped rather than copied from the toggle, which is read only for the
    // log: 0 becomes 1 and anything else becomes 0.
    const int stored = prefs.GetInt(PreferenceKeys::IsGyroOpen, PreferenceKeys::IsGyroOpenDefault);
    prefs.SetInt(PreferenceKeys::IsGyroOpen, stored == 0 ? 1 : 0);
    const Toggle* toggle = gyroToggle.get();
    world().log.Info(std::string("Gyro State: ") + (toggle && toggle->isOn() ? "True" : "False"));
    prefs.Save();
}

void AudioManager::UpdateGunSoundPitch() {
    AudioSource* gun = gunSource.get();
    const GameManager* gm = world().Instance<GameManager>();
    // If either is absent the pitch stays as it was, and the next upgrade event tries again.
    if (gun && gm) {
        gun->SetPitch(gm->gameData.gunPitchRate);
    }
}

Routine AudioManager::Playlist() {
    size_t index = 0;
    while (true) {
        const ClipRef track = gameMusic[index];
        // The source is looked up on every pass instead of being held across the wait, during
        // which it could go away.
        if (AudioSource* music = musicSource.get()) {
            music->clip = track;
            music->SetVolume(SliderGain(musicVolume));
            music->Play();
        }
        // Game time: while the menu or an overlay holds the game, the looping track repeats.
        co_await Wait(track ? track->length() : 0.0f);
        // Wraps to the first track after the last: three tracks give 0, 1, 2, 0.
        index = (index + 1) % gameMusic.size();
    }
}

AudioManager::ClipRef AudioManager::EffectClip(const std::string& id) {
    // Powerup is handled apart from the table because it draws from a list, while the table's ids
    // each have a single clip.
    if (id == "Powerup") {
        return PickFrom(powerupSound, "powerupSound");
    }
    // Pointers to members let one static table serve any instance and read the clip its field
    // holds at the time of the call. A new entry needs the array's length raised too, or the table
    // does not compile.
    static constexpr std::array<std::pair<std::string_view, ClipRef AudioManager::*>, 10> kClips{{
        {"LevelWin", &AudioManager::levelWinSound},
        {"LevelLose", &AudioManager::levelLoseSound},
        {"RocketExplosion", &AudioManager::rocketExplosionClip},
        {"GoldEarn", &AudioManager::goldEarnSound},
        {"RocketLaunch", &AudioManager::rocketLaunchClip},
        {"OutOfAmmo", &AudioManager::outOfAmmoSound},
        {"Fugitive", &AudioManager::fugitiveSound},
        {"AmmoEarn", &AudioManager::ammoEarnSound},
        {"RocketEarn", &AudioManager::rocketEarnSound},
        {"MenuClick", &AudioManager::menuClickSound},
    }};
    for (const auto& [name, clip] : kClips) {
        if (id == name) {
            return this->*clip;
        }
    }
    return nullptr;
}

AudioManager::ClipRef AudioManager::PickFrom(const std::vector<ClipRef>& clips,
                                             const char* listName) {
    if (clips.empty()) {
        world().log.Warning(std::string("AudioManager has no clips in ") + listName + ".");
        return nullptr;
    }
    // Relies on Range leaving out its upper bound: with three clips the index is 0, 1 or 2. Draws
    // are independent, so the same clip can come up twice running.
    return clips[static_cast<size_t>(world().random.Range(0, static_cast<int>(clips.size())))];
}

void AudioManager::PlayEffect(const ClipRef& clip) {
    // Effects share this source and its gain; the gun has its own so that its pitch changes leave
    // them alone.
    if (AudioSource* sfx = sfxSource.get()) {
        sfx->PlayOneShot(clip);
    }
}

}  // namespace dg
