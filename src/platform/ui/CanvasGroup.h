#pragma once

#include "platform/engine/Component.h"

namespace dg {

class GameObject;

// Fades and locks a whole widget subtree at once. Groups nest: alphas multiply, and any
// enclosing group that is not interactable (or does not block presses) decides for all
// below it. A disabled group has no effect.
class CanvasGroup : public Behaviour<CanvasGroup> {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    // As seen from a widget on this object.
    static float AlphaAt(const GameObject& object);
    static bool InteractableAt(const GameObject& object);
    static bool BlocksRaycastsAt(const GameObject& object);
};

}  // namespace dg
