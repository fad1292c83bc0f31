#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/Catalogues.h"
#include "frontend/InputMapper.h"
#include "frontend/Viewport.h"
#include "frontend/services/ServiceOverlay.h"

namespace dg {

class World;

struct DesktopOptions {
    std::string title = "Dinoguard";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    // The recipes of models, skies and pictures; without them only the fixed models show.
    std::shared_ptr<const Catalogues> catalogues;
    // 0 runs until the player quits; otherwise the run ends after this many frames.
    int frames = 0;
    // Above 0 the world steps by this much every frame instead of the measured time, so a
    // scripted run sees the same frames on every machine.
    float fixedStep = 0.0f;
    // Called before every World::Step with the frame's number (bots, scripted checks).
    std::function<void(World&, int)> beforeFrame;
    // A player's hands made up by a bot: its events go through the input mapper like the
    // real ones, before the frame's input is handed to the world.
    std::function<std::vector<InputEvent>(World&, int, const Viewport&)> autoplay;
    // Frames before this one are stepped but not drawn, so a scripted run gets to the
    // moment it wants quickly.
    int drawFromFrame = 0;
    // Ends the run this many frames after `finished` first answers true.
    std::function<bool(World&)> finished;
    int framesAfterFinish = 45;
    // When set, the last frame is written there as a PNG.
    std::string screenshotPath;
    // The local services' ads, checkout and toasts, drawn over everything; while an ad or the
    // checkout is up the widgets beneath get no pointer.
    ServiceOverlay overlay;
};

// Opens the window and runs the world in it until the player quits (or the frame count is
// reached): SDL events through the input mapper into the world's Input, World::Step with
// the measured frame time, the 3D scene, then the widgets. Returns the process exit code;
// shuts the world down on the way out.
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
