#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace dg {

// A widget's anchored rectangle inside its parent's (or, at the top of the tree, inside the
// screen). Everything is derived on demand from the anchors, so nothing goes stale; only
// layout groups have to be applied (ForceUpdateRectTransforms). The object's Transform adds
// its localScale (x, y) around the pivot; its position and rotation play no part.
//
// The root of a screen-space canvas always covers the screen. A world-space canvas is sized
// by its own sizeDelta and placed in 3D by its object's Transform.
class RectTransform : public Behaviour<RectTransform> {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    // Size beyond the distance between the anchors.
    Vector2 sizeDelta{100.0f, 100.0f};
    // The pivot's offset from its anchor point (the point between the anchors at the pivot's
    // fraction).
    Vector2 anchoredPosition;

    // This rectangle in its own space, the pivot at the origin.
    Rect rect() const;
    // Where the pivot sits in the parent rectangle's space (the parent's pivot at the origin).
    Vector2 localPosition() const;
    // The rectangle in canvas space, scales included: screen pixels from the bottom-left
    // corner under a screen-space canvas, the canvas's own rectangle space under a world-space
    // one.
    Rect canvasRect() const;
    Vector2 ToCanvas(Vector2 localPoint) const;
    // How much one unit of this rectangle's space measures in canvas space.
    Vector2 canvasScale() const;

    // Resizes along one axis (0 = x, 1 = y) by changing sizeDelta, the anchors kept.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The parent's rectangle, or null at the top of a widget tree.
    RectTransform* parentRect() const;

    // Applies the layout groups of this subtree, innermost first, so that rectangles laid out
    // by them are current.
    void ForceUpdateRectTransforms();

  private:
    // One rectangle of the chain from this one up to the top of its tree.
    struct Placement {
        const RectTransform* rect;
        Vector2 size;
        Vector2 position;
        bool worldCanvasRoot;
    };
    using Chain = std::vector<Placement>;
    // Measured top-down in one pass, so deep trees cost no more than their depth.
    Chain PlaceChain() const;
    static Vector2 ToCanvas(const Chain& chain, Vector2 localPoint);
};

}  // namespace dg
