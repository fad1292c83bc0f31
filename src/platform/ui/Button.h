#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/WidgetEvent.h"

namespace dg {

class Button : public Behaviour<Button, Selectable> {
  public:
    WidgetEvent<> onClick;

    // A press by the player, a bot or a test: calls the click listeners, unless the button
    // cannot be used now. Returns whether it was taken.
    bool Click();
};

}  // namespace dg
