/*
 * Builds small widget trees, draws them with the widget drawer and feeds it a made-up pointer,
 * then checks clicks, values and scroll positions. Drawing and pointer handling happen in the same
 * Draw call, so a widget reacts only when a frame is run. Tests give positions in screen units
 * from the bottom-left corner, and the viewport turns them into window points. The fixture owns a
 * separate ImGui context, world and drawer for each test, which keeps presses and layout from
 * carrying over.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include "frontend/widgets/WidgetDrawer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace dg {
namespace {

// Screen canvases drawn by the widget drawer inside an ImGui frame of their own (no GL: the
// drawing only fills draw lists), and a pointer a test moves and presses.
class WidgetScene : public ::testing::Test {
  protected:
    WidgetScene() : drawer(nullptr) {
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Tests run in parallel: a shared imgui.ini would be read while another test writes it.
        io.IniFilename = nullptr;
        // The display has the same size as the viewport below, so ImGui and the drawer agree on
        // the window.
        io.DisplaySize = {1280.0f, 720.0f};
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int w = 0;
        int h = 0;
        // ImGui needs a built font atlas before NewFrame, and no renderer is here to build it.
        // Asking for the pixels builds it as a side effect; the pixels themselves are not used.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        viewport = Viewport::For(1280, 720);
        canvas = &CanvasObject("Canvas", 0);
    }
    // Destroying the context also clears it as the current one. CreateContext makes a new context
    // current only when there is none, so the next fixture depends on this.
    ~WidgetScene() override { ImGui::DestroyContext(context); }

    // The sorting order decides which canvas lies in front; the fixture's own canvas has order 0.
    GameObject& CanvasObject(const char* name, int order) {
        GameObject& c = world.CreateObject(name);
        c.AddComponent<RectTransform>();
        c.AddComponent<Canvas>().sortingOrder = order;
        return c;
    }
    // A widget by its centre and size in screen units from the bottom-left corner.
    GameObject& Widget(GameObject& parent, const char* name, Vector2 center, Vector2 size) {
        GameObject& o = world.CreateObject(name, &parent);
        auto& r = o.AddComponent<RectTransform>();
        // With both anchors on the parent's bottom-left corner nothing stretches, so sizeDelta is
        // the full size and anchoredPosition an offset from that corner.
        r.anchorMin = r.anchorMax = {0.0f, 0.0f};
        r.sizeDelta = size;
        r.anchoredPosition = center;
        return o;
    }
    // The counter is captured by reference and must outlive the last frame drawn. A button centred
    // on (300, 300) covers 200 to 400 across and 260 to 340 up.
    Button& ButtonAt(GameObject& parent, Vector2 center, int& clicks) {
        GameObject& o = Widget(parent, "Button", center, {200.0f, 80.0f});
        o.AddComponent<Image>().sprite = "button";
        Button& b = o.AddComponent<Button>();
        b.onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }
    // One frame of the pointer at a screen point.
    void Frame(Vector2 screenPoint, bool pressed, bool released, bool held, Vector2 wheel = {}) {
        Pointer p;
        p.present = true;
        p.position = viewport.ToWindow(screenPoint);
        p.pressed = pressed;
        p.released = released;
        p.held = held;
        p.wheel = wheel;
        ImGui::NewFrame();
        drawer.Draw(world, viewport, p);
        ImGui::Render();
    }
    // A click takes two frames, a press with the button held and then a release with it no longer
    // held.
    void Click(Vector2 at) {
        Frame(at, true, false, true);
        Frame(at, false, true, false);
    }

    ImGuiContext* context = nullptr;
    World world;
    WidgetDrawer drawer;
    Viewport viewport;
    GameObject* canvas = nullptr;
};

TEST_F(WidgetScene, APressAndReleaseOnAButtonClicksIt) {
    int clicks = 0;
    ButtonAt(*canvas, {300.0f, 300.0f}, clicks);
    Click({300.0f, 300.0f});
    EXPECT_EQ(clicks, 1);
    // Pressed on it, let go elsewhere: no click.
    Frame({300.0f, 300.0f}, true, false, true);
    Frame({900.0f, 600.0f}, false, true, false);
    EXPECT_EQ(clicks, 1);
    Click({900.0f, 600.0f});
    EXPECT_EQ(clicks, 1);
    // The vertices of the last frame stay readable after Render, which shows that the widgets were
    // drawn and not only tested for presses.
    EXPECT_GT(ImGui::GetBackgroundDrawList()->VtxBuffer.Size, 0);
}

TEST_F(WidgetScene, WhatLiesOnTopTakesThePress) {
    int clicks = 0;
    Button& button = ButtonAt(*canvas, {300.0f, 300.0f}, clicks);
    // The cover fills the whole 1280 x 720 screen. It is a later child of the same canvas than the
    // button, which puts it on top.
    GameObject& cover = Widget(*canvas, "Overlay", {640.0f, 360.0f}, {1280.0f, 720.0f});
    cover.AddComponent<Image>().sprite = "overlay";
    Click({300.0f, 300.0f});
    EXPECT_EQ(clicks, 0);

    auto& group = cover.AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;  // a fade that lets presses through
    Click({300.0f, 300.0f});
    EXPECT_EQ(clicks, 1);

    // With the cover out of the way only the button's own flag can stop the press, so the count
    // must stay at 1.
    cover.SetActive(false);
    button.interactable = false;
    Click({300.0f, 300.0f});
    EXPECT_EQ(clicks, 1);
    button.interactable = true;
    // The button is interactable again, but a group on its ancestor turns off what lies below it.
    canvas->AddComponent<CanvasGroup>().interactable = false;
    Click({300.0f, 300.0f});
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetScene, AHigherCanvasIsOnTop) {
    int below = 0;
    int above = 0;
    GameObject& top = CanvasObject("Top", 5);
    ButtonAt(top, {300.0f, 300.0f}, above);
    // The button on the lower canvas is created last, so being the newer button is not what
    // decides; the canvas order is.
    ButtonAt(*canvas, {300.0f, 300.0f}, below);
    Click({300.0f, 300.0f});
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
}

TEST_F(WidgetScene, TogglesFlipAndSlidersFollowTheDrag) {
    GameObject& t = Widget(*canvas, "Toggle", {200.0f, 500.0f}, {60.0f, 60.0f});
    Toggle& toggle = t.AddComponent<Toggle>();
    Click({200.0f, 500.0f});
    // The toggle starts switched on, so one click turns it off.
    EXPECT_FALSE(toggle.isOn());

    GameObject& s = Widget(*canvas, "Slider", {640.0f, 200.0f}, {400.0f, 40.0f});
    Slider& slider = s.AddComponent<Slider>();
    // The start value lies outside the slider's range, so a listener that is never called cannot
    // pass for one that heard a value.
    float heard = -1.0f;
    slider.onValueChanged.AddListener([&heard](float v) { heard = v; });
    // The slider is 400 wide around 640 and runs from 440 to 840, so 540 gives (540 - 440) / 400 =
    // 0.25.
    Frame({540.0f, 200.0f}, true, false, true);  // a quarter along
    EXPECT_NEAR(slider.value(), 0.25f, 1e-3f);
    Frame({840.0f, 210.0f}, false, false, true);  // dragged past the end
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    EXPECT_FLOAT_EQ(heard, 1.0f);
    Frame({840.0f, 210.0f}, false, true, false);
}

TEST_F(WidgetScene, TheWheelAndADragScrollAView) {
    GameObject& view = Widget(*canvas, "Scroll View", {640.0f, 360.0f}, {300.0f, 400.0f});
    view.AddComponent<Image>().color = Color{0.1f, 0.1f, 0.1f};
    GameObject& viewport_ = world.CreateObject("Viewport", &view);
    auto& vr = viewport_.AddComponent<RectTransform>();
    vr.anchorMin = {0.0f, 0.0f};
    vr.anchorMax = {1.0f, 1.0f};
    vr.sizeDelta = {0.0f, 0.0f};
    GameObject& content = world.CreateObject("Content", &viewport_);
    auto& cr = content.AddComponent<RectTransform>();
    // The content is held by its top edge with the pivot there too, so it extends downwards as the
    // layout makes it taller.
    cr.anchorMin = {0.0f, 1.0f};
    cr.anchorMax = {1.0f, 1.0f};
    cr.pivot = {0.0f, 1.0f};
    cr.sizeDelta = {0.0f, 0.0f};
    auto& layout = content.AddComponent<LayoutGroup>();
    layout.axis = LayoutAxis::Vertical;
    layout.fitContent = true;
    int clicks = 0;
    // Ten buttons, each created 80 high, are meant to overflow the 400-high view and leave
    // something to scroll.
    for (int i = 0; i < 10; ++i) {
        ButtonAt(content, {}, clicks);
    }
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.horizontal = false;
    // 1 is the top of the content and the value falls on the way down, so the checks below look
    // for smaller numbers.
    scroll.SetVerticalNormalizedPosition(1.0f);

    Frame({640.0f, 360.0f}, false, false, false, {0.0f, -1.0f});  // wheel down
    EXPECT_LT(scroll.verticalNormalizedPosition(), 1.0f);
    const float afterWheel = scroll.verticalNormalizedPosition();

    // A drag upwards over a button scrolls further and is not a click.
    Frame({640.0f, 300.0f}, true, false, true);
    // The pointer moves up by 80 units while held and the content follows it. The press began on a
    // button, so the view has to take it over, or the release would count as a click.
    Frame({640.0f, 380.0f}, false, false, true);
    Frame({640.0f, 380.0f}, false, true, false);
    EXPECT_LT(scroll.verticalNormalizedPosition(), afterWheel);
    EXPECT_EQ(clicks, 0);
}

TEST_F(WidgetScene, AButtonScrolledOutOfItsViewCannotBePressed) {
    GameObject& view = Widget(*canvas, "Scroll View", {640.0f, 360.0f}, {300.0f, 100.0f});
    GameObject& content = Widget(view, "Content", {150.0f, -200.0f}, {300.0f, 100.0f});
    int clicks = 0;
    ButtonAt(content, {150.0f, 50.0f}, clicks);
    auto& scroll = view.AddComponent<ScrollRect>();
    // Content and viewport are assigned by hand here, with the view itself serving as the area
    // that clips.
    scroll.content = content.GetComponent<RectTransform>();
    scroll.viewport = view.GetComponent<RectTransform>();
    // The button lies 200 units below the view: drawn clipped away, and not pressable.
    Click({640.0f, 160.0f});
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace dg
