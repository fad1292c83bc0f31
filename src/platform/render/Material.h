#pragma once

#include <string>

#include "platform/math/Color.h"

namespace dg {

// How a surface is drawn. Renderers share one through a shared_ptr until an object asks for
// a private copy to tint itself.
struct Material {
    std::string name;
    Color color = Color::white();
};

}  // namespace dg
