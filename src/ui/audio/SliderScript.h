#pragma once

#include "platform/engine/Component.h"

namespace dg {

// Keeps a world-space widget (an enemy's health bar) facing the main camera.
class SliderScript : public Behaviour<SliderScript> {
  public:
    SliderScript() = default;
    // A copy finds its own world's viewpoint.
    SliderScript(const SliderScript& other) : Behaviour(other) {}
    SliderScript& operator=(const SliderScript&) = delete;

    void Update() override;

  private:
    struct Viewpoint;
    Viewpoint* viewpoint_ = nullptr;  // its world's, found at the first update
};

}  // namespace dg
