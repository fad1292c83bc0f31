#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/Catalogues.h"
#include "frontend/input/InputMapper.h"
#include "frontend/input/Viewport.h"
#include "frontend/render/FrameBuilder.h"
#include "frontend/render/FrameData.h"
#include "frontend/render/GlRenderer.h"
#include "frontend/widgets/ServiceOverlay.h"
#include "frontend/widgets/WidgetDrawer.h"
#include "frontend/widgets/WidgetGl.h"

namespace dg {

class World;

// How a run goes, the same on every platform.
struct AppOptions {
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

// What the platform around the frame provides: its drawable's size and its half of the
// widget toolkit's frame (display size, clock, its own input bookkeeping).
class AppHost {
  public:
    virtual ~AppHost() = default;
    virtual Viewport CurrentViewport() const = 0;
    virtual void NewWidgetFrame() = 0;
};

// The game loop every platform shares. The platform opens its window and GL context, feeds
// its events to `mapper()` and calls Frame() once per display frame: input to the world,
// World::Step, the frame data, the 3D scene, the widgets and the overlay (the sources play
// through the world's audio backend as the step asks them to). Create it with the GL
// context current and the widget toolkit's context made.
class App {
  public:
    App(World& world, AppOptions options);
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The renderer and the widgets' GL half; after the platform's half of the widget toolkit.
    bool Start();

    InputMapper& mapper() { return mapper_; }
    const AppOptions& options() const { return options_; }

    struct FrameResult {
        bool drawn = false;
        bool over = false;  // the player quit or the run's frames are done
    };
    // The host's drawable at the widget size the player chose in the settings.
    Viewport ScaledViewport(const AppHost& host) const;

    // One display frame; `measuredSeconds` since the last one (ignored under a fixed step).
    FrameResult Frame(AppHost& host, float measuredSeconds);

    // The platform's own way out (the window closed): the frame about to run is the last.
    void EndAfterThisFrame() { ending_ = true; }

    // 0, or 1 after a failure (a screenshot that could not be written).
    int exitCode() const { return exitCode_; }
    int frameIndex() const { return frameIndex_; }

  private:
    void Step(const Viewport& viewport, float measuredSeconds);
    void Draw(AppHost& host);
    bool LastFrame() const;

    World& world_;
    AppOptions options_;
    WidgetDrawer widgets_;
    WidgetGl widgetGl_;
    render::GlRenderer renderer_;
    render::FrameBuilder builder_;
    render::FrameData frame_;
    InputMapper mapper_;
    int frameIndex_ = 0;
    int frameLimit_ = 0;
    int finishFrame_ = -1;
    int exitCode_ = 0;
    bool ending_ = false;
};

}  // namespace dg
