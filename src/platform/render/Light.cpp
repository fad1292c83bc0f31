/*
 * Keeps the light in its world's registry from Awake until OnDestroy.
 */
#include "platform/render/Light.h"

#include "platform/engine/Registry.h"

namespace dg {

void Light::Awake() {
    world().Subsystem<Registry<Light>>().Add(*this);
}

void Light::OnDestroy() {
    world().Subsystem<Registry<Light>>().Remove(*this);
}

}  // namespace dg
