#pragma once

#include <string>

#include "frontend/app/App.h"

namespace dg {

class World;

struct DesktopOptions : AppOptions {
    std::string title = "Dinoguard";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
};

// Opens the window and runs the world in it until the player quits (or the frame count is
// reached): SDL events through the input mapper into the world's Input, then the shared
// App::Frame with the measured frame time. Returns the process exit code; shuts the world
// down on the way out.
int RunDesktop(World& world, const DesktopOptions& options);

struct ScreenshotOptions {
    std::string path;
    int frames = 60;
    int width = 1280;
    int height = 720;
    std::shared_ptr<const Catalogues> catalogues;
    std::function<void(World&, int)> beforeFrame;
    std::function<std::vector<InputEvent>(World&, int, const Viewport&)> autoplay;
    std::function<bool(World&)> finished;
    int framesAfterFinish = 45;
    ServiceOverlay overlay;
};

// Runs up to `frames` frames at a fixed 1/60 s (drawing only the last second of them, or the
// frames after `finished`) and writes the last one as a PNG.
int RunScreenshot(World& world, const ScreenshotOptions& options);

}  // namespace dg
