/*
 * Computes widget rectangles from anchors, pivots and sizes each time they are asked for, caching
 * nothing. The measuring methods start from PlaceChain, which walks up to the top of the tree and
 * then sizes each level from its parent, and ToCanvas climbs the same chain to turn local points
 * into canvas space. ForceUpdateRectTransforms is the step that changes a subtree, running its
 * orientation layouts and layout groups.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/OrientationLayout.h"

namespace dg {
namespace {

Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}

Rect LocalRect(Vector2 size, Vector2 pivot) {
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

}  // namespace

RectTransform* RectTransform::parentRect() const {
    const GameObject* parent = gameObject().parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

// The chain starts with this rectangle, so front() is its own placement and always exists, and
// ends with the topmost one.
RectTransform::Chain RectTransform::PlaceChain() const {
    Chain chain;
    for (const RectTransform* r = this; r; r = r->parentRect()) {
        chain.push_back({r, {}, {}, false});
    }
    const Screen& screen = world().screen;
    const Rect screenRect{0.0f, 0.0f, static_cast<float>(screen.width),
                          static_cast<float>(screen.height)};
    // Runs from the top down, because each size depends on the parent's, which is the next entry.
    for (size_t i = chain.size(); i-- > 0;) {
        Placement& p = chain[i];
        const RectTransform& r = *p.rect;
        Rect frame = screenRect;
        if (i + 1 < chain.size()) {
            frame = LocalRect(chain[i + 1].size, chain[i + 1].rect->pivot);
        } else if (const Canvas* canvas = r.GetComponent<Canvas>()) {
            if (canvas->renderMode == RenderMode::ScreenSpaceOverlay) {
                p.size = {screenRect.width, screenRect.height};
                // The root's position is its pivot in screen pixels, which puts the canvas origin
                // at the bottom-left corner of the screen.
                p.position = Mul(r.pivot, p.size);
                continue;
            }
            p.worldCanvasRoot = true;
            // With an empty frame the anchors contribute nothing, leaving sizeDelta as the size.
            frame = {};
        }
        const Vector2 origin{frame.x, frame.y};
        const Vector2 frameSize{frame.width, frame.height};
        // In a 400x200 parent with a centred pivot, both anchors at (0, 1) give low and high
        // (-200, 100). With sizeDelta (100, 50), a centred pivot and anchoredPosition (60, -45),
        // the size is 100x50 and the position (-140, 55).
        const Vector2 low = origin + Mul(r.anchorMin, frameSize);
        const Vector2 high = origin + Mul(r.anchorMax, frameSize);
        p.size = high - low + r.sizeDelta;
        p.position = low + Mul(high - low, r.pivot) + r.anchoredPosition;
    }
    return chain;
}

Vector2 RectTransform::ToCanvas(const Chain& chain, Vector2 localPoint) {
    Vector2 p = localPoint;
    for (const Placement& placement : chain) {
        // The scale of a world canvas root belongs to its placement in the 3D scene, so the climb
        // stops below it.
        if (placement.worldCanvasRoot) {
            break;
        }
        const Vector3& scale = placement.rect->transform().localScale;
        // Points are relative to the pivot, so scaling comes before the shift into the parent's
        // space.
        p = placement.position + Mul({scale.x, scale.y}, p);
    }
    return p;
}

Rect RectTransform::rect() const {
    return LocalRect(PlaceChain().front().size, pivot);
}

Vector2 RectTransform::localPosition() const {
    return PlaceChain().front().position;
}

Vector2 RectTransform::ToCanvas(Vector2 localPoint) const {
    return ToCanvas(PlaceChain(), localPoint);
}

Vector2 RectTransform::canvasScale() const {
    Vector2 total = Vector2::one();
    for (const Placement& placement : PlaceChain()) {
        if (placement.worldCanvasRoot) {
            break;
        }
        const Vector3& scale = placement.rect->transform().localScale;
        total = Mul(total, {scale.x, scale.y});
    }
    return total;
}

Rect RectTransform::canvasRect() const {
    const Chain chain = PlaceChain();
    const Rect r = LocalRect(chain.front().size, pivot);
    // Two opposite corners are enough, as rotation plays no part; a negative scale can swap them,
    // hence the min and max below.
    const Vector2 a = ToCanvas(chain, {r.xMin(), r.yMin()});
    const Vector2 b = ToCanvas(chain, {r.xMax(), r.yMax()});
    const float x = std::min(a.x, b.x);
    const float y = std::min(a.y, b.y);
    return {x, y, std::max(a.x, b.x) - x, std::max(a.y, b.y) - y};
}

// With anchors 300 apart and a sizeDelta of 20 the size is 320; asking for 400 adds 80, and 300 +
// 100 gives 400.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const Chain chain = PlaceChain();
    const float now = axis == 0 ? chain.front().size.x : chain.front().size.y;
    // sizeDelta adds to the span between the anchors, so the change carries over one to one;
    // a screen canvas's root ignores it and keeps covering the screen.
    (axis == 0 ? sizeDelta.x : sizeDelta.y) += size - now;
}

void RectTransform::ForceUpdateRectTransforms() {
    // Its own placement first: the children's sizes may hang on it.
    if (OrientationLayout* turn = GetComponent<OrientationLayout>(); turn && turn->enabled()) {
        turn->Apply();
    }
    for (const GameObject* child : gameObject().children()) {
        if (!child->activeInHierarchy()) {
            continue;
        }
        // A child without a RectTransform ends the walk there, so widgets below it are not
        // updated.
        if (RectTransform* r = child->GetComponent<RectTransform>()) {
            r->ForceUpdateRectTransforms();
        }
    }
    if (LayoutGroup* group = GetComponent<LayoutGroup>(); group && group->isActiveAndEnabled()) {
        // Runs after the children, whose own groups may have just changed the sizes this one lines
        // up.
        group->Apply();
    }
}

}  // namespace dg
