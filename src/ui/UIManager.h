#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace dg {

// The in-level interface: HUD, overlay screen, message box and map buttons. For now it
// carries the overlay's pause switch; the widgets and the hub wiring join it later.
class UIManager : public Behaviour<UIManager> {
  public:
    void Awake() override;

    // Opens (pauseState true) or closes the overlay: pause flag, time scale and cursor.
    void ToggleScreen(const std::string& screenType, bool pauseState, bool cursorState,
                      bool winState, int storyId);

    // True while the overlay is up with the game stopped; aiming does nothing meanwhile.
    bool paused = false;
};

}  // namespace dg
