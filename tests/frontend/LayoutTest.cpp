/*
 * Checks where the user interface's widgets land in the window, at several window sizes and in the
 * states a player can bring the game to. The lighter tests build the UIManager alone, set the
 * world's screen from a Viewport and force a canvas update; the fuller ones run the whole scene in
 * a GameWindow and reach a state by pressing its buttons. Window rectangles are then compared with
 * the window's bounds, with one another and with the scroll views that cut them. A GameWindow has
 * to draw at a size before its rectangles or its hit test are read, because both go by the
 * viewport and picture of the last draw.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "content/CatalogueLoader.h"
#include "content/assembly/UIManagerScene.h"
#include "content/scene/GameScene.h"
#include "core/GameManager.h"
#include "economy/GameEconomy.h"
#include "frontend/input/Viewport.h"
#include "frontend/widgets/WidgetDrawer.h"
#include "persistence/PreferenceKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"
#include "ui/feedback/ControlsCard.h"
#include "ui/menus/PanelManager.h"

namespace dg {
namespace {

// The window sizes every screen is checked at: the reference, a bigger one of the same
// shape, 4:3 twice, ultrawide, a phone held across and a phone held upright.
constexpr std::pair<int, int> kWindows[] = {{1280, 720},  {1920, 1080}, {1024, 768}, {2560, 1080},
                                            {2340, 1080}, {800, 600},   {720, 1280}};

std::string SizeName(int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

// The extents come out negative when the rectangles stand apart, and both must pass half a pixel,
// so shared edges and rounding don't count. Spans 0 to 100 and 99.7 to 200 meet by 0.3 and don't
// overlap. A rectangle with no width or height overlaps nothing, which lets widgets scrolled out
// of view through.
bool Overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
    const float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
    return w > 0.5f && h > 0.5f;
}

bool Inside(const Rect& r, int w, int h) {
    return r.x >= -0.5f && r.y >= -0.5f && r.xMax() <= static_cast<float>(w) + 0.5f &&
           r.yMax() <= static_cast<float>(h) + 0.5f;
}

TEST(Layout, TheWindowScalesTheReferenceScreen) {
    struct Case {
        int width, height;
        float scale;
        int screenWidth, screenHeight;
    };
    // The expected scale is the smaller of width/1280 and height/720, so the reference screen fits
    // and the other side gains room. For 800x600 that is min(0.625, 0.833) = 0.625, giving a
    // screen of 1280 by 960; for 2560x1080 it is 1.5, and 2560/1.5 rounds to 1707.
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

// Walks the tree parent first and adds to out without clearing it. An inactive object ends its
// whole branch, since nothing below it shows. The starting object is collected too, which is why
// the HUD test has to leave the HUD itself out of its comparisons.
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

// One HUD is built and laid out again for each size, so the test also covers a window that changes
// size while the game runs, not just a fresh start at that size.
TEST(Layout, TheHudStaysOnScreenApartAndFollowsTheWindow) {
    World world;
    UIManager& ui = BuildUIManager(world);
    const GameObject* hud = world.Find("HUD");
    ASSERT_NE(hud, nullptr);
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{1024, 768},
                               std::pair{2560, 1080}, std::pair{720, 1280}}) {
        SCOPED_TRACE(SizeName(w, h));
        const Viewport v = Viewport::For(w, h);
        // The canvases lay out in the viewport's screen units, not in window pixels, so the screen
        // size must be in place before the forced update. Without that update the rectangles would
        // still belong to the size before.
        world.screen.width = v.screenWidth;
        world.screen.height = v.screenHeight;
        Canvas::ForceUpdateCanvases(world);
        std::vector<const GameObject*> widgets;
        CollectRects(*hud, widgets);
        // Guards against a pass on nothing: with an empty list the loops below would check no
        // widget at all.
        ASSERT_GT(widgets.size(), 10u);
        // Only direct children of the HUD are compared with each other. A deeper widget lies on
        // its own parent by design and would count as an overlap.
        std::vector<std::pair<const GameObject*, Rect>> apart;
        for (const GameObject* widget : widgets) {
            const Rect r = WidgetDrawer::WindowRect(*widget, v);
            EXPECT_TRUE(Inside(r, w, h)) << widget->name;
            // The cards behind the counters are meant to lie under them.
            if (widget != hud && widget->name != "Backdrop" && widget->parent() == hud) {
                apart.emplace_back(widget, r);
            }
        }
        // Starting j after i takes each pair once and keeps a widget from being compared with
        // itself.
        for (size_t i = 0; i < apart.size(); ++i) {
            for (size_t j = i + 1; j < apart.size(); ++j) {
                EXPECT_FALSE(Overlap(apart[i].second, apart[j].second))
                    << apart[i].first->name << " and " << apart[j].first->name;
            }
        }
        // The fire button keeps its size on the reference screen and sits in its corner.
        const Rect fire = WidgetDrawer::WindowRect(ui.fireGunButton->gameObject(), v);
        // The sizes are in reference units, so they grow with the scale. At 1920x1080 the scale is
        // 1.5: the button is 240 pixels high and stands 48 pixels from the right and bottom edges.
        EXPECT_NEAR(fire.height, 160.0f * v.scale, 0.5f);
        EXPECT_NEAR(static_cast<float>(w) - fire.xMax(), 32.0f * v.scale, 0.5f);
        EXPECT_NEAR(static_cast<float>(h) - fire.yMax(), 32.0f * v.scale, 0.5f);
    }
}

// Distance between two rectangles, 0 when they touch or overlap.
float Gap(const Rect& a, const Rect& b) {
    // On each axis at most one of the two differences is positive, and the 0 covers spans that
    // meet. Spans 0 to 10 and 18 to 30 give max(0, -30, 8) = 8.
    const float dx = std::max({0.0f, a.x - b.xMax(), b.x - a.xMax()});
    const float dy = std::max({0.0f, a.y - b.yMax(), b.y - a.yMax()});
    // The larger axis distance is returned, not the diagonal: 3 across and 4 down make a gap of 4,
    // not 5.
    return std::max(dx, dy);
}

// At 1280x720 the scale is 1, so the limit of 24 below is the same in window pixels and in
// reference units.
TEST(Layout, EveryBareNumberHasItsIconOrCaptionBesideIt) {
    World world;
    UIManager& ui = BuildUIManager(world);
    const Viewport v = Viewport::For(1280, 720);
    Canvas::ForceUpdateCanvases(world);
    // Pairs each number with the name of the object that explains it. A null name marks a label
    // that has no such neighbour in this scene and is checked for existence alone.
    const std::pair<const Text*, const char*> counters[] = {
        {ui.ammoText.get(), "Ammo Icon"},
        {ui.rocketText.get(), "Rockets Icon"},
        {ui.goldText.get(), "Gold Icon"},
        {ui.scoreText.get(), "Score Caption"},
        {ui.waveText.get(), "Wave Caption"},
        {ui.ammoTextMainMenu.get(), "Ammo Icon"},
        {ui.rocketTextMainMenu.get(), "Rockets Icon"},
        {ui.goldTextMainMenu.get(), "Gold Icon"},
        {ui.rewardedAdText.get(), nullptr}};
    for (const auto& [label, explainer] : counters) {
        ASSERT_NE(label, nullptr);
        if (!explainer) {
            continue;  // in the shop's own scene it sits on the ad button; see below
        }
        // The search starts at the label's own parent because names such as "Ammo Icon" serve both
        // the HUD and the main menu; a search of the whole world could measure against the wrong
        // one.
        const GameObject* beside = label->gameObject().parent()->FindChild(explainer);
        ASSERT_NE(beside, nullptr) << label->gameObject().name;
        EXPECT_LT(Gap(WidgetDrawer::WindowRect(*beside, v),
                      WidgetDrawer::WindowRect(label->gameObject(), v)),
                  24.0f)
            << label->gameObject().name;
    }
}

// The whole game from the shipped data, drawn by the widget drawer into ImGui's draw lists
// (no GL), at the window size a check asks for.
class GameWindow {
  public:
    // Leaves the game built and one second in, with nothing drawn yet. A returning player starts
    // at the bare menu, while any other starts under the intro slides.
    explicit GameWindow(bool returningPlayer) {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Without a file name ImGui neither reads nor writes its settings file, so one run can't
        // affect the next.
        io.IniFilename = nullptr;
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int w = 0;
        int h = 0;
        // ImGui wants a built font atlas before its first frame, and no renderer is here to see to
        // that. Asking for the pixels builds it; the pixels themselves aren't used.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        const char* data = std::getenv("DINOGUARD_DATA");
        // An unset or empty variable falls back to the folder "data", taken relative to the
        // directory the tests run in.
        const Catalogues catalogues = LoadCatalogues(data && *data ? data : "data");
        if (returningPlayer) {
            // The preferences go in before the scene is built and stepped, so that the intro and
            // the controls card already count as seen when the game starts.
            world.prefs.SetInt(PreferenceKeys::IntroShown, 1);
            world.prefs.SetInt(PreferenceKeys::ControlsCardShown, 1);
        }
        // A developer's menu: it has every entry a player's has, and the test panel's.
        SceneOptions options;
        options.devTools = true;
        scene = BuildGameScene(world, catalogues, options);
        // Sixty steps of a sixtieth let the opening second pass before a test presses or measures.
        Frames(60);
    }
    // The world is shut down while the scene, the drawer and the ImGui context still exist. The
    // members themselves go after this body, in reverse order of declaration.
    ~GameWindow() {
        world.Shutdown();
        ImGui::DestroyContext(context_);
    }
    // The ImGui context is held by a raw pointer and destroyed in the destructor, so a copy would
    // destroy it twice.
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Steps the game without drawing it. Rectangles read through the viewport are therefore due a
    // DrawAt afterwards.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Step(1.0f / 60.0f);
        }
    }
    // A click, then the frames its fades take.
    void Press(const Button* button) {
        // A failed ASSERT leaves only this helper; the test is marked as failed, but its caller
        // carries on with the next statement. Callers therefore check for themselves that the
        // screen they wanted is open.
        ASSERT_NE(button, nullptr);
        // Click is not const, while the buttons gathered from a const tree are, hence the cast.
        // This presses the button directly without going through a pointer, so a widget lying over
        // it would not stop it; the hit test in the tests looks for that.
        ASSERT_TRUE(const_cast<Button*>(button)->Click()) << button->gameObject().name;
        Frames(40);
    }
    // For buttons reached by name alone. An object without a Button passes null on to the other
    // overload, whose first assertion reports it.
    void Press(const char* name) {
        const GameObject* object = world.Find(name);
        ASSERT_NE(object, nullptr) << name;
        Press(object->GetComponent<Button>());
    }
    // Draws the present state at a new size without stepping the world, so a screen opened once
    // can be checked at one size after another. The viewport, the world's screen and ImGui's
    // display size change together before the frame begins; if one lagged behind, layout, drawing
    // and hit test would speak of different sizes.
    void DrawAt(int w, int h) {
        viewport = Viewport::For(w, h);
        world.screen.width = viewport.screenWidth;
        world.screen.height = viewport.screenHeight;
        ImGui::GetIO().DisplaySize = {static_cast<float>(w), static_cast<float>(h)};
        ImGui::NewFrame();
        drawer.Draw(world, viewport, Pointer{});
        ImGui::Render();
    }
    // Whether a widget in a scroll view fits it across the way it scrolls.
    bool FitsItsScrollView(const GameObject& widget) const {
        // Takes the whole rectangle, not the cut one, because ShownRect would hide the very
        // overhang looked for here. A widget outside any scroll view fits by definition.
        const Rect r = WidgetDrawer::WindowRect(widget, viewport);
        for (const GameObject* p = widget.parent(); p; p = p->parent()) {
            if (const auto* scroll = p->GetComponent<ScrollRect>(); scroll && scroll->viewport) {
                const Rect view =
                    WidgetDrawer::WindowRect(scroll->viewport->gameObject(), viewport);
                // A view that pans both ways (the zoomable map) cuts its items on any side.
                const bool across = scroll->horizontal && !scroll->vertical;
                const bool down = scroll->vertical && !scroll->horizontal;
                // Along the scrolling direction a widget may run out of view, so just the other
                // axis counts. In a view that scrolls down and spans x 100 to 500, a card from 90
                // to 300 fails, whereas one below the bottom edge passes.
                if ((down && (r.x < view.x - 0.5f || r.xMax() > view.xMax() + 0.5f)) ||
                    (across && (r.y < view.y - 0.5f || r.yMax() > view.yMax() + 0.5f))) {
                    return false;
                }
            }
        }
        return true;
    }
    // Where a widget shows, cut to the scroll views it lies in.
    Rect ShownRect(const GameObject& widget) const {
        Rect r = WidgetDrawer::WindowRect(widget, viewport);
        for (const GameObject* p = widget.parent(); p; p = p->parent()) {
            if (const auto* scroll = p->GetComponent<ScrollRect>(); scroll && scroll->viewport) {
                const Rect view =
                    WidgetDrawer::WindowRect(scroll->viewport->gameObject(), viewport);
                // Cuts to the view, and nested views cut one after another. With a view from 100
                // to 500, a card from 480 to 640 keeps 480 to 500, a width of 20. A card from 520
                // to 640 would get 500 - 520 = -20, which is raised to 0; callers read a zero size
                // as scrolled out of sight.
                const float x0 = std::max(r.x, view.x);
                const float y0 = std::max(r.y, view.y);
                r = {x0, y0, std::max(0.0f, std::min(r.xMax(), view.xMax()) - x0),
                     std::max(0.0f, std::min(r.yMax(), view.yMax()) - y0)};
            }
        }
        return r;
    }
    UIManager& ui() { return *scene.ui; }

    // Declared first so that it is destroyed last, after the scene and the drawer that work on it.
    World world;
    GameScene scene;
    WidgetDrawer drawer{nullptr};
    Viewport viewport;

  private:
    ImGuiContext* context_ = nullptr;
};

// Gathers the enabled buttons of the active part of a tree, parents first, adding to what out
// already holds. A disabled button is left out, but its children are still visited.
void CollectButtons(const GameObject& object, std::vector<const Button*>& out) {
    if (!object.activeInHierarchy()) {
        return;
    }
    if (const Button* b = object.GetComponent<Button>(); b && b->enabled()) {
        out.push_back(b);
    }
    for (const GameObject* child : object.children()) {
        CollectButtons(*child, out);
    }
}

// One screen a player reaches, the parts of it whose buttons must all show whole, apart
// and within reach, and the widgets that must not cover each other.
struct Screen {
    const char* name;
    bool returningPlayer;
    // Run once on a fresh GameWindow; it must leave the screen open, since the drawing that
    // follows doesn't step the game.
    std::function<void(GameWindow&)> open;
    // Names of active objects whose whole branches are searched for buttons. They must not lie
    // inside one another: a button gathered twice would be found overlapping itself.
    std::vector<const char*> buttonParts;
    // Widgets that must be active, inside the window and clear of each other. The list may be
    // empty, and then just the buttons are checked.
    std::vector<const char*> apart;
};

// The menu's entries, which have to stay in reach whichever of its panels is open, and so are
// checked along with every panel.
const char* const kEntries[] = {"Shop Menu Button",     "Upgrades Menu Button",
                                "Settings Menu Button", "Credits Menu Button",
                                "Test Menu Button",     "Home Button"};

// Works on its own copy of the list: {"Shop Panel"} comes back with the six entries and the
// counters added, eight names in all.
std::vector<const char*> WithEntries(std::vector<const char*> parts) {
    parts.insert(parts.end(), std::begin(kEntries), std::end(kEntries));
    parts.push_back("Counters");
    return parts;
}

// From the bare menu into a level, past its story and the tutorial.
void IntoPlay(GameWindow& g) {
    // The order matters: play opens the level's story, continue leads on to the tutorial, and the
    // last press closes that. Each press lets its fades run out before the next button is asked to
    // take one.
    g.Press(g.scene.menu.play);
    g.Press(g.ui().continueButton.get());
    g.Press(g.ui().tutorialScreenButton.get());
}

std::vector<Screen> Screens() {
    // The entry is a pointer to a member, not a button, because no game exists while the table is
    // being built; it is resolved against the GameWindow that the check makes later.
    const auto panel = [](const char* name, Button* MenuControls::*entry) {
        return Screen{name,
                      true,
                      [entry](GameWindow& g) { g.Press(g.scene.menu.*entry); },
                      WithEntries({name}),
                      {name, "Counters"}};
    };
    // The story, the tutorial, the pause and the end of a level all show on this one overlay, so
    // their rows share its names.
    const std::vector<const char*> overlay = {"Pause Screen"};
    const std::vector<const char*> story = {"Header", "Story Image", "Story Text", "Level Stats",
                                            "Buttons"};
    return {
        {"Home Screen",
         true,
         [](GameWindow&) {},
         WithEntries({"Home Screen"}),
         {"Map Panel", "Play Button", "Counters"}},
        panel("Shop Panel", &MenuControls::shop),
        panel("Upgrades Panel", &MenuControls::upgrades),
        panel("Settings Panel", &MenuControls::settings),
        panel("Credits Panel", &MenuControls::credits),
        panel("Test Panel", &MenuControls::test),
        {"controls and display",
         true,
         [](GameWindow& g) {
             g.Press(g.scene.menu.settings);
             g.Press("Controls Button");
         },
         WithEntries({"Controls Page"}),
         {"Controls Page", "Counters"}},
        {"the controls card over a level's start",
         true,
         [](GameWindow& g) {
             g.Press(g.scene.menu.play);
             g.scene.controlsCard->Show();
             // The card is shown by a direct call, so its frames are run here. Only the card's own
             // parts are listed in this row, since the overlay's buttons underneath needn't be in
             // reach.
             g.Frames(2);
         },
         {"Controls Card Cover"},
         {"Controls Card Box"}},
        {"level start", true, [](GameWindow& g) { g.Press(g.scene.menu.play); }, overlay, story},
        {"tutorial", true,
         [](GameWindow& g) {
             g.Press(g.scene.menu.play);
             g.Press(g.ui().continueButton.get());
         },
         overlay, story},
        {"in play", true, IntoPlay, {"HUD"}, {}},
        {"pause", true,
         [](GameWindow& g) {
             IntoPlay(g);
             g.Press(g.ui().pauseButton.get());
         },
         overlay, story},
        {"won, with the ad's gold notice",
         true,
         [](GameWindow& g) {
             IntoPlay(g);
             // The level's end and the notice are called directly, not pressed, so the frames for
             // their fades have to be run by hand afterwards.
             g.ui().EndLevel();
             g.scene.panels->ShowInfo("You earned\n\n1584\n\nGold!!");
             g.Frames(40);
         },
         {"Pause Screen", "Info Panel"},
         {"Header", "Story Text", "Level Stats", "Buttons", "Info Panel"}},
        {"lost", true,
         [](GameWindow& g) {
             IntoPlay(g);
             g.ui().ReplayLevel();
             g.Frames(40);
         },
         overlay, story},
        // Sent to the shop from the pause screen: the way back stays in reach.
        {"shop during a level",
         true,
         [](GameWindow& g) {
             IntoPlay(g);
             g.Press(g.ui().pauseButton.get());
             g.Press(g.ui().shopButton.get());
         },
         WithEntries({"Shop Panel", "Return To Game Button"}),
         {"Shop Panel", "Counters"}},
        {"a failed purchase",
         true,
         [](GameWindow& g) {
             g.Press(g.scene.menu.shop);
             // No frames follow, so the popup has to stand as soon as the failure is reported.
             g.scene.economy->ReportPurchaseFailure("Purchase failed: UserCancelled");
         },
         {"Message Popup(Clone)"},
         {}},
        {"the daily gold's notice",
         true,
         [](GameWindow& g) {
             g.Press(g.scene.menu.shop);
             // Takes the third gift, so the scene must offer at least three.
             g.Press(g.scene.menu.dailyGiftButtons[2]);
         },
         {"Info Panel", "Gift Panel"},
         {"Info Panel", "Gift Panel"}},
        {"asked before the store page opens",
         true,
         [](GameWindow& g) {
             g.Press(g.scene.menu.credits);
             g.Press(g.scene.menu.steamLink);
         },
         {"Confirmation Dialog"},
         {}},
        {"first launch",
         false,
         [](GameWindow&) {},
         {"Intro Panel"},
         {"Slide Image", "Slide Text", "Next Button", "Skip Button"}},
    };
}

// Each screen gets a game of its own, so no state leaks from one row to the next; within a row the
// same opened screen is drawn at every window size.
TEST(Layout, EveryScreensButtonsShowWholeApartAndWithinReach) {
    for (const Screen& screen : Screens()) {
        SCOPED_TRACE(screen.name);
        GameWindow g(screen.returningPlayer);
        screen.open(g);
        for (const auto& [w, h] : kWindows) {
            SCOPED_TRACE(SizeName(w, h));
            g.DrawAt(w, h);
            std::vector<const Button*> buttons;
            for (const char* part : screen.buttonParts) {
                const GameObject* root = g.world.Find(part);
                ASSERT_NE(root, nullptr) << part;
                // An inactive part would yield no buttons and be passed over in silence, so it has
                // to fail here.
                ASSERT_TRUE(root->activeInHierarchy()) << part;
                CollectButtons(*root, buttons);
            }
            ASSERT_FALSE(buttons.empty());
            std::vector<Rect> rects;
            for (const Button* b : buttons) {
                const std::string& name = b->gameObject().name;
                const Rect r = g.ShownRect(b->gameObject());
                // Stored before the skip below, so that rects and buttons keep the same indices
                // for the pairwise check. A hidden button's empty rectangle overlaps nothing
                // there.
                rects.push_back(r);
                if (r.width <= 0.0f || r.height <= 0.0f) {
                    continue;  // scrolled out of its view
                }
                EXPECT_TRUE(Inside(r, w, h)) << name;
                EXPECT_TRUE(g.FitsItsScrollView(b->gameObject())) << name;
                // The touch controls take touches, not the pointer, which passes through.
                if (!CanvasGroup::BlocksRaycastsAt(b->gameObject())) {
                    continue;
                }
                // The centre of the part that shows, not of the whole button: a button cut down to
                // 480 to 500 is probed at 490, where a player could really press it.
                const Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
                EXPECT_EQ(g.drawer.SelectableAt(centre), b) << name << " lies under something";
            }
            for (size_t i = 0; i < buttons.size(); ++i) {
                for (size_t j = i + 1; j < buttons.size(); ++j) {
                    EXPECT_FALSE(Overlap(rects[i], rects[j]))
                        << buttons[i]->gameObject().name << " and "
                        << buttons[j]->gameObject().name;
                }
            }
            std::vector<std::pair<const char*, Rect>> apart;
            for (const char* name : screen.apart) {
                const GameObject* widget = g.world.Find(name);
                ASSERT_NE(widget, nullptr) << name;
                ASSERT_TRUE(widget->activeInHierarchy()) << name;
                apart.emplace_back(name, g.ShownRect(*widget));
                EXPECT_TRUE(Inside(apart.back().second, w, h)) << name;
            }
            for (size_t i = 0; i < apart.size(); ++i) {
                for (size_t j = i + 1; j < apart.size(); ++j) {
                    EXPECT_FALSE(Overlap(apart[i].second, apart[j].second))
                        << apart[i].first << " and " << apart[j].first;
                }
            }
        }
    }
}

// The menu's buttons are active underneath the slides, so being hidden isn't enough: the hit test
// must not reach them either.
TEST(Layout, TheIntroSlidesLieOverTheWholeMenu) {
    GameWindow g(false);
    const GameObject* intro = g.scene.panels->introPanel.get();
    ASSERT_TRUE(intro && intro->activeInHierarchy());
    std::vector<const Button*> menu;
    // Collected once, since the sizes change where the buttons lie and not which ones are active.
    // The slides' own buttons may be among them, so the loop tells the two kinds apart.
    CollectButtons(*g.scene.panels->mainMenuCanvas, menu);
    for (const auto& [w, h] : kWindows) {
        SCOPED_TRACE(SizeName(w, h));
        g.DrawAt(w, h);
        const Rect slides = g.ShownRect(*intro);
        EXPECT_NEAR(slides.width, static_cast<float>(w), 0.5f);
        EXPECT_NEAR(slides.height, static_cast<float>(h), 0.5f);
        for (const Button* b : menu) {
            const Rect r = g.ShownRect(b->gameObject());
            const Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
            const Selectable* top = g.drawer.SelectableAt(centre);
            // Nothing but the slides' own buttons takes a press.
            const auto own = [&g](const Selectable* s) {
                return s == g.scene.menu.nextSlide || s == g.scene.menu.skipSlides;
            };
            // A slide's own button must be on top at its centre. At any other button's centre the
            // hit test may find nothing, or one of the slides' buttons that happens to lie there.
            if (own(b)) {
                EXPECT_EQ(top, b);
            } else if (top) {
                EXPECT_TRUE(own(top)) << b->gameObject().name;
            }
        }
    }
}

TEST(Layout, TheGiftsTheAdGoldAndTheCardsReadAsTheShops) {
    GameWindow g(true);
    g.Press(g.scene.menu.shop);
    const GameObject& shop = *g.scene.panels->shopPanel;
    // Climbs the parents, starting with the object itself, so an object counts as within itself.
    const auto within = [](const GameObject& object, const GameObject& ancestor) {
        for (const GameObject* p = &object; p; p = p->parent()) {
            if (p == &ancestor) {
                return true;
            }
        }
        return false;
    };
    // A copy, so that the ad's button can join the gifts here without changing the scene's own
    // list.
    std::vector<const Button*> gifts(g.scene.menu.dailyGiftButtons.begin(),
                                     g.scene.menu.dailyGiftButtons.end());
    gifts.push_back(g.scene.menu.rewardedAd);
    for (const Button* gift : gifts) {
        EXPECT_TRUE(within(gift->gameObject(), shop)) << gift->gameObject().name;
    }
    // The ad's gold is read on the button that plays the ad.
    EXPECT_TRUE(within(g.ui().rewardedAdText->gameObject(), g.scene.menu.rewardedAd->gameObject()));
    EXPECT_EQ(g.ui().rewardedAdText->text, "900");

    for (const auto& [w, h] : kWindows) {
        SCOPED_TRACE(SizeName(w, h));
        g.DrawAt(w, h);
        const Rect badge = g.ShownRect(g.ui().shopBadge->gameObject());
        const Rect entry = g.ShownRect(g.scene.menu.shop->gameObject());
        const float s = g.viewport.scale;
        // The badge's centre must sit on the entry's upper right corner, give or take 16 reference
        // units, which is 24 pixels at a scale of 1.5.
        EXPECT_NEAR(badge.x + badge.width * 0.5f, entry.xMax(), 16.0f * s);
        EXPECT_NEAR(badge.y + badge.height * 0.5f, entry.y, 16.0f * s);
    }

    // A gold pack costs real money at the store's price; the rest cost the gold they say.
    const ShopList& items = g.scene.catalogues->shopList;
    for (size_t i = 0; i < items.items.size(); ++i) {
        const ShopItem& item = items.items[i];
        // The scene's cards are taken to be in the catalogue's order, so one index serves both
        // lists.
        const GameObject& card = g.scene.menu.shopItems[i]->gameObject();
        SCOPED_TRACE(card.name);
        const GameObject* cost = card.FindChild("Cost");
        const GameObject* price = card.FindChild("Price");
        // Items 1 to 5 are the gold packs. A card must carry just one of the two labels, so the
        // other is required to be absent.
        if (item.itemId >= 1 && item.itemId <= 5) {
            EXPECT_EQ(cost, nullptr);
            ASSERT_NE(price, nullptr);
            EXPECT_FALSE(price->GetComponent<Text>()->text.empty());
        } else {
            EXPECT_EQ(price, nullptr);
            ASSERT_NE(cost, nullptr);
            EXPECT_EQ(cost->GetComponent<Text>()->text, std::to_string(item.cost));
        }
        // The amount is looked for inside the label, which leaves the label free to have other
        // words around it.
        EXPECT_NE(
            card.FindChild("Label")->GetComponent<Text>()->text.find(std::to_string(item.amount)),
            std::string::npos);
    }
}

}  // namespace
}  // namespace dg

namespace dg {
namespace {

// The smallest rectangle round both, including any space between them: (0, 0, 10, 10) and (20, 5,
// 10, 10) give (0, 0, 30, 15). An empty rectangle still stretches the result to its position, so
// callers leave those out.
Rect Union(const Rect& a, const Rect& b) {
    const float x = std::min(a.x, b.x);
    const float y = std::min(a.y, b.y);
    return {x, y, std::max(a.xMax(), b.xMax()) - x, std::max(a.yMax(), b.yMax()) - y};
}

// Held across or upright, the overlay's picture and text stand together in the middle, and
// the shop's cards fill its view's height rather than a strip of it.
TEST(Layout, TheOverlayAndTheShopUseTheWholeScreenEitherWayItIsHeld) {
    GameWindow g(true);
    IntoPlay(g);
    g.Press(g.ui().pauseButton.get());
    // A fixed short text keeps the measured block from depending on how long the level's story is.
    g.ui().storyText->text = "A story of two lines\nat most";
    for (const auto& [w, h] : kWindows) {
        SCOPED_TRACE(SizeName(w, h));
        g.DrawAt(w, h);
        const Rect picture = g.ShownRect(g.ui().storyImage->gameObject());
        const Rect text = g.ShownRect(g.ui().storyText->gameObject());
        const Rect header = g.ShownRect(g.ui().headerText->gameObject());
        const Rect buttons = g.ShownRect(*g.world.Find("Buttons"));
        // Tops level with each other across, the text under the picture upright.
        if (h > w) {
            // At 720x1280 the scale is 0.5625, so the text must begin within 22.5 pixels of the
            // picture's lower edge and the picture be wider than 504 pixels.
            EXPECT_NEAR(text.y, picture.yMax(), 40.0f * g.viewport.scale);
            EXPECT_GT(picture.width, 0.7f * static_cast<float>(w));
        } else {
            EXPECT_NEAR(text.y, picture.y, 8.0f * g.viewport.scale);
        }
        // The block's middle lies in the middle between the header and the buttons.
        const Rect block = Union(picture, text);
        const float middle = (header.yMax() + buttons.y) * 0.5f;
        // The tolerance is a fifth of the free height. With the header ending at 100 and the
        // buttons starting at 600, the block's middle may lie from 250 to 450.
        EXPECT_NEAR(block.y + block.height * 0.5f, middle, 0.2f * (buttons.y - header.yMax()));
    }

    // A second game, because the first one stands paused in a level and the shop is to be opened
    // from the menu.
    GameWindow shop(true);
    shop.Press(shop.scene.menu.shop);
    const ScrollRect& scroll = *shop.ui().shopScrollRect;
    for (const auto& [w, h] : kWindows) {
        SCOPED_TRACE(SizeName(w, h));
        shop.DrawAt(w, h);
        const Rect view = WidgetDrawer::WindowRect(scroll.viewport->gameObject(), shop.viewport);
        Rect cards = shop.ShownRect(shop.scene.menu.shopItems.front()->gameObject());
        for (const Button* card : shop.scene.menu.shopItems) {
            const Rect r = shop.ShownRect(card->gameObject());
            // A card scrolled out has no size but keeps its position beyond the view, and would
            // stretch the union out there.
            if (r.width > 0.0f && r.height > 0.0f) {
                cards = Union(cards, r);
            }
        }
        // The cards are already cut to the view, so they can't exceed it; together they must span
        // more than four fifths of it both ways, over 400 pixels in a view 500 high.
        EXPECT_GT(cards.height, 0.8f * view.height);
        EXPECT_GT(cards.width, 0.8f * view.width);
    }
}

}  // namespace
}  // namespace dg
