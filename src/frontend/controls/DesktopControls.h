#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dg {

class MachineGun;
class UIManager;
class ZoomToggle;

// Turns the controls the input mapper presses into the gun's, the zoom's and the overlay's
// operations while a level is played: Mouse0 held fires, Mouse1 launches a rocket, Z toggles
// the zoom, Escape pauses. The fire control is held, which no button click can express.
class DesktopControls : public Behaviour<DesktopControls> {
  public:
    Ref<MachineGun> gun;
    Ref<ZoomToggle> zoom;
    Ref<UIManager> ui;

    void Update() override;

  private:
    bool firing_ = false;
};

}  // namespace dg
