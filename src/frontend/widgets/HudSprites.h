#pragma once

#include <string>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"

struct ImDrawList;

namespace dg {

// The play feedback's marks, drawn as lines rather than pictures so they stay sharp at any
// size: "crosshair", "hitmarker", "ring", "marker" (a chevron pointing down at a far
// dinosaur), "check" and "lock" (the map's won and locked levels). False for any other name.
bool DrawHudSprite(ImDrawList& draw, const std::string& sprite, const Rect& r, Color color,
                   float alpha, float scale);

}  // namespace dg
