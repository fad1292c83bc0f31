#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Color.h"

namespace dg {

// A tint blended over the whole picture while switched on; the alpha of the colour is its
// strength.
class FullScreenPass : public Behaviour<FullScreenPass> {
  public:
    // Off until the game switches it on, so a scene never starts tinted.
    bool active = false;
    Color color = Color::clear();
    // How much of the picture the colour covers at full alpha: below 1 the pass is a wash
    // through which the scene stays readable.
    float opacity = 1.0f;

    void SetActive(bool on) { active = on; }
    // What the frontend tests before drawing the pass.
    bool isDrawn() const { return active && isActiveAndEnabled(); }

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace dg
