#pragma once

namespace dg {

// Every key the game keeps in the preference store, with the value a missing key stands for.
struct PreferenceKeys {
    static constexpr const char* MusicVolume = "MusicVolume";
    static constexpr float MusicVolumeDefault = 0.8f;
    static constexpr const char* SfxVolume = "SfxVolume";
    static constexpr float SfxVolumeDefault = 0.8f;
    static constexpr const char* GunVolume = "GunVolume";
    static constexpr float GunVolumeDefault = 0.9f;
    static constexpr const char* SwipeAiming = "SwipeAiming";
    static constexpr float SwipeAimingDefault = 0.2f;
    static constexpr const char* GyroAiming = "GyroAiming";
    static constexpr float GyroAimingDefault = 1.0f;
    static constexpr const char* IsGyroOpen = "isGyroOpen";  // 1 on, 0 off
    static constexpr int IsGyroOpenDefault = 1;
    static constexpr const char* IntroShown = "IntroShown";
    static constexpr int IntroShownDefault = 0;
    static constexpr const char* Endgame = "Endgame";
    static constexpr int EndgameDefault = 0;
    static constexpr const char* FirstPlay = "FirstPlay";
    static constexpr int FirstPlayDefault = 0;
    // The controls and display settings beside the volumes and sensitivities.
    static constexpr const char* MouseAiming = "MouseAiming";  // times the swipe sensitivity
    static constexpr float MouseAimingDefault = 1.0f;
    static constexpr const char* InvertAim = "InvertAim";  // 1 inverts the vertical aim
    static constexpr int InvertAimDefault = 0;
    static constexpr const char* FullScreen = "FullScreen";  // 1 full screen
    static constexpr int FullScreenDefault = 0;
    static constexpr const char* UiScale = "UiScale";
    static constexpr float UiScaleDefault = 1.0f;
    static constexpr const char* ControlsCardShown = "ControlsCardShown";  // 1 once dismissed
    static constexpr int ControlsCardShownDefault = 0;
    // The letter or digit (lower-case ASCII) of each keyboard control; absent, the default.
    static constexpr const char* KeyRocket = "KeyRocket";
    static constexpr const char* KeyZoom = "KeyZoom";
    static constexpr const char* KeyPause = "KeyPause";
    static constexpr const char* KeySave = "KeySave";
};

}  // namespace dg
