#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dg {

class Button;
class Camera;

// Switches the camera between a zoomed-in and a zoomed-out field of view and eases towards
// the chosen one on scaled time, so a paused game freezes the zoom where it is.
class ZoomToggle : public Behaviour<ZoomToggle> {
  public:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void ToggleZoom() { isZoomedIn = !isZoomedIn; }

    Ref<Camera> playerCamera;
    Ref<Button> zoomButton;
    float zoomedInFOV = 35.0f;  // replaced by the level's field of view on enable
    float zoomedOutFOV = 60.0f;
    float zoomSpeed = 5.0f;  // per second
    bool isZoomedIn = false;
};

}  // namespace dg
