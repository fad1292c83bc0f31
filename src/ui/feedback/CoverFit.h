#pragma once

#include "platform/engine/Component.h"

namespace dg {

// Keeps its rectangle covering the parent's at a fixed aspect (width over height), centred,
// so a picture behind a screen fills any window without being stretched.
class CoverFit : public Behaviour<CoverFit> {
  public:
    float aspect = 4.0f / 3.0f;

    void LateUpdate() override;
};

}  // namespace dg
