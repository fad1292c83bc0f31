#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/math/Rect.h"

namespace dg {

class Button;
class CombinedAimingAndFiring;
class UIManager;

// The HUD's touch controls, pressed by every finger at once (the pointer knows only one):
// a finger that goes down on FIRE holds it until that finger is lifted, wherever it is by
// then; one that goes down on ROCKET or ZOOM presses it. The aiming skips touches on all
// three, wherever the layout puts them, and the three are drawn only while touch is the
// input in use; hidden, they still work for whoever presses them. A paused game or a hidden
// HUD lets go of FIRE, so a gun never keeps firing into the next screen.
class TouchControls : public Behaviour<TouchControls> {
  public:
    Ref<Button> fire;
    Ref<Button> rocket;
    Ref<Button> zoom;
    Ref<CombinedAimingAndFiring> aiming;
    Ref<UIManager> ui;

    void Update() override;

    // A control's rectangle in normalised screen units, as the aiming measures its areas.
    Rect AreaOf(const Button* button) const;

  private:
    void FollowLayout();
    void ShowFor(bool touch);
    void HandleTouches();

    int fireFinger_ = -1;
};

}  // namespace dg
