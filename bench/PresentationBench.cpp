/*
 * Times three pieces of UI work separately: asking 200 nested widgets for their canvas rectangle,
 * forcing a layout update on a container of 100 items, and parsing one rich-text label. The first
 * two build their own World before the timing loop, so object creation stays out of the result.
 * Results pass through DoNotOptimize, which keeps the compiler from dropping work whose value is
 * otherwise unused.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"

namespace dg {
namespace {

// The anchors span 0.95 - 0.05 = 0.9 on both axes and the zero sizeDelta adds nothing to that. The
// returned reference is to a component in the world, so it must not outlive it.
RectTransform& Panel(World& world, GameObject* parent) {
    auto& r = world.CreateObject("panel", parent).AddComponent<RectTransform>();
    r.anchorMin = {0.05f, 0.05f};
    r.anchorMax = {0.95f, 0.95f};
    r.sizeDelta = {0.0f, 0.0f};
    return r;
}

// What the widget drawer does each frame: measure every widget of a menu five levels deep.
void BM_CanvasRect_200WidgetsDepth5(benchmark::State& state) {
    World world;
    GameObject& root = world.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    root.AddComponent<RectTransform>();
    GameObject* parent = &root;
    // Four nested panels here plus the widget level below make the five levels under the canvas.
    for (int depth = 0; depth < 4; ++depth) {
        parent = &Panel(world, parent).gameObject();
    }
    std::vector<RectTransform*> widgets;
    for (int i = 0; i < 200; ++i) {
        widgets.push_back(&Panel(world, parent));
    }
    for (auto _ : state) {
        // One iteration measures 200 widgets, so the reported time divided by 200 is the cost of
        // one.
        for (const RectTransform* w : widgets) {
            benchmark::DoNotOptimize(w->canvasRect());
        }
    }
}
BENCHMARK(BM_CanvasRect_200WidgetsDepth5)->Unit(benchmark::kMicrosecond);

// The shop's scroll content brought up to date before it is measured.
void BM_Layout_100Items(benchmark::State& state) {
    World world;
    GameObject& root = world.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    root.AddComponent<RectTransform>();
    RectTransform& content = Panel(world, &root);
    auto& group = content.gameObject().AddComponent<LayoutGroup>();
    group.spacing = 10.0f;
    group.fitContent = true;
    for (int i = 0; i < 100; ++i) {
        world.CreateObject("item", &content.gameObject()).AddComponent<RectTransform>();
    }
    for (auto _ : state) {
        content.ForceUpdateRectTransforms();
        benchmark::DoNotOptimize(content.sizeDelta);
    }
}
BENCHMARK(BM_Layout_100Items)->Unit(benchmark::kMicrosecond);

void BM_RichTextParse_Label(benchmark::State& state) {
    const char* text =
        "<b>Level 12</b>\n\n<color=yellow>You earned</color> <size=48>500</size> Gold!!";
    for (auto _ : state) {
        benchmark::DoNotOptimize(RichText::Parse(text));
    }
}
BENCHMARK(BM_RichTextParse_Label);

}  // namespace
}  // namespace dg
