/*
 * Converts between the content's place and a position from 0 to 1 by comparing both rectangles in
 * canvas space, where scales are already included. Setting a position moves the content through
 * its anchoredPosition.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/engine/GameObject.h"
#include "platform/math/Mathf.h"

namespace dg {
namespace {

float Min(const Rect& r, int axis) {
    return axis == 0 ? r.xMin() : r.yMin();
}

float Size(const Rect& r, int axis) {
    return axis == 0 ? r.width : r.height;
}

RectTransform* FindRect(const GameObject& root, const std::string& path) {
    const GameObject* found = path.empty() ? nullptr : root.FindChild(path);
    return found ? found->GetComponent<RectTransform>() : nullptr;
}

}  // namespace

void ScrollRect::Awake() {
    // References that are already set win over the paths. A path that finds nothing leaves the
    // reference null, which View and the position methods handle.
    if (!viewport) {
        viewport = FindRect(gameObject(), viewportPath);
    }
    if (!content) {
        content = FindRect(gameObject(), contentPath);
    }
}

const RectTransform* ScrollRect::View() const {
    if (const RectTransform* v = viewport.get()) {
        return v;
    }
    return GetComponent<RectTransform>();
}

float ScrollRect::NormalizedPosition(int axis) const {
    const RectTransform* view = View();
    const RectTransform* moving = content.get();
    if (!view || !moving) {
        return 0.0f;
    }
    const Rect v = view->canvasRect();
    const Rect c = moving->canvasRect();
    const float hidden = Size(c, axis) - Size(v, axis);
    // A viewport 100 wide at 0 and content 300 wide at -50 give hidden 200 and offset 50, so the
    // position is 0.25.
    const float offset = Min(v, axis) - Min(c, axis);
    if (hidden <= 0.0f) {
        return offset > 0.0f ? 1.0f : 0.0f;
    }
    // Not clamped: content moved past an edge reads below 0 or above 1.
    return offset / hidden;
}

void ScrollRect::SetNormalizedPosition(int axis, float p) {
    const RectTransform* view = View();
    RectTransform* moving = content.get();
    if (!view || !moving) {
        return;
    }
    const Rect v = view->canvasRect();
    const Rect c = moving->canvasRect();
    const float hidden = Size(c, axis) - Size(v, axis);
    if (hidden <= 0.0f) {
        return;
    }
    const float wantedMin = Min(v, axis) - Mathf::Clamp01(p) * hidden;
    const RectTransform* parent = moving->parentRect();
    const Vector2 unit = parent ? parent->canvasScale() : Vector2::one();
    const float perUnit = axis == 0 ? unit.x : unit.y;
    if (perUnit == 0.0f) {
        return;
    }
    // The shift is measured in canvas units but anchoredPosition is in the parent's, so under a
    // scale of 2 a move of 30 becomes 15.
    const float shift = (wantedMin - Min(c, axis)) / perUnit;
    (axis == 0 ? moving->anchoredPosition.x : moving->anchoredPosition.y) += shift;
}

}  // namespace dg
