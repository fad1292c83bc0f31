#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace dg {

// Keeps a world-space widget (an enemy's health bar) facing the main camera.
class SliderScript : public Behaviour<SliderScript> {
  public:
    SliderScript() = default;
    // A copy finds its own world's viewpoint and works its own turn out.
    SliderScript(const SliderScript& other) : Behaviour(other) {}
    SliderScript& operator=(const SliderScript&) = delete;

    void Update() override;

  private:
    struct Viewpoint;
    // The last turn worked out and what it was worked out from.
    struct Turned {
        Vector3 direction;  // from the bar to the camera
        Quaternion parentRotation;
        Quaternion localRotation;  // what it gave
        bool valid = false;
    };
    bool StillFacing(Vector3 direction, Quaternion parentRotation) const;

    Viewpoint* viewpoint_ = nullptr;  // its world's, found at the first update
    Turned turned_;
};

}  // namespace dg
