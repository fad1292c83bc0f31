/*
 * Sizes a rectangle from its parent's current one each frame, so a resized window is followed
 * without an event.
 */
#include "ui/feedback/CoverFit.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace dg {

void CoverFit::LateUpdate() {
    auto* rect = GetComponent<RectTransform>();
    const GameObject* parent = gameObject().parent();
    const RectTransform* outer = parent ? parent->GetComponent<RectTransform>() : nullptr;
    if (!rect || !outer || aspect <= 0.0f) {
        return;
    }
    const Rect area = outer->rect();
    // The larger of two needs: at aspect 2 in an 800 by 600 parent the height asks for 1200,
    // giving 1200 by 600.
    const float width = std::max(area.width, area.height * aspect);
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {0.0f, 0.0f};
    rect->sizeDelta = {width, width / aspect};
}

}  // namespace dg
