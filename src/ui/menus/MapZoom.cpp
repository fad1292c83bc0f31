/*
 * Scales the level map from a two-finger pinch or the mouse wheel. Update first asks InSight, then
 * uses Over to check that the input lies on the map, and hands a scale step to Zoom. Zoom clamps
 * the result and ends in KeepInRange, so the scroll view follows the new size.
 */
#include "ui/menus/MapZoom.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/math/Mathf.h"
#include "platform/ui/ScrollRect.h"

namespace dg {

void MapZoom::Update() {
    if (!InSight()) {
        return;
    }
    const Input& input = world().input;
    if (input.touchCount() == 2) {
        const Touch& a = input.GetTouch(0);
        const Touch& b = input.GetTouch(1);
        if (Over(a.position) && Over(b.position)) {
            // Taking each finger's delta from its position gives the gap before the move. At the
            // default zoomSpeed of 0.1, a gap growing from 100 to 105 adds 0.5 to the scale.
            const float before =
                Vector2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
            const float now = Vector2::Distance(a.position, b.position);
            Zoom(zoomSpeed * (now - before));
        }
    }
    const float wheel = input.mouseScrollDelta().y;
    // The wheel belongs to whatever lies under the pointer.
    if (wheel != 0.0f && (!area || (input.mousePresent && Over(input.mousePosition)))) {
        Zoom(wheel * zoomSpeed);
    }
}

bool MapZoom::InSight() const {
    const RectTransform* rect = content.get();
    if (!rect || !rect->gameObject().activeInHierarchy()) {
        return false;
    }
    for (const Ref<GameObject>& panel : coveredBy) {
        if (const GameObject* p = panel.get(); p && p->activeInHierarchy()) {
            return false;
        }
    }
    return true;
}

bool MapZoom::Over(Vector2 screenPoint) const {
    const RectTransform* where = area.get();
    return !where || where->canvasRect().Contains(screenPoint);
}

void MapZoom::Zoom(float increment) {
    RectTransform* rect = content.get();
    if (!rect) {
        return;
    }
    Transform& t = rect->transform();
    // With the default limits, 1.8 plus 0.5 gives 2.3 and is held at 2.0.
    const float s = Mathf::Clamp(t.localScale.x + increment, minZoom, maxZoom);
    t.localScale = Vector3(s, s, s);
    KeepInRange();
}

void MapZoom::KeepInRange() {
    ScrollRect* view = scroll.get();
    RectTransform* rect = content.get();
    if (!view || !rect) {
        return;
    }
    // A map that now fits across goes back to the left edge; a wider one stays within its
    // edges, wherever the player had panned it.
    const float across = view->horizontalNormalizedPosition();
    // The scroll position must be read before this reset, which moves the content it is measured
    // from.
    rect->anchoredPosition.x = 0.0f;
    view->SetHorizontalNormalizedPosition(across);
    view->SetVerticalNormalizedPosition(view->verticalNormalizedPosition());
}

}  // namespace dg
