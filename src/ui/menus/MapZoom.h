#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"

namespace dg {

class GameObject;
class ScrollRect;

// Pinch or scroll to zoom the level map, within limits. Only a map in sight answers: none of
// the panels that cover it is open, and the wheel's pointer or both fingers lie over `area`.
// A zoomed map keeps its scroll view in range, so it pans to every edge and none further.
class MapZoom : public Behaviour<MapZoom> {
  public:
    Ref<RectTransform> content;
    float zoomSpeed = 0.1f;
    float minZoom = 0.5f;
    float maxZoom = 2.0f;
    // Where the map shows on screen; without one the whole screen counts.
    Ref<RectTransform> area;
    // The scroll view that pans the content.
    Ref<ScrollRect> scroll;
    // Panels drawn over the map: while one is open the map is out of sight.
    std::vector<Ref<GameObject>> coveredBy;

    void Update() override;

  private:
    void Zoom(float increment);
    bool InSight() const;
    bool Over(Vector2 screenPoint) const;
    void KeepInRange();
};

}  // namespace dg
