/*
 * Checks how widget rectangles are worked out from anchors, pivots, size deltas and scale, and how
 * layout groups and scroll views move them. The fixture supplies a 1280 by 720 screen with one
 * canvas, and the tests hang widgets below it and compare rectangles measured on demand.
 * Coordinates grow to the right and upwards, and a rectangle's x and y name its lower left corner.
 * Layout groups are the exception to measuring on demand here: their test forces an update before
 * it reads positions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace dg {
namespace {

// Compares field by field with a tolerance, since anchor and scale arithmetic is done in floats;
// the label tells which case failed.
void ExpectRect(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

// Creates an object with a rectangle of the given size delta, at the root when parent is null.
// Anchors and pivot keep their defaults, so callers set those they depend on.
RectTransform& Widget(World& world, const char* name, GameObject* parent, Vector2 size) {
    auto& r = world.CreateObject(name, parent).AddComponent<RectTransform>();
    r.sizeDelta = size;
    return r;
}

class RectTest : public ::testing::Test {
  protected:
    // The body runs after the members below are initialised, so canvasObject and its rectangle
    // already exist here.
    RectTest() {
        world.screen.width = 1280;
        world.screen.height = 720;
        canvasObject.AddComponent<Canvas>();
        canvas.sizeDelta = {10.0f, 10.0f};  // ignored: a screen canvas covers the screen
    }
    World world;
    // These two depend on the order of declaration: world first, then the object, then the
    // rectangle added to it.
    GameObject& canvasObject = world.CreateObject("Canvas");
    RectTransform& canvas = canvasObject.AddComponent<RectTransform>();
};

TEST_F(RectTest, AnchorsPlaceWidgetsInsideTheScreen) {
    ExpectRect(canvas.canvasRect(), {0, 0, 1280, 720}, "canvas");

    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        float scale;
        Rect expected;
    };
    // The size delta is added to the span between the anchors: stretched, 1280 - 20 = 1260 and 720
    // - 40 = 680, with the centred pivot sharing the margins as 10 and 20 a side. For the top-left
    // case the pivot lands at (10, 710), and the 50 height below it gives y 660. Scaling by 2
    // about the centre (660, 360) gives a 200 square from (560, 260).
    const std::vector<Case> cases{
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 100},
         {0, 0},
         1,
         {590, 310, 100, 100}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-20, -40},
         {0, 0},
         1,
         {10, 20, 1260, 680}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {200, 50}, {10, -10}, 1, {10, 660, 200, 50}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 80}, {0, 0}, 1, {0, 0, 1280, 80}},
        {"scaled about its pivot",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 100},
         {20, 0},
         2,
         {560, 260, 200, 200}},
    };
    for (const Case& c : cases) {
        RectTransform& r = Widget(world, c.what, &canvasObject, c.sizeDelta);
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.anchoredPosition = c.anchoredPosition;
        r.transform().localScale = {c.scale, c.scale, 1};
        ExpectRect(r.canvasRect(), c.expected, c.what);
    }
}

TEST_F(RectTest, ChildrenMeasureAgainstTheirParent) {
    RectTransform& panel = Widget(world, "Panel", &canvasObject, {200, 50});
    panel.anchorMin = panel.anchorMax = panel.pivot = {0, 1};
    panel.anchoredPosition = {10, -10};
    // The panel's pivot is at (10, 710) on screen and the canvas pivot at (640, 360), so the
    // difference is (-630, 350).
    EXPECT_NEAR(panel.localPosition().x, -630, 1e-3f) << "from the canvas's centred pivot";
    EXPECT_NEAR(panel.localPosition().y, 350, 1e-3f);

    RectTransform& fill = Widget(world, "Fill", &panel.gameObject(), {0, 0});
    fill.anchorMin = {0, 0};
    fill.anchorMax = {0.5f, 1};
    // rect() is relative to the widget's own pivot, so a 100 by 50 box with a centred pivot starts
    // at (-50, -25).
    ExpectRect(fill.rect(), {-50, -25, 100, 50}, "half the parent, own pivot at the centre");
    ExpectRect(fill.canvasRect(), {10, 660, 100, 50}, "half the parent on screen");

    // The screen size is read when measured, so a resized window needs no update.
    world.screen.width = 640;
    world.screen.height = 360;
    // The panel hangs from the top edge: 360 - 10 - 50 = 300, while x stays 10 from the left.
    ExpectRect(fill.canvasRect(), {10, 300, 100, 50}, "after a resize");

    // A widget outside any canvas measures against the screen.
    RectTransform& loose = Widget(world, "Loose", nullptr, {0, 0});
    loose.anchorMin = {0, 0};
    loose.anchorMax = {1, 1};
    ExpectRect(loose.canvasRect(), {0, 0, 640, 360}, "loose");
}

TEST_F(RectTest, WorldSpaceCanvasIsSizedByItself) {
    GameObject& enemy = world.CreateObject("Enemy");
    GameObject& bar = world.CreateObject("HealthBar", &enemy);
    bar.AddComponent<Canvas>().renderMode = RenderMode::WorldSpace;
    bar.transform.localScale = {0.01f, 0.01f, 0.01f};  // 3D placement only
    RectTransform& root = bar.AddComponent<RectTransform>();
    root.sizeDelta = {200, 30};
    // This offset must have no effect: a world space root is measured around its own pivot, hence
    // (-100, -15) below.
    root.anchoredPosition = {500, 500};
    RectTransform& slider = Widget(world, "Slider", &bar, {-10, -10});
    slider.anchorMin = {0, 0};
    slider.anchorMax = {1, 1};
    ExpectRect(root.canvasRect(), {-100, -15, 200, 30}, "root");
    // The slider spans its parent less 10 in each direction, 190 by 20, centred on the same pivot;
    // the 0.01 scale does not enter.
    ExpectRect(slider.canvasRect(), {-95, -10, 190, 20}, "slider");
}

TEST_F(RectTest, LayoutGroupLinesUpActiveChildrenAndFitsThem) {
    RectTransform& content = Widget(world, "Content", &canvasObject, {0, 0});
    content.anchorMin = {0, 0};
    content.anchorMax = {0, 1};
    // With the pivot on the left edge, fitting the width extends the content to the right and
    // leaves its left side at 0.
    content.pivot = {0, 1};
    auto& group = content.gameObject().AddComponent<LayoutGroup>();
    // The expected numbers below use the first value as left inset, the second as right and the
    // third as top.
    group.padding = {10, 20, 5, 0};
    group.spacing = 5;
    group.fitContent = true;
    std::vector<RectTransform*> items;
    for (const float width : {100.0f, 60.0f, 50.0f, 100.0f}) {
        RectTransform& item = Widget(world, "Item", &content.gameObject(), {width, 80});
        items.push_back(&item);
    }
    // A hidden item must give up both its width and its gap, so only two gaps of 5 are counted.
    items[1]->gameObject().SetActive(false);

    Canvas::ForceUpdateCanvases(world);
    EXPECT_NEAR(content.rect().width, 10 + 100 + 5 + 50 + 5 + 100 + 20, 1e-3f);
    // Each x is the previous x plus width plus spacing: 10 + 100 + 5 = 115, then 115 + 50 + 5 =
    // 170. The y is 720 - 5 - 80 = 635.
    const std::vector<Rect> expected{{10, 635, 100, 80}, {115, 635, 50, 80}, {170, 635, 100, 80}};
    const std::vector<RectTransform*> shown{items[0], items[2], items[3]};
    for (size_t i = 0; i < shown.size(); ++i) {
        ExpectRect(shown[i]->canvasRect(), expected[i], "item");
    }
    // Applying it again changes nothing.
    content.ForceUpdateRectTransforms();
    ExpectRect(items[3]->canvasRect(), expected[2], "again");
}

TEST_F(RectTest, ScrollViewMovesItsContentByNormalisedPosition) {
    GameObject& prefab = world.CreateTemplate("Shop");
    prefab.AddComponent<RectTransform>().sizeDelta = {200, 100};
    prefab.AddComponent<ScrollRect>();
    GameObject& viewportObject = world.CreateTemplate("Viewport", &prefab);
    auto& viewportRect = viewportObject.AddComponent<RectTransform>();
    viewportRect.anchorMin = {0, 0};
    viewportRect.anchorMax = {1, 1};
    viewportRect.sizeDelta = {0, 0};
    auto& contentRect =
        world.CreateTemplate("Content", &viewportObject).AddComponent<RectTransform>();
    contentRect.sizeDelta = {1000, 100};

    GameObject& shop = world.Instantiate(prefab, &canvasObject);
    auto& scroll = *shop.GetComponent<ScrollRect>();
    RectTransform* content = scroll.content.get();
    // The test assigns no content to the prefab, so the copy must have found it among its own
    // children.
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(&content->gameObject(), shop.FindChild("Viewport/Content"))
        << "the copy scrolls its own content";
    const Rect view = shop.GetComponent<RectTransform>()->canvasRect();

    struct Case {
        float set, expected, contentLeft;
    };
    // The content is 800 wider than the view, so position 0.5 shifts it left by 400. A request of
    // 2 is clamped to 1, the full 800.
    for (const Case c : {Case{0.5f, 0.5f, view.x - 400}, Case{2.0f, 1.0f, view.x - 800},
                         Case{0.0f, 0.0f, view.x}}) {
        scroll.SetHorizontalNormalizedPosition(c.set);
        EXPECT_NEAR(scroll.horizontalNormalizedPosition(), c.expected, 1e-4f) << c.set;
        EXPECT_NEAR(content->canvasRect().x, c.contentLeft, 1e-3f) << c.set;
    }

    // Zoomed content scrolls over its zoomed size; content that fits does not scroll.
    content->transform().localScale = {2, 2, 1};
    scroll.SetHorizontalNormalizedPosition(0.5f);
    // Doubled, the content is 2000 wide and overflows by 1800, half of which is 900.
    EXPECT_NEAR(content->canvasRect().x, view.x - 900, 1e-3f);
    content->transform().localScale = {1, 1, 1};
    const float y = content->canvasRect().y;
    scroll.SetVerticalNormalizedPosition(0.7f);
    // Content and viewport are both 100 high, so there is no vertical range and the position must
    // stay exactly as it was.
    EXPECT_EQ(content->canvasRect().y, y);
}

}  // namespace
}  // namespace dg
