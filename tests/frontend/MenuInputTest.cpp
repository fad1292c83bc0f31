/*
 * Plays the menus with mouse events, from the window pixel to the widget's reaction. Events go to
 * the input mapper, and the next frame hands its state to the world, steps the game and draws the
 * widgets with the same pointer. The tests follow the way from an empty gun to the shop's
 * ammunition, and the map's zooming and dragging. Since a click goes by position, a widget covered
 * by another can't be pressed by mistake, which a direct call to the button would not notice.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <string>

#include "content/CatalogueLoader.h"
#include "content/scene/GameScene.h"
#include "core/GameManager.h"
#include "frontend/input/InputMapper.h"
#include "frontend/input/Viewport.h"
#include "frontend/widgets/WidgetDrawer.h"
#include "persistence/PreferenceKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"
#include "ui/menus/PanelManager.h"

namespace dg {
namespace {

// The mapper, the world and ImGui all take this one frame length, so their clocks advance
// together.
constexpr float kMenuFrame = 1.0f / 60.0f;
constexpr std::pair<int, int> kMenuWindows[] = {{1280, 720}, {2340, 1080}, {800, 600}, {720, 1280}};

std::string MenuWindowName(int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

// The game of a returning player in a window, its mouse fed through the input mapper and its
// widgets drawn and pressed by the widget drawer, frame after frame as the desktop runs them.
class MenuWindow {
  public:
    // Sets up the window in the order its parts need: ImGui and its fonts, the preferences, the
    // scene, then the viewport for the mapper. The size is fixed for the object's life, so a test
    // makes a new one for another window.
    MenuWindow(int width, int height) : world(WorldConfig{{}, 11}) {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DeltaTime = kMenuFrame;
        io.DisplaySize = {static_cast<float>(width), static_cast<float>(height)};
        unsigned char* pixels = nullptr;
        int w = 0;
        int h = 0;
        // Builds the font atlas, which ImGui needs before its first frame and no renderer provides
        // here.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        const char* data = std::getenv("DINOGUARD_DATA");
        // Set before the scene is built, so that no intro or controls card lies over the menu.
        // OutOfAmmo also counts on this start: it goes from play through continue straight to
        // firing, with no tutorial to dismiss.
        world.prefs.SetInt(PreferenceKeys::IntroShown, 1);
        world.prefs.SetInt(PreferenceKeys::FirstPlay, 1);
        world.prefs.SetInt(PreferenceKeys::ControlsCardShown, 1);
        scene = BuildGameScene(world, LoadCatalogues(data && *data ? data : "data"));
        viewport = Viewport::For(width, height);
        mapper.SetViewport(viewport);
        Frames(60);
    }
    // The world shuts down first, while the scene, the mapper and the ImGui context are still
    // there.
    ~MenuWindow() {
        world.Shutdown();
        ImGui::DestroyContext(context_);
    }
    MenuWindow(const MenuWindow&) = delete;
    MenuWindow& operator=(const MenuWindow&) = delete;

    // The order within a frame matters. The input is applied before the step so that the game sees
    // it in the same frame, and EndFrame comes last because the drawer still reads the pointer of
    // this frame.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.screen.width = viewport.screenWidth;
            world.screen.height = viewport.screenHeight;
            mapper.Apply(world.input, world.screen, kMenuFrame);
            world.Step(kMenuFrame);
            ImGui::NewFrame();
            drawer.Draw(world, viewport, mapper.pointer());
            ImGui::Render();
            mapper.EndFrame();
        }
    }
    // Positions are window pixels, as the desktop would report them. One frame runs after the
    // event so that it takes effect before the next.
    void MoveTo(Vector2 windowPixel) {
        InputEvent e;
        e.type = InputEventType::MouseMotion;
        e.position = windowPixel;
        mapper.Handle(e, world.screen);
        Frames(1);
    }
    // One change of the left button, with a frame of its own. Were press and release handed over
    // together, no frame would see the button held.
    void Press(Vector2 windowPixel, bool down) {
        InputEvent e;
        e.type = InputEventType::MouseButton;
        e.button = MouseButton::Left;
        e.down = down;
        e.position = windowPixel;
        mapper.Handle(e, world.screen);
        Frames(1);
    }
    // A left click on a widget's centre, as drawn; then the frames its fades take.
    void Click(const GameObject& widget) {
        // The whole click takes 43 frames: one each for the move, the press and the release, then
        // 40 for the fades.
        const Rect r = WidgetDrawer::WindowRect(widget, viewport);
        const Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        MoveTo(centre);
        Press(centre, true);
        Press(centre, false);
        Frames(40);
    }
    void Wheel(Vector2 windowPixel, float notches) {
        // The wheel event carries no position, so the pointer has to be moved there beforehand.
        MoveTo(windowPixel);
        InputEvent e;
        e.type = InputEventType::MouseWheel;
        e.wheel = {0.0f, notches};
        mapper.Handle(e, world.screen);
        Frames(1);
    }
    // Goes by the widget's present place; a point kept from earlier doesn't follow a widget that
    // has since moved.
    Vector2 CentreOf(const GameObject& widget) const {
        const Rect r = WidgetDrawer::WindowRect(widget, viewport);
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    UIManager& ui() { return *scene.ui; }

    // Declared first and so destroyed last, after the scene built in it.
    World world;
    GameScene scene;
    Viewport viewport;
    InputMapper mapper;
    WidgetDrawer drawer{nullptr};

  private:
    ImGuiContext* context_ = nullptr;
};

// Into level 1 and out of ammunition, to the "Get Ammo" button of its screen.
void OutOfAmmo(MenuWindow& g) {
    g.Click(g.scene.menu.play->gameObject());
    g.Click(g.ui().continueButton->gameObject());
    // Set after the level has begun, to a small count that held fire soon uses up.
    g.scene.gameManager->gameData.ammoCount = 12;
    ASSERT_TRUE(g.ui().fireGunButton->PointerDown());
    // Waits for the game to pause itself when the ammunition is gone, but for 600 frames at most,
    // ten seconds of play, so that a failure ends the test instead of hanging it.
    for (int i = 0; i < 600 && !g.ui().paused; ++i) {
        g.Frames(1);
    }
    // The button was pressed by a direct call and not by the mouse, so it has to be released the
    // same way, or it would still count as held at the next opening.
    g.ui().fireGunButton->PointerUp();
    g.Frames(40);
    ASSERT_TRUE(g.ui().paused);
    ASSERT_TRUE(g.ui().isOutOfAmmo);
}

// Where the shop's first ammunition card sits in its view: its centre's share of the view's
// width, 0 at the left edge.
float AmmoCardAcrossTheView(MenuWindow& g) {
    const ScrollRect& scroll = *g.ui().shopScrollRect;
    const Rect view = WidgetDrawer::WindowRect(scroll.viewport->gameObject(), g.viewport);
    const Rect card = WidgetDrawer::WindowRect(g.ui().targetAmmoItem->gameObject(), g.viewport);
    // With a view at 100 that is 800 wide and a card at 460 that is 80 wide, this is (460 + 40 -
    // 100) / 800 = 0.5. Below 0 or above 1 the card's centre lies outside the view.
    return (card.x + card.width * 0.5f - view.x) / view.width;
}

TEST(MenuInput, GetAmmoBringsTheAmmunitionIntoTheShopsViewOnEveryOpening) {
    for (const auto& [w, h] : kMenuWindows) {
        SCOPED_TRACE(MenuWindowName(w, h));
        MenuWindow g(w, h);
        // The second round starts from a shop that has been opened and scrolled before, which a
        // first opening can't show.
        for (int opening = 0; opening < 2; ++opening) {
            SCOPED_TRACE(opening == 0 ? "first opening" : "second opening");
            OutOfAmmo(g);
            Button* shop = g.ui().shopButton.get();
            // The label confirms that the overlay offers ammunition before its button is clicked.
            ASSERT_EQ(shop->gameObject().FindChild("Label")->GetComponent<Text>()->text,
                      "Get Ammo");
            g.Click(shop->gameObject());
            ASSERT_EQ(g.scene.panels->currentPanelName, "Shop");
            // The ammunition card shows whole in the view.
            const float at = AmmoCardAcrossTheView(g);
            EXPECT_GT(at, 0.0f);
            EXPECT_LT(at, 1.0f);
            EXPECT_EQ(g.drawer.SelectableAt(g.CentreOf(g.ui().targetAmmoItem->gameObject())),
                      g.ui().targetAmmoItem->GetComponent<Button>());
            // Scrolled away to the gold packs, and back into the level for the next opening.
            g.ui().shopScrollRect->SetHorizontalNormalizedPosition(0.0f);
            g.Click(g.scene.menu.returnToGame->gameObject());
            // Quitting leads back to the menu, where the next OutOfAmmo starts from the play
            // button.
            g.Click(g.ui().quitButton->gameObject());
        }
    }
}

TEST(MenuInput, TheWheelZoomsTheMapOnlyUnderThePointerAndNeverBehindAPanel) {
    MenuWindow g(1280, 720);
    const RectTransform& map = *g.ui().mapScrollContent;
    // Reads the scale afresh at each call, so one name serves before and after every turn of the
    // wheel.
    const auto scale = [&] { return map.transform().localScale.x; };
    // Both points are taken while the menu lies open; the first is used again later, when the shop
    // covers that spot.
    const Vector2 overMap = g.CentreOf(g.ui().mapScrollRect->viewport->gameObject());
    const Vector2 away = g.CentreOf(g.scene.menu.play->gameObject());

    g.Wheel(away, 2.0f);
    EXPECT_FLOAT_EQ(scale(), 1.0f) << "the pointer lies elsewhere";
    g.Wheel(overMap, 2.0f);
    // Two notches add 0.2, a tenth each.
    EXPECT_FLOAT_EQ(scale(), 1.2f);

    // The shop lies over the map: the wheel there scrolls the shop, never the map behind it.
    g.Click(g.scene.menu.shop->gameObject());
    ASSERT_EQ(g.scene.panels->currentPanelName, "Shop");
    g.Wheel(overMap, 2.0f);
    g.Wheel(g.CentreOf(g.ui().shopScrollRect->gameObject()), -2.0f);
    EXPECT_FLOAT_EQ(scale(), 1.2f);
}

TEST(MenuInput, AZoomedMapScalesItsTextAndPansAcrossAndDown) {
    for (const auto& [w, h] : kMenuWindows) {
        SCOPED_TRACE(MenuWindowName(w, h));
        MenuWindow g(w, h);
        const ScrollRect& scroll = *g.ui().mapScrollRect;
        const GameObject& view = scroll.viewport->gameObject();
        const Text& label =
            *g.ui().mapLevelButtons[0]->gameObject().FindChild("Label")->GetComponent<Text>();
        // Measured before zooming, as the base for the doubled size expected below.
        const float type = WidgetDrawer::TypeScale(label, g.viewport);
        const Vector2 overMap = g.CentreOf(view);
        // Ten single notches of a tenth take the map from 1 to 2.
        for (int i = 0; i < 10; ++i) {
            g.Wheel(overMap, 1.0f);
        }
        ASSERT_FLOAT_EQ(g.ui().mapScrollContent->transform().localScale.x, 2.0f);
        EXPECT_FLOAT_EQ(WidgetDrawer::TypeScale(label, g.viewport), 2.0f * type);

        // A drag up and to the left brings the map's far corner into view.
        const Rect v = WidgetDrawer::WindowRect(view, g.viewport);
        // The drag starts at nine tenths of the view and moves in ten steps of 0.08, so it ends at
        // one tenth: in a view 500 wide, from 450 to 50. A frame runs at each step, as with a real
        // drag.
        const Vector2 from{v.x + v.width * 0.9f, v.y + v.height * 0.9f};
        g.MoveTo(from);
        g.Press(from, true);
        for (int step = 1; step <= 10; ++step) {
            g.MoveTo(from - Vector2{v.width * 0.08f * static_cast<float>(step),
                                    v.height * 0.08f * static_cast<float>(step)});
        }
        // Released exactly where the last step ended, so the release itself adds no movement.
        g.Press(from - Vector2{v.width * 0.8f, v.height * 0.8f}, false);
        // Pulling the map left raises the horizontal position, and pulling it up lowers the
        // vertical one.
        EXPECT_GT(scroll.horizontalNormalizedPosition(), 0.3f);
        EXPECT_LT(scroll.verticalNormalizedPosition(), 0.9f);
        const Rect content = WidgetDrawer::WindowRect(scroll.content->gameObject(), g.viewport);
        EXPECT_LE(content.x, v.x + 0.5f);
        EXPECT_GE(content.xMax(), v.xMax() - 0.5f) << "never panned past its edge";

        // Zoomed out again, the whole map fits across and sits at its left edge.
        for (int i = 0; i < 10; ++i) {
            g.Wheel(overMap, -1.0f);
        }
        // Measured again, because the earlier rectangle belongs to the zoomed map.
        const Rect back = WidgetDrawer::WindowRect(scroll.content->gameObject(), g.viewport);
        EXPECT_NEAR(back.x, v.x, 0.5f);
    }
}

}  // namespace
}  // namespace dg
