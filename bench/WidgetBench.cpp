#include <benchmark/benchmark.h>
#include <imgui.h>

#include <memory>

#include "Level20Play.h"
#include "frontend/widgets/WidgetDrawer.h"

namespace dg {
namespace {

// An ImGui context of its own with its font atlas built; no renderer backend is needed to
// build draw lists.
class ImGuiFrames {
  public:
    ImGuiFrames() : context_(ImGui::CreateContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = {Viewport::kReferenceWidth, Viewport::kReferenceHeight};
        io.DeltaTime = bench::kFrame;
    }
    ImGuiFrames(const ImGuiFrames&) = delete;
    ImGuiFrames& operator=(const ImGuiFrames&) = delete;
    ~ImGuiFrames() { ImGui::DestroyContext(context_); }

    void BuildFonts() { ImGui::GetIO().Fonts->Build(); }
    static int Vertices() { return ImGui::GetDrawData()->TotalVtxCount; }

  private:
    ImGuiContext* context_;
};

void CountVertices(benchmark::State& state, int vertices) {
    state.counters["vertices"] = vertices;
    // Time per vertex drawn, the figure the two benchmarks below are compared by.
    state.counters["per_vertex"] = benchmark::Counter(
        vertices, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Dear ImGui's own demo window, as it opens: the yardstick for the cost of a vertex.
void BM_ImGuiDemoWindow(benchmark::State& state) {
    ImGuiFrames frames;
    frames.BuildFonts();
    for (int warm = 0; warm < 3; ++warm) {
        ImGui::NewFrame();
        ImGui::ShowDemoWindow();
        ImGui::Render();
    }
    for (auto _ : state) {
        ImGui::NewFrame();
        ImGui::ShowDemoWindow();
        ImGui::Render();
    }
    CountVertices(state, ImGuiFrames::Vertices());
}
BENCHMARK(BM_ImGuiDemoWindow)->Unit(benchmark::kMicrosecond);

// The draw lists of the HUD in level 20's play, as the widget drawer builds them each frame
// (no GL: the HUD shows no pictures).
void BM_WidgetDraw_Level20Hud(benchmark::State& state) {
    const auto catalogues = std::make_shared<const Catalogues>(LoadCatalogues(bench::ContentDir()));
    bench::Level20Play level(*catalogues);
    // Into play, with dinosaurs on the field and hurt.
    level.IntoPlay();
    for (int frame = 0; frame < 600; ++frame) {
        level.Frame();
    }
    if (!level.InPlay()) {
        state.SkipWithError("level 20 did not get into play");
        return;
    }
    ImGuiFrames frames;
    WidgetDrawer widgets(catalogues);
    std::string error;
    widgets.LoadFonts(error);
    frames.BuildFonts();
    const Viewport viewport = Viewport::For(1280, 720);
    const Pointer pointer;
    for (auto _ : state) {
        ImGui::NewFrame();
        widgets.Draw(level.world, viewport, pointer);
        ImGui::Render();
    }
    CountVertices(state, ImGuiFrames::Vertices());
}
BENCHMARK(BM_WidgetDraw_Level20Hud)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dg
