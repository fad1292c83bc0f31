#include <gtest/gtest.h>

#include "frontend/Viewport.h"
#include "frontend/WidgetDrawer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIManager.h"
#include "ui/UIManagerScene.h"

namespace dg {
namespace {

TEST(Layout, TheWindowScalesTheReferenceScreen) {
    struct Case {
        int width, height;
        float scale;
        int screenWidth, screenHeight;
    };
    for (const Case& c : {Case{1280, 720, 1.0f, 1280, 720}, Case{1920, 1080, 1.5f, 1280, 720},
                          Case{800, 600, 0.625f, 1280, 960}, Case{2560, 1080, 1.5f, 1707, 720},
                          Case{640, 1136, 0.5f, 1280, 2272}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Viewport v = Viewport::For(c.width, c.height);
        EXPECT_FLOAT_EQ(v.scale, c.scale);
        EXPECT_EQ(v.screenWidth, c.screenWidth);
        EXPECT_EQ(v.screenHeight, c.screenHeight);
        // A window pixel and its screen point map onto each other.
        const Vector2 p = v.ToScreen({10.0f, 20.0f});
        const Vector2 back = v.ToWindow(p);
        EXPECT_NEAR(back.x, 10.0f, 0.01f);
        EXPECT_NEAR(back.y, 20.0f, 0.01f);
    }
}

void CollectRects(const GameObject& object, std::vector<const GameObject*>& out) {
    if (!object.activeInHierarchy()) {
        return;
    }
    if (object.GetComponent<RectTransform>()) {
        out.push_back(&object);
    }
    for (const GameObject* child : object.children()) {
        CollectRects(*child, out);
    }
}

TEST(Layout, TheHudStaysOnScreenAndFollowsTheWindow) {
    World world;
    UIManager& ui = BuildUIManager(world);
    const GameObject* hud = world.Find("HUD");
    ASSERT_NE(hud, nullptr);
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{1024, 768},
                               std::pair{2560, 1080}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Viewport v = Viewport::For(w, h);
        world.screen.width = v.screenWidth;
        world.screen.height = v.screenHeight;
        Canvas::ForceUpdateCanvases(world);
        std::vector<const GameObject*> widgets;
        CollectRects(*hud, widgets);
        ASSERT_GT(widgets.size(), 10u);
        for (const GameObject* widget : widgets) {
            const Rect r = WidgetDrawer::WindowRect(*widget, v);
            EXPECT_GE(r.x, -0.5f) << widget->name;
            EXPECT_GE(r.y, -0.5f) << widget->name;
            EXPECT_LE(r.xMax(), static_cast<float>(w) + 0.5f) << widget->name;
            EXPECT_LE(r.yMax(), static_cast<float>(h) + 0.5f) << widget->name;
        }
        // The fire button keeps its size on the reference screen and sits in its corner.
        const Rect fire = WidgetDrawer::WindowRect(ui.fireGunButton->gameObject(), v);
        EXPECT_NEAR(fire.height, 160.0f * v.scale, 0.5f);
        EXPECT_NEAR(static_cast<float>(w) - fire.xMax(), 32.0f * v.scale, 0.5f);
        EXPECT_NEAR(static_cast<float>(h) - fire.yMax(), 32.0f * v.scale, 0.5f);
    }
}

}  // namespace
}  // namespace dg
