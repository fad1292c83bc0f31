#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"

namespace dg {

// Pinch or scroll to zoom the level map, within limits.
class MapZoom : public Behaviour<MapZoom> {
  public:
    Ref<RectTransform> content;
    float zoomSpeed = 0.1f;
    float minZoom = 0.5f;
    float maxZoom = 2.0f;

    void Update() override;

  private:
    void Zoom(float increment);
};

}  // namespace dg
