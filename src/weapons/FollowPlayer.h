#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector3.h"

namespace dg {

class GameObject;

// Keeps its object at a fixed world-axis offset from another one, turned as that one is.
// It follows after every frame's updates, so it sees the aim of the same frame.
class FollowPlayer : public Behaviour<FollowPlayer> {
  public:
    void LateUpdate() override;

    Ref<GameObject> player;
    Vector3 offset{-0.3f, 0.18f, -0.09f};
};

}  // namespace dg
