/*
 * Polls the input on each Update and passes it on to the gun, zoom and overlay, with the trigger
 * handled ahead of the in-play check that gates the rest.
 */
#include "frontend/controls/DesktopControls.h"

#include "platform/engine/World.h"
#include "ui/UIManager.h"
#include "weapons/MachineGun.h"
#include "weapons/ZoomToggle.h"

namespace dg {

void DesktopControls::Update() {
    const Input& input = world().input;
    UIManager* overlay = ui.get();
    // In play: no overlay up and the cursor taken for aiming.
    const bool inPlay = overlay && !overlay->paused && world().screen.cursorLocked;
    const bool fire = inPlay && input.GetKey(KeyCode::Mouse0);
    // Only changes are sent. A pause or a freed cursor counts as letting go, so the gun gets false
    // before the early return below.
    if (MachineGun* g = gun.get(); g && fire != firing_) {
        firing_ = fire;
        g->ToggleIsShooting(fire);
    }
    if (!inPlay) {
        return;
    }
    if (MachineGun* g = gun.get(); g && input.GetKeyDown(KeyCode::Mouse1)) {
        g->LaunchRocket();
    }
    if (ZoomToggle* z = zoom.get(); z && input.GetKeyDown(KeyCode::Z)) {
        z->ToggleZoom();
    }
    if (input.GetKeyDown(KeyCode::Escape)) {
        overlay->PauseGame();
    }
}

}  // namespace dg
