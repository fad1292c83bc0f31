#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dg {

class Button;
class ControlSettings;
class GameObject;
class Text;
class World;

// Which hands the card explains.
struct ControlsCardInputs {
    bool desktop = false;  // keyboard and mouse
    bool touch = false;    // gestures and tilt
    bool gamepad = false;
};
// The card's text for those inputs, with the player's own keys.
std::string ControlsCardText(const ControlsCardInputs& inputs, const ControlSettings& controls);

// The controls explained on one card: over the first level's start the first time it is
// played, and again whenever the settings ask. A tap anywhere dismisses it.
class ControlsCard : public Behaviour<ControlsCard> {
  public:
    void Awake() override;

    void Show();
    void Dismiss();
    bool IsShown() const;
    ControlsCardInputs Inputs() const;

    Ref<GameObject> card;  // the full-screen press catcher with the box on it
    Ref<Text> text;
    Ref<Button> dismiss;
};

// The card on a canvas of its own over the game and the menu, under the dialogs.
ControlsCard& BuildControlsCard(World& world);

}  // namespace dg
