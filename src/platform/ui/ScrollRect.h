#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"

namespace dg {

// A scroll view: `content` moves behind the `viewport` (the scroll view's own rectangle when
// no viewport is set). A normalised position is 0 with the content's left (bottom) edge at
// the viewport's left (bottom) edge and 1 with its right (top) edge at the viewport's right
// (top) edge; setting one moves the content, clamped to that range. Content that fits inside
// the viewport does not scroll.
class ScrollRect : public Behaviour<ScrollRect> {
  public:
    // Set these on scene objects; on a template leave them empty and Awake finds them by the
    // paths below, so a copy never scrolls the template's content.
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    std::string contentPath = "Viewport/Content";
    std::string viewportPath = "Viewport";
    bool horizontal = true;
    bool vertical = true;
    // Off for content that puts the wheel to another use (the map zooms with it).
    bool wheelScrolls = true;

    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void SetHorizontalNormalizedPosition(float p) { SetNormalizedPosition(0, p); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetVerticalNormalizedPosition(float p) { SetNormalizedPosition(1, p); }

    void Awake() override;

  private:
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(int axis, float p);
    const RectTransform* View() const;
};

}  // namespace dg
