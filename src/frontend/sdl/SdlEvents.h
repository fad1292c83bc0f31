#pragma once

#include <optional>

#include <SDL.h>

#include "frontend/input/InputMapper.h"

namespace dg {

// SDL's event in our own words, or nothing for events the mapper does not take. Mouse
// positions are scaled from window points to drawable pixels by `pixelRatio`.
std::optional<InputEvent> Translate(const SDL_Event& event, float pixelRatio);

}  // namespace dg
