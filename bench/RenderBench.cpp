#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "Level20Play.h"
#include "frontend/render/FrameBuilder.h"
#include "frontend/render/GlRenderer.h"
#include "frontend/render/Screenshot.h"
#include "frontend/sdl/DesktopWindow.h"
#include "frontend/widgets/WidgetDrawer.h"
#include "frontend/widgets/WidgetGl.h"

namespace dg {
namespace {

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool HasDisplay(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run -a -s \"-screen 0 1280x720x24\"");
        return false;
    }
    return true;
}

// The window's size: 1280x720 unless DINOGUARD_BENCH_SIZE says WxH (720x1280 for a phone held
// upright; under Xvfb the screen must be as large).
void WindowSize(DesktopOptions& options) {
    const char* size = std::getenv("DINOGUARD_BENCH_SIZE");
    int w = 0;
    int h = 0;
    if (size && std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
        options.width = w;
        options.height = h;
    }
}

// With DINOGUARD_BENCH_SHOTS=DIR, the 3D scene of the last frame (without the widgets over it)
// is also written as DIR/<name>.png, to look at what the benchmark drew.
bool WantsShot() {
    const char* dir = std::getenv("DINOGUARD_BENCH_SHOTS");
    return dir && *dir;
}

void KeepShot(const std::string& name, const Viewport& viewport, Log& log) {
    const char* dir = std::getenv("DINOGUARD_BENCH_SHOTS");
    WriteScreenshot(std::string(dir) + "/" + name + ".png", viewport.pixelWidth,
                    viewport.pixelHeight, log);
}

// What the last frame held: the models it drew, the vertices handed to GL.
void CountFrame(benchmark::State& state, World& world, const render::FrameData& frame,
                render::ModelCache& models, const render::GlRenderer& renderer) {
    state.counters["instances"] = static_cast<double>(frame.instanceCount);
    state.counters["dinosaurs"] = static_cast<double>(world.FindGameObjectsWithTag("Enemy").size());
    state.counters["sprites"] = static_cast<double>(
        (frame.glowSprites.size() + frame.shadeSprites.size()) / render::SpriteVertex::kPerQuad);
    double vertices = 0.0;
    for (size_t id = 0; id < frame.batches.size(); ++id) {
        vertices += static_cast<double>(frame.batches[id].size() *
                                        models.mesh(static_cast<int>(id)).vertices.size());
    }
    double cards = 0.0;
    for (const auto& batch : frame.cardBatches) {
        cards += static_cast<double>(batch.size());
    }
    vertices += cards * 4;  // a card's corners
    state.counters["cards"] = cards;
    state.counters["vertices"] = vertices;
    state.counters["draws"] = static_cast<double>(renderer.drawCalls());
}

// Measures the main thread's CPU time to gather the frame from the world and hand the 3D
// scene (one instanced draw per model) and the widgets to GL; the GPU's own work (and the
// swap) is left out. Needs a display: run it under xvfb-run.
void RenderFrames(benchmark::State& state, const std::string& name, World& world,
                  const std::shared_ptr<const Catalogues>& catalogues) {
    DesktopOptions options;
    options.title = "Dinoguard (render benchmark)";
    options.fixedStep = 1.0f / 60.0f;  // no vertical sync
    WindowSize(options);
    DesktopWindow window;
    if (!window.Open(options, world.log)) {
        state.SkipWithError("no OpenGL ES 3.0 window");
        return;
    }
    WidgetDrawer widgets(catalogues);
    std::string error;
    widgets.LoadFonts(error);
    render::GlRenderer renderer;
    WidgetGl widgetRenderer;
    if (!window.StartImGui(world.log) || !widgetRenderer.Start(world.log) ||
        !renderer.Init(error)) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    render::FrameBuilder builder(catalogues);
    render::FrameData frame;
    const Viewport viewport = window.CurrentViewport();
    world.screen.width = viewport.screenWidth;
    world.screen.height = viewport.screenHeight;
    Pointer pointer;
    const auto widgetLists = [&] {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        widgets.Draw(world, viewport, pointer);
        ImGui::Render();
    };
    // The first frame builds every model and paints the pictures: not what a frame costs.
    for (int warm = 0; warm < 3; ++warm) {
        builder.Build(world, viewport.pixelWidth, viewport.pixelHeight, frame);
        renderer.Render(frame, builder.models());
        SDL_GL_SwapWindow(window.window());
    }
    // Where the time goes, in thread CPU time: gathering the frame, the widgets' draw lists,
    // and GL (which on a software driver also shades the vertices on this thread).
    double gather = 0.0;
    double lists = 0.0;
    double gl = 0.0;
    double widgetGl = 0.0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        builder.Build(world, viewport.pixelWidth, viewport.pixelHeight, frame);
        const double t1 = ThreadSeconds();
        renderer.Render(frame, builder.models());
        const double t2 = ThreadSeconds();
        widgetLists();
        const double t3 = ThreadSeconds();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        const double t4 = ThreadSeconds();
        gather += t1 - t0;
        lists += t3 - t2;
        gl += t2 - t1;
        widgetGl += t4 - t3;
        state.PauseTiming();
        SDL_GL_SwapWindow(window.window());
        state.ResumeTiming();
    }
    if (WantsShot()) {
        builder.Build(world, viewport.pixelWidth, viewport.pixelHeight, frame);
        renderer.Render(frame, builder.models());
        KeepShot(name, viewport, world.log);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["gather_ms"] = gather / n * 1e3;
    state.counters["widgets_ms"] = lists / n * 1e3;
    state.counters["scene_gl_ms"] = gl / n * 1e3;
    state.counters["widget_gl_ms"] = widgetGl / n * 1e3;
    CountFrame(state, world, frame, builder.models(), renderer);
}
// One frame of the whole game at level 20's busiest moment, played by the bot: the most
// dinosaurs the level has on the field, the gun firing, effects in the air.
void BM_RenderFrame_Level20Play(benchmark::State& state) {
    if (!HasDisplay(state)) {
        return;
    }
    const auto catalogues = std::make_shared<const Catalogues>(LoadCatalogues(bench::ContentDir()));
    const bench::Level20Peak peak = bench::FindLevel20Peak(*catalogues);
    bench::Level20Play level(*catalogues);
    for (int frame = 0; frame < peak.frame; ++frame) {
        level.Frame();
    }
    RenderFrames(state, "RenderFrame_Level20Play", level.world, catalogues);
}
BENCHMARK(BM_RenderFrame_Level20Play)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same with a crowd of N dinosaurs and N bullets in front of the player (bench::Crowd).
void BM_RenderFrame_Crowd(benchmark::State& state) {
    if (!HasDisplay(state)) {
        return;
    }
    const auto catalogues = std::make_shared<const Catalogues>(LoadCatalogues(bench::ContentDir()));
    bench::Crowd crowd(*catalogues, static_cast<int>(state.range(0)));
    for (int frame = 0; frame < 30; ++frame) {
        crowd.Recycle();
        crowd.level.Frame();
    }
    RenderFrames(state, "RenderFrame_Crowd_" + std::to_string(state.range(0)), crowd.level.world,
                 catalogues);
}
BENCHMARK(BM_RenderFrame_Crowd)->Unit(benchmark::kMillisecond)->Arg(2000)->MinTime(2.0);

}  // namespace
}  // namespace dg
