#pragma once

#include <functional>
#include <string>

#include "frontend/app/App.h"

namespace dg {

class World;

struct WebOptions : AppOptions {
    // The page's canvas, as a CSS selector.
    std::string canvas = "#canvas";
    // Called after every frame (the sound stream, which has no thread of its own here).
    std::function<void()> afterFrame;
};

// Runs the world in the page's canvas: a WebGL 2 context, the page's touch, mouse, key,
// orientation, motion and visibility events through the input mapper, and the shared
// App::Frame once per animation frame. Returns at once; the page's animation frames drive the
// game from then on, and the world is shut down when the game ends or the page goes away.
// False when the canvas or WebGL 2 is missing.
bool RunWeb(World& world, WebOptions options);

}  // namespace dg
