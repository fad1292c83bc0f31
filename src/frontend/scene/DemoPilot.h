#pragma once

#include <unordered_map>
#include <vector>

#include "frontend/InputMapper.h"
#include "frontend/Viewport.h"
#include "frontend/scene/DemoScene.h"
#include "platform/engine/Object.h"

namespace dg {

class World;

// Plays the demo the way a player's hands would, through the input mapper: continues past
// the story and tutorial screens, swings the mouse onto the nearest dinosaur (leading it by
// the bullets' flight), holds the fire button while on target and sends a rocket at the big
// ones. It stops at an end screen, which is what a scripted check wants to see.
class DemoPilot {
  public:
    explicit DemoPilot(const DemoScene& scene) : scene_(scene) {}

    std::vector<InputEvent> operator()(World& world, int frame, const Viewport& viewport);

  private:
    struct Track {
        Vector3 position;
        Vector3 velocity;
        int frame = 0;
    };

    DemoScene scene_;
    bool firing_ = false;
    bool rocketDown_ = false;
    bool zoomed_ = false;
    int lastClick_ = -1000;
    int lastRocket_ = 0;
    int releasedAt_ = 0;
    std::unordered_map<const void*, Track> tracks_;
};

}  // namespace dg
