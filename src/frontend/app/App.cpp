/*
 * Runs the game one display frame at a time: input goes through the mapper into the world, the
 * world steps, and the result is drawn as scene, widgets and overlay. Start must succeed before
 * the first Frame. The frame counter and limit, shared by Frame and Step, decide when a run ends.
 */
#include "frontend/app/App.h"

#include <imgui.h>

#include <utility>

#include "frontend/render/Screenshot.h"
#include "platform/engine/World.h"
#include "platform/input/ControlSettings.h"

namespace dg {

// The options are moved into options_ first and the later members read them from there, so
// options_ must stay declared ahead of them. A missing font only earns a warning.
App::App(World& world, AppOptions options)
    : world_(world),
      options_(std::move(options)),
      widgets_(options_.catalogues),
      builder_(options_.catalogues),
      frameLimit_(options_.frames) {
    std::string error;
    if (!widgets_.LoadFonts(error)) {
        world_.log.Warning("Widgets fall back to the built-in font: " + error);
    }
}

bool App::Start() {
    if (!widgetGl_.Start(world_.log)) {
        return false;
    }
    std::string error;
    if (!renderer_.Init(error)) {
        world_.log.Error("The renderer cannot start: " + error);
        return false;
    }
    return true;
}

// The index counts from 0: with a limit of 3 this holds at index 2, the third frame. A limit of 0
// never ends the run.
bool App::LastFrame() const {
    return frameLimit_ > 0 && frameIndex_ + 1 == frameLimit_;
}

Viewport App::ScaledViewport(const AppHost& host) const {
    return host.CurrentViewport().Scaled(ControlSettings::Of(world_).uiScale);
}

App::FrameResult App::Frame(AppHost& host, float measuredSeconds) {
    FrameResult result;
    mapper_.SetControls(&ControlSettings::Of(world_));
    const Viewport viewport = ScaledViewport(host);
    Step(viewport, measuredSeconds);
    // Asked after the step, because the step may just have set a new limit.
    const bool last = LastFrame();
    result.over = ending_ || world_.screen.quitRequested || last;
    // Early frames are skipped for speed, but the last one and those after the finish are drawn
    // whatever drawFromFrame says.
    if (frameIndex_ >= options_.drawFromFrame || finishFrame_ >= 0 || last) {
        Draw(host);
        result.drawn = true;
        if (!options_.screenshotPath.empty() && result.over) {
            const Viewport shot = host.CurrentViewport();
            if (!WriteScreenshot(options_.screenshotPath, shot.pixelWidth, shot.pixelHeight,
                                 world_.log)) {
                exitCode_ = 1;
            }
        }
    }
    // Follows the drawing, which still reads the mapper's pointer.
    mapper_.EndFrame();
    ++frameIndex_;
    return result;
}

void App::Step(const Viewport& viewport, float measuredSeconds) {
    mapper_.SetViewport(viewport);
    world_.screen.width = viewport.screenWidth;
    world_.screen.height = viewport.screenHeight;
    const float dt = options_.fixedStep > 0.0f ? options_.fixedStep : measuredSeconds;
    // Made-up events must be in the mapper before Apply hands the input to the world, or they
    // would miss this step.
    if (options_.autoplay) {
        for (const InputEvent& e : options_.autoplay(world_, frameIndex_, viewport)) {
            mapper_.Handle(e, world_.screen);
        }
    }
    mapper_.Apply(world_.input, world_.screen, dt);
    if (options_.beforeFrame) {
        options_.beforeFrame(world_, frameIndex_);
    }
    world_.Step(dt);
    // Only the first true answer counts. Finishing at frame 100 with 45 frames to follow sets the
    // limit to 146, so index 145 is the last.
    if (options_.finished && finishFrame_ < 0 && options_.finished(world_)) {
        finishFrame_ = frameIndex_;
        frameLimit_ = frameIndex_ + 1 + options_.framesAfterFinish;
    }
}

void App::Draw(AppHost& host) {
    // Worked out anew, so a uiScale changed during the step already counts here.
    const Viewport viewport = ScaledViewport(host);
    builder_.Build(world_, viewport.pixelWidth, viewport.pixelHeight, frame_);
    renderer_.Render(frame_, builder_.models());

    // The toolkit needs both backend halves prepared before ImGui::NewFrame, and all widget
    // drawing between that call and ImGui::Render. The overlay comes second to lie on top.
    widgetGl_.NewFrame();
    host.NewWidgetFrame();
    ImGui::NewFrame();
    const Pointer& pointer = mapper_.pointer();
    // A covered game feels nothing of the pointer, not even where it hovers.
    widgets_.Draw(world_, viewport, options_.overlay.Blocks() ? Pointer{} : pointer);
    options_.overlay.Draw(viewport, pointer);
    ImGui::Render();
    widgetGl_.RenderDrawData();
}

}  // namespace dg
