#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Color.h"

namespace dg {

// What labels and images share: a tint, and whether pointer presses stop at it.
class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true;
};

}  // namespace dg
