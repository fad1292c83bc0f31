#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace dg {

// Everything the game sounds: the music playlist, the gun on a channel of its own and every
// other effect by id. Also backs the settings panel's volume and aiming controls, whose
// values live in the preference store. Others reach it only through hub events.
class AudioManager : public Behaviour<AudioManager> {
  public:
    using ClipRef = std::shared_ptr<const AudioClip>;

    // Enemy kinds with ids from this on sound big when they die.
    static constexpr int BigDeathSoundFromId = 10;
    // The volume sliders span this many decibels, evenly: every tenth of a slider is 4 dB.
    static constexpr float SliderRangeDb = 40.0f;
    // Below this the slider no longer steps in decibels but fades straight to silence.
    static constexpr float SliderSilenceBelow = 0.05f;

    // The gain a stored slider value (0 to 1) is heard at: full at 1, silent at 0, and
    // evenly spaced in loudness in between.
    static float SliderGain(float value);

    std::vector<ClipRef> smallDeathSound;
    std::vector<ClipRef> bigDeathSound;
    std::vector<ClipRef> powerupSound;
    std::vector<ClipRef> gameMusic;
    ClipRef gunShotClip;
    ClipRef rocketLaunchClip;
    ClipRef rocketExplosionClip;
    ClipRef menuClickSound;
    ClipRef levelWinSound;
    ClipRef levelLoseSound;
    ClipRef goldEarnSound;
    ClipRef ammoEarnSound;
    ClipRef rocketEarnSound;
    ClipRef fugitiveSound;
    ClipRef outOfAmmoSound;

    // Created when the component is.
    Ref<AudioSource> musicSource;
    Ref<AudioSource> gunSource;
    Ref<AudioSource> sfxSource;

    float gunVolume = 1.0f;
    float sfxVolume = 1.0f;
    float musicVolume = 1.0f;

    Ref<Slider> gunVolumeSlider;
    Ref<Slider> sfxVolumeSlider;
    Ref<Slider> musicVolumeSlider;
    Ref<Slider> swipingSensitivitySlider;    // optional
    Ref<Slider> gyroscopeSensitivitySlider;  // optional
    Ref<Toggle> gyroToggle;

    void Awake() override;
    void Start() override;

    void PlaySound(const std::string& id);
    void GunFireSound();
    void DeathSound(int size);
    void PlayMusic();

    void UpdateMusicVolume(float volume);
    void UpdateSFXVolume(float volume);
    void UpdateGunVolume(float volume);
    void UpdateSwipeSensitivity(float value);
    void UpdateGyroscopeSensitivity(float value);
    void ToggleGyro();
    void UpdateGunSoundPitch();

  private:
    Routine Playlist();
    // The clip an effect id stands for; null for an id that is not one.
    ClipRef EffectClip(const std::string& id);
    ClipRef PickFrom(const std::vector<ClipRef>& clips, const char* listName);
    void PlayEffect(const ClipRef& clip);
    // Each channel is heard at its slider's gain; its one-shots at their clips' own level.
    void ApplyVolumes();
};

}  // namespace dg
