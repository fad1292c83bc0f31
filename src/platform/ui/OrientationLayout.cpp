/*
 * Overwrites a widget's rectangle with one of two stored placements, chosen by the screen's shape
 * at each Apply. Changes made straight to the RectTransform last only until the next Apply, so
 * lasting ones belong in `landscape` or `portrait`.
 */
#include "platform/ui/OrientationLayout.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"

namespace dg {

void OrientationLayout::Apply() {
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) {
        return;
    }
    const Screen& screen = world().screen;
    const RectPlacement& p = IsPortrait(screen.width, screen.height) ? portrait : landscape;
    rect->anchorMin = p.anchorMin;
    rect->anchorMax = p.anchorMax;
    rect->pivot = p.pivot;
    rect->sizeDelta = p.sizeDelta;
    rect->anchoredPosition = p.anchoredPosition;
    rect->transform().localScale = Vector3(p.scale, p.scale, 1.0f);
}

OrientationLayout& OrientationLayout::Add(GameObject& widget, const RectPlacement& upright) {
    auto& turn = widget.AddComponent<OrientationLayout>();
    if (const RectTransform* rect = widget.GetComponent<RectTransform>()) {
        // Only the x scale is kept, so an uneven scale becomes uniform on the first Apply. Without
        // a RectTransform, landscape keeps its defaults.
        turn.landscape = {rect->anchorMin, rect->anchorMax,        rect->pivot,
                          rect->sizeDelta, rect->anchoredPosition, rect->transform().localScale.x};
    }
    turn.portrait = upright;
    return turn;
}

}  // namespace dg
