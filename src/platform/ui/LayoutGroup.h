#pragma once

#include "platform/engine/Component.h"

namespace dg {

enum class LayoutAxis { Horizontal, Vertical };

struct Padding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// Lines up the active child widgets of its object one after another from the top-left
// corner, each at its own size (the content of a scroll view: shop items, map levels).
// Applied by RectTransform::ForceUpdateRectTransforms and Canvas::ForceUpdateCanvases.
class LayoutGroup : public Behaviour<LayoutGroup> {
  public:
    LayoutAxis axis = LayoutAxis::Horizontal;
    Padding padding;
    float spacing = 0.0f;
    // The group's own length along the axis then fits its children and padding.
    bool fitContent = false;
    // Lines the items up in as many rows (columns for a vertical group) as fill the parent's
    // extent across the axis, all scaled alike up to maxItemScale, picking the count that
    // covers most of the parent: cards that fill a short panel in one row and a tall one in
    // several. The items are taken to share one size.
    bool wrapToFill = false;
    float maxItemScale = 2.0f;

    void Apply();
};

}  // namespace dg
