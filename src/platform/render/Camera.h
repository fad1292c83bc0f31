#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/math/Color.h"

namespace dg {

class World;

// A perspective view from its object's transform.
class Camera : public Behaviour<Camera> {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // Cleared to this where no sky is set.
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    // Higher depth draws later, over lower ones.
    int depth = 0;

    // The first active and enabled camera on an object tagged "MainCamera", or null.
    static Camera* Main(const World& world);

    // Where the camera is in the world, kept while its transforms stay as they are.
    Vector3 worldPosition() const { return pose_.Of(transform()).position; }

    void Awake() override;
    void OnDestroy() override;

  private:
    mutable WorldPoseMemo pose_;
};

}  // namespace dg
