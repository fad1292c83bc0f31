/*
 * Turns two-finger pinches and wheel scrolling into a uniform, clamped scale on the map's content.
 */
#include "ui/menus/MapZoom.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/math/Mathf.h"

namespace dg {

void MapZoom::Update() {
    const Input& input = world().input;
    if (input.touchCount() == 2) {
        const Touch& a = input.GetTouch(0);
        const Touch& b = input.GetTouch(1);
        const float before =
            Vector2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
        const float now = Vector2::Distance(a.position, b.position);
        // Spreading fingers give a positive step: from 100 to 105 apart at speed 0.1 adds 0.5, so
        // scale 1.0 becomes 1.5, while 1.8 stops at the default limit of 2.0.
        Zoom(zoomSpeed * (now - before));
    }
    const float scroll = input.mouseScrollDelta().y;
    if (scroll != 0.0f) {
        Zoom(scroll * zoomSpeed);
    }
}

void MapZoom::Zoom(float increment) {
    RectTransform* rect = content.get();
    if (!rect) {
        return;
    }
    Transform& t = rect->transform();
    const float s = Mathf::Clamp(t.localScale.x + increment, minZoom, maxZoom);
    t.localScale = Vector3(s, s, s);
}

}  // namespace dg
