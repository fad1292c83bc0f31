#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"

namespace dg {
namespace {

Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}

float& At(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

}  // namespace

RectTransform* RectTransform::parentRect() const {
    const GameObject* parent = gameObject().parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

bool RectTransform::isScreenCanvasRoot() const {
    const Canvas* canvas = GetComponent<Canvas>();
    return canvas && canvas->renderMode == RenderMode::ScreenSpaceOverlay && !parentRect();
}

bool RectTransform::isWorldCanvasRoot() const {
    const Canvas* canvas = GetComponent<Canvas>();
    return canvas && canvas->renderMode == RenderMode::WorldSpace && !parentRect();
}

Rect RectTransform::Frame() const {
    if (const RectTransform* parent = parentRect()) {
        return parent->rect();
    }
    if (isWorldCanvasRoot()) {
        return {};
    }
    const Screen& screen = world().screen;
    return {0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

RectTransform::Placement RectTransform::Place() const {
    if (isScreenCanvasRoot()) {
        const Screen& screen = world().screen;
        const Vector2 size{static_cast<float>(screen.width), static_cast<float>(screen.height)};
        return {size, Mul(pivot, size)};
    }
    const Rect frame = Frame();
    const Vector2 origin{frame.x, frame.y};
    const Vector2 frameSize{frame.width, frame.height};
    const Vector2 low = origin + Mul(anchorMin, frameSize);
    const Vector2 high = origin + Mul(anchorMax, frameSize);
    return {high - low + sizeDelta, low + Mul(high - low, pivot) + anchoredPosition};
}

Rect RectTransform::rect() const {
    const Vector2 size = Place().size;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::localPosition() const {
    return Place().position;
}

Vector2 RectTransform::ToCanvas(Vector2 localPoint) const {
    if (isWorldCanvasRoot()) {
        return localPoint;
    }
    const Vector3& scale = transform().localScale;
    const Vector2 inParent = Place().position + Mul({scale.x, scale.y}, localPoint);
    const RectTransform* parent = parentRect();
    return parent ? parent->ToCanvas(inParent) : inParent;
}

Vector2 RectTransform::canvasScale() const {
    const Vector3& s = transform().localScale;
    const Vector2 own = isWorldCanvasRoot() ? Vector2::one() : Vector2{s.x, s.y};
    const RectTransform* parent = parentRect();
    return parent ? Mul(own, parent->canvasScale()) : own;
}

Rect RectTransform::canvasRect() const {
    const Rect r = rect();
    const Vector2 a = ToCanvas({r.xMin(), r.yMin()});
    const Vector2 b = ToCanvas({r.xMax(), r.yMax()});
    const float x = std::min(a.x, b.x);
    const float y = std::min(a.y, b.y);
    return {x, y, std::max(a.x, b.x) - x, std::max(a.y, b.y) - y};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (isScreenCanvasRoot()) {
        return;
    }
    const Rect frame = Frame();
    const float frameSize = axis == 0 ? frame.width : frame.height;
    const float span = axis == 0 ? anchorMax.x - anchorMin.x : anchorMax.y - anchorMin.y;
    At(sizeDelta, axis) = size - span * frameSize;
}

void RectTransform::ForceUpdateRectTransforms() {
    for (const GameObject* child : gameObject().children()) {
        if (!child->activeInHierarchy()) {
            continue;
        }
        if (RectTransform* r = child->GetComponent<RectTransform>()) {
            r->ForceUpdateRectTransforms();
        }
    }
    if (LayoutGroup* group = GetComponent<LayoutGroup>(); group && group->isActiveAndEnabled()) {
        group->Apply();
    }
}

}  // namespace dg
