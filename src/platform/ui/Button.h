#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/WidgetEvent.h"

namespace dg {

class Button : public Behaviour<Button, Selectable> {
  public:
    WidgetEvent<> onClick;
    // A control that is held rather than clicked (the gun's fire): a finger or the pointer
    // went down on it, and later came up again, wherever it was by then.
    WidgetEvent<> onPointerDown;
    WidgetEvent<> onPointerUp;

    // A press by the player, a bot or a test: calls the click listeners, unless the button
    // cannot be used now. Returns whether it was taken.
    bool Click();
    // The start of a hold, unless the button cannot be used now or is held already; returns
    // whether the hold started.
    bool PointerDown();
    // Ends the hold, usable or not: a control let go of never stays held.
    void PointerUp();
    bool isHeld() const { return held_; }

    void OnDisable() override;

  private:
    bool held_ = false;
};

}  // namespace dg
