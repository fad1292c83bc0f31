/*
 * Stacks the active children along one axis by rewriting their anchors, size and position, then
 * optionally resizes its own rectangle to fit.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace dg {

void LayoutGroup::Apply() {
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) {
        return;
    }
    const bool horizontal = axis == LayoutAxis::Horizontal;
    float cursor = horizontal ? padding.left : padding.top;
    int placed = 0;
    for (const GameObject* child : gameObject().children()) {
        RectTransform* item = child->activeSelf() ? child->GetComponent<RectTransform>() : nullptr;
        if (!item) {
            continue;
        }
        // Measured before the anchors change, because the size depends on them; once both anchors
        // meet, sizeDelta alone has to hold it.
        const Rect r = item->rect();
        // Anchored to the top-left corner, so the group may grow without moving its items.
        item->anchorMin = item->anchorMax = {0.0f, 1.0f};
        item->sizeDelta = {r.width, r.height};
        const float x = horizontal ? cursor : padding.left;
        const float y = horizontal ? padding.top : cursor;
        // With x 10, y 5, a centred pivot and a 100 by 40 item this gives (60, -25); y is negated
        // because it grows upwards.
        item->anchoredPosition = {x + item->pivot.x * r.width,
                                  -(y + (1.0f - item->pivot.y) * r.height)};
        cursor += (horizontal ? r.width : r.height) + spacing;
        ++placed;
    }
    if (fitContent) {
        const float end = horizontal ? padding.right : padding.bottom;
        // Takes back the gap added after the last item.
        const float length = (placed > 0 ? cursor - spacing : cursor) + end;
        self->SetSizeWithCurrentAnchors(horizontal ? 0 : 1, length);
    }
}

}  // namespace dg
