#pragma once

#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/input/ControlSettings.h"

namespace dg {

class Button;
class ControlsCard;
class GameObject;
class Slider;
class Text;
class Toggle;
class World;

// The player's controls and display choices kept in the preferences: the mouse's aim speed,
// the UI scale, full screen and the four letter keys. Loading puts them where the frontend
// reads them; saving writes them back. The inverted vertical aim stays in the preferences
// alone, where the aiming reads it when it is enabled.
void LoadControlPreferences(World& world);
void SaveControlPreferences(World& world);

// The UI scale steps the page offers. The screens are laid out to fill the window at 100%:
// a bigger scale would push them past its edges, a smaller one leaves more of the scene in view.
inline constexpr float MinUiScale = 0.7f;
inline constexpr float MaxUiScale = 1.0f;
inline constexpr float UiScaleStep = 0.1f;

// A page of the settings beside the volumes and sensitivities: mouse aim speed, inverted
// vertical aim, full screen, the UI scale, the keys (changeable where there is a keyboard)
// and the controls card again.
class ControlsPage : public Behaviour<ControlsPage> {
  public:
    void Awake() override;
    void Update() override;

    void Open();
    void Close();
    // Waits for the next letter or digit the keyboard gives this control.
    void BeginCapture(ControlSettings::Action action);
    void StepUiScale(int steps);
    void Refresh();

    Ref<GameObject> panel;  // the settings panel the page lies over
    Ref<GameObject> page;
    Ref<Slider> mouseSpeed;
    Ref<Toggle> invertAim;
    Ref<Toggle> fullScreen;
    Ref<Text> uiScaleText;
    Ref<Button> uiSmaller;
    Ref<Button> uiBigger;
    std::array<Ref<Button>, 4> keyButtons;  // in the order of ControlSettings::Actions
    Ref<Button> showCard;
    Ref<Button> back;
    Ref<ControlsCard> card;

  private:
    bool waiting_ = false;  // a capture this page began and has not seen end
};

// The page over `settingsPanel`, closed, and the button on the panel that opens it.
ControlsPage& BuildControlsPage(World& world, GameObject& settingsPanel, ControlsCard* card);

}  // namespace dg
