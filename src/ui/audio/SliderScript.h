#pragma once

#include "platform/engine/Component.h"

namespace dg {

// Keeps a world-space widget (an enemy's health bar) facing the main camera.
class SliderScript : public Behaviour<SliderScript> {
  public:
    void Update() override;
};

}  // namespace dg
