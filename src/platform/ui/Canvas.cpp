/*
 * Keeps a registry of canvases per world, filled in Awake and emptied in OnDestroy, and starts the
 * layout pass from it.
 */
#include "platform/ui/Canvas.h"

#include "platform/engine/Registry.h"
#include "platform/ui/RectTransform.h"

namespace dg {

void Canvas::ForceUpdateCanvases(World& world) {
    const auto* canvases = world.FindSubsystem<Registry<Canvas>>();
    if (!canvases) {
        return;
    }
    for (Canvas* canvas : canvases->items()) {
        if (!canvas->gameObject().activeInHierarchy()) {
            continue;
        }
        // A canvas nested in another canvas's tree is left to the pass from that tree's root.
        if (RectTransform* r = canvas->GetComponent<RectTransform>(); r && !r->parentRect()) {
            r->ForceUpdateRectTransforms();
        }
    }
}

void Canvas::Awake() {
    world().Subsystem<Registry<Canvas>>().Add(*this);
}

void Canvas::OnDestroy() {
    world().Subsystem<Registry<Canvas>>().Remove(*this);
}

}  // namespace dg
