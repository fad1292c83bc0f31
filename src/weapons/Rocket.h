#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace dg {

// A pooled rocket. It explodes on its first contact with anything that is not a bullet and
// damages every enemy volume, and collects every barrel, within the record's blast radius.
class Rocket : public Behaviour<Rocket> {
  public:
    // The effect rises from a point this far above the rocket.
    static constexpr float EffectHeight = 1.0f;

    void OnTriggerEnter(Collider& other) override;
    void Explode();

    // The radius drawn around a selected rocket in an editor; the blast uses the record's.
    int expRange = 5;

  private:
    std::vector<Collider*> found_;  // reused by every blast of this rocket
};

}  // namespace dg
