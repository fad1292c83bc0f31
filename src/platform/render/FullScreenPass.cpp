/*
 * Keeps the pass in its world's registry from Awake until OnDestroy, whether switched on or not.
 */
#include "platform/render/FullScreenPass.h"

#include "platform/engine/Registry.h"

namespace dg {

void FullScreenPass::Awake() {
    world().Subsystem<Registry<FullScreenPass>>().Add(*this);
}

void FullScreenPass::OnDestroy() {
    world().Subsystem<Registry<FullScreenPass>>().Remove(*this);
}

}  // namespace dg
