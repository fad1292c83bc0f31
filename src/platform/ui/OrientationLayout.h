#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Vector2.h"

namespace dg {

class GameObject;

// Where a widget sits in its parent for one way of holding the screen.
struct RectPlacement {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 anchoredPosition;
    // Uniform scale of the widget and all it holds, type included.
    float scale = 1.0f;
};

// Moves its widget between two placements as the screen turns: one for a screen at least as
// wide as tall, one for a taller one (a phone is held either way). Applied with the layout
// groups (RectTransform::ForceUpdateRectTransforms), so every drawn frame follows the screen.
class OrientationLayout : public Behaviour<OrientationLayout> {
  public:
    RectPlacement landscape;
    RectPlacement portrait;

    static bool IsPortrait(int width, int height) { return height > width; }
    void Apply();

    // Keeps the widget's present placement for a screen held across and gives it `upright`
    // for one held upright.
    static OrientationLayout& Add(GameObject& widget, const RectPlacement& upright);
};

}  // namespace dg
