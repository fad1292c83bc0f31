#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Color.h"

namespace dg {

enum class LightType { Directional, Point };

// A directional light shines along its object's forward axis; a point light from its position.
class Light : public Behaviour<Light> {
  public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;  // point lights only

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace dg
