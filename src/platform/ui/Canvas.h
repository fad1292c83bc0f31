#pragma once

#include "platform/engine/Component.h"

namespace dg {

class World;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

// The root of a widget tree (it also needs a RectTransform). Screen-space canvases are drawn
// over the 3D picture in sortingOrder; world-space ones (health bars) stand in the scene.
class Canvas : public Behaviour<Canvas> {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;

    // Brings the layout of every awake canvas up to date; the frontend calls it before it
    // draws, and code that measures laid-out widgets may call it first.
    static void ForceUpdateCanvases(World& world);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace dg
