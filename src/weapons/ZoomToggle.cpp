#include "weapons/ZoomToggle.h"

#include "core/GameManager.h"
#include "platform/engine/World.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"

namespace dg {

void ZoomToggle::Awake() {
    if (Button* button = zoomButton.get()) {
        button->onClick.AddListener(*this, [this] { ToggleZoom(); });
    }
}

void ZoomToggle::OnEnable() {
    if (const GameManager* gm = world().Instance<GameManager>()) {
        zoomedInFOV = static_cast<float>(gm->FOV);
    }
}

void ZoomToggle::Update() {
    Camera* camera = playerCamera.get();
    if (!camera) {
        return;
    }
    const float target = isZoomedIn ? zoomedInFOV : zoomedOutFOV;
    const float t = Mathf::Clamp01(world().time.deltaTime * zoomSpeed);
    camera->fieldOfView += (target - camera->fieldOfView) * t;
}

}  // namespace dg
