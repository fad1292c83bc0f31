#pragma once

#include "platform/engine/Component.h"

namespace dg {

// What buttons, sliders and toggles share: whether the player may use them.
class Selectable : public Component {
  public:
    bool interactable = true;

    // Interactable itself and under every enclosing CanvasGroup.
    bool IsInteractable() const;
    // What a press of the player, a bot or a test needs: interactable, and active and enabled.
    bool IsUsable() const { return isActiveAndEnabled() && IsInteractable(); }
};

}  // namespace dg
