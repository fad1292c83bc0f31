/*
 * Lists each camera in its world's registry from Awake until OnDestroy, and picks the main one
 * from that list in registry order.
 */
#include "platform/render/Camera.h"

#include "platform/engine/Registry.h"

namespace dg {

Camera* Camera::Main(const World& world) {
    const auto* cameras = world.FindSubsystem<Registry<Camera>>();
    if (!cameras) {
        return nullptr;
    }
    for (Camera* camera : cameras->items()) {
        // Disabled cameras stay in the registry, so their state is tested at each call.
        if (camera->isActiveAndEnabled() && camera->gameObject().CompareTag("MainCamera")) {
            return camera;
        }
    }
    return nullptr;
}

void Camera::Awake() {
    world().Subsystem<Registry<Camera>>().Add(*this);
}

void Camera::OnDestroy() {
    world().Subsystem<Registry<Camera>>().Remove(*this);
}

}  // namespace dg
