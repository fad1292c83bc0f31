/*
 * Builds the interface's widget tree in code and fills the public references of one UIManager with
 * the widgets it works on. BuildUIManager creates the manager on an inactive host, takes or
 * creates five parent objects, runs one builder for each area, then activates the host and
 * attaches click listeners. The builders share the small helpers at the top: a Placement says
 * where a widget goes, Node creates the object, and the label, picture, button and scroll view
 * helpers put components on it. Wiring has to come after the HUD and the overlay, since it
 * dereferences buttons that those two builders assign.
 */
#include "ui/UIManagerScene.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/GameManager.h"
#include "level/LevelStoryData.h"
#include "level/ShopItem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"

namespace dg {
namespace {

// Where a widget sits in its parent's rectangle.
struct Placement {
    // Equal anchors pin the widget to one point and make size its real size. Where the anchors
    // differ on an axis the widget stretches with its parent, and size is added to the stretched
    // span, so 0 means an exact fit and a negative value an inset.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 size{100.0f, 100.0f};
    Vector2 position;
};

// A fixed size at one point of the parent (0..1 on each axis), the pivot at that same point.
Placement At(Vector2 anchor, Vector2 size, Vector2 offset = {}) {
    // Using the anchor as pivot makes offsets read inwards from an edge. At({1, 1}, {220, 40},
    // {-16, -16}) puts the widget's top-right corner 16 left of and 16 below the parent's
    // top-right corner.
    return {anchor, anchor, anchor, size, offset};
}

// Covers the parent, inset by `margin` on every side.
Placement Fill(float margin = 0.0f) {
    // The margin is taken off both sides of each axis, hence the factor of two: a margin of 140
    // gives a size of -280, which the centred pivot splits into 140 at each edge.
    return {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {-2.0f * margin, -2.0f * margin}, {}};
}

// Common base of the widgets below: a named child with a RectTransform set from the placement.
// Callers add their graphic or control to the returned object, so the rectangle is already in
// place when they do.
GameObject& Node(World& world, GameObject& parent, std::string name, const Placement& at) {
    GameObject& object = world.CreateObject(std::move(name), &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = at.anchorMin;
    rect.anchorMax = at.anchorMax;
    rect.pivot = at.pivot;
    rect.sizeDelta = at.size;
    rect.anchoredPosition = at.position;
    return object;
}

// Makes a parentless canvas for an area whose parent the layout leaves null. A higher sortingOrder
// draws above a lower one.
GameObject& CanvasRoot(World& world, std::string name, int sortingOrder) {
    GameObject& object = world.CreateObject(std::move(name));
    object.AddComponent<RectTransform>();
    object.AddComponent<Canvas>().sortingOrder = sortingOrder;
    return object;
}

// The text ignores pointer hits, because a button's caption covers nearly the whole button and
// would otherwise take the clicks meant for it.
Text& Label(World& world, GameObject& parent, std::string name, const Placement& at,
            std::string text, float fontSize = 24.0f,
            TextAnchor alignment = TextAnchor::MiddleLeft) {
    auto& label = Node(world, parent, std::move(name), at).AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.raycastTarget = false;
    return label;
}

// Unlike Label, this leaves raycastTarget at its default. The sprite may be empty, as for the
// story image, which has no picture chosen at build time.
Image& Picture(World& world, GameObject& parent, std::string name, const Placement& at,
               std::string sprite) {
    auto& image = Node(world, parent, std::move(name), at).AddComponent<Image>();
    image.sprite = std::move(sprite);
    return image;
}

// A button with its caption on a child "Label", as the upgrade and overlay buttons need.
Button& LabelledButton(World& world, GameObject& parent, std::string name, const Placement& at,
                       std::string caption, float fontSize = 24.0f) {
    GameObject& object = Node(world, parent, std::move(name), at);
    object.AddComponent<Image>().sprite = "button";
    auto& button = object.AddComponent<Button>();
    Label(world, object, "Label", Fill(6.0f), std::move(caption), fontSize,
          TextAnchor::MiddleCenter);
    return button;
}

// Works only on buttons made by LabelledButton: it looks the child up by the name "Label" and
// dereferences the result unchecked, so renaming that child there breaks this lookup.
Text& LabelOf(const Button& button) {
    return *button.gameObject().FindChild("Label")->GetComponent<Text>();
}

// Plain pointers to components that live on the created objects; the struct owns nothing and is
// only used to pass both back to the builder.
struct ScrollView {
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

// A scroll view whose content lines its children up along one axis and grows to fit them.
ScrollView MakeScrollView(World& world, GameObject& parent, std::string name, const Placement& at,
                          LayoutAxis axis) {
    GameObject& root = Node(world, parent, std::move(name), at);
    GameObject& viewport = Node(world, root, "Viewport", Fill());
    // The content stretches across the other axis with a size of 0, so a horizontal list is as
    // high as its viewport. Along its own axis it starts at 0 and fitContent widens or lengthens
    // it as children are added.
    const bool horizontal = axis == LayoutAxis::Horizontal;
    // Anchored at the top-left so that the layout grows it to the right or downwards.
    GameObject& content =
        Node(world, viewport, "Content",
             horizontal ? Placement{{0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {}}
                        : Placement{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {}});
    auto& layout = content.AddComponent<LayoutGroup>();
    layout.axis = axis;
    layout.spacing = 16.0f;
    layout.padding = {16.0f, 16.0f, 16.0f, 16.0f};
    layout.fitContent = true;

    ScrollView view;
    view.scroll = &root.AddComponent<ScrollRect>();
    // Scrolling is allowed only along the layout axis, so the content cannot be dragged sideways
    // out of its stretched fit.
    view.scroll->horizontal = horizontal;
    view.scroll->vertical = !horizontal;
    view.content = content.GetComponent<RectTransform>();
    return view;
}

std::vector<int> ShopButtonIds(const UIManagerLayout& layout) {
    // Ids given explicitly win over the catalogue. Without a catalogue the given list is returned
    // even when empty, which then means no governed buttons.
    if (!layout.shopButtonIds.empty() || !layout.shopList) {
        return layout.shopButtonIds;
    }
    std::vector<int> ids;
    for (const ShopItem& item : layout.shopList->items) {
        // The choice goes by item name, not by id range. A catalogue with Gold 1, Ammo 6 and
        // Rocket 10 yields 6 and 10.
        if (item.itemName == "Ammo" || item.itemName == "Rocket") {
            ids.push_back(item.itemId);
        }
    }
    return ids;
}

void BuildHud(World& world, GameObject& canvas, UIManager& ui) {
    const Vector2 line{360.0f, 36.0f};
    GameObject& hud = Node(world, canvas, "HUD", Fill());
    ui.levelText = &Label(world, hud, "Level", At({0.0f, 1.0f}, line, {16, -16}), "Level: 1");
    ui.waveText = &Label(world, hud, "Wave", At({0.0f, 1.0f}, line, {16, -56}), "1 / 1");
    ui.timerText = &Label(world, hud, "Timer", At({0.0f, 1.0f}, line, {16, -96}), "Time: 00:00");
    ui.fugitiveText =
        &Label(world, hud, "Fugitives", At({0.0f, 1.0f}, line, {16, -136}), "Fugitives: 0");
    ui.totalDamageText =
        &Label(world, hud, "Total Damage", At({0.0f, 1.0f}, line, {16, -176}), "Total Damage: 0");
    ui.scoreText = &Label(world, hud, "Score", At({0.5f, 1.0f}, {200, 48}, {0, -16}), "0", 36.0f,
                          TextAnchor::MiddleCenter);

    const Vector2 counter{220.0f, 40.0f};
    ui.ammoText = &Label(world, hud, "Ammo", At({1.0f, 1.0f}, counter, {-16, -16}), "0", 30.0f,
                         TextAnchor::MiddleRight);
    ui.rocketText = &Label(world, hud, "Rockets", At({1.0f, 1.0f}, counter, {-16, -60}), "0", 30.0f,
                           TextAnchor::MiddleRight);
    ui.goldText = &Label(world, hud, "Gold", At({1.0f, 1.0f}, counter, {-16, -104}), "0", 30.0f,
                         TextAnchor::MiddleRight);
    // The ammo counter covers 16 to 236 from the right edge, so -244 puts the badge 8 to its left.
    // The y of -22 centres its 28 units on the counter's 40, which start at 16.
    Image& ammoBadge =
        Picture(world, hud, "Ammo Badge", At({1.0f, 1.0f}, {28, 28}, {-244, -22}), "badge");
    ammoBadge.gameObject().SetActive(false);
    ui.ammoBadgeList = {&ammoBadge};

    ui.debugScreen = &Label(world, hud, "Debug", At({0.0f, 0.0f}, {320, 120}, {16, 16}), "", 18.0f);
    ui.pauseButton =
        &LabelledButton(world, hud, "Pause Button", At({0.5f, 1.0f}, {96, 48}, {0, -72}), "II");
    ui.fireGunButton =
        &LabelledButton(world, hud, "Fire Button", At({1.0f, 0.0f}, {160, 160}, {-32, 32}), "FIRE");
    ui.launchRocketButton = &LabelledButton(world, hud, "Rocket Button",
                                            At({1.0f, 0.0f}, {120, 120}, {-224, 40}), "ROCKET");

    // The message box hangs from the canvas and not from the HUD node, so switching that node off
    // does not hide it. It starts inactive and empty.
    Text& message = Label(world, canvas, "Message Box", At({0.5f, 0.75f}, {640, 64}), "", 40.0f,
                          TextAnchor::MiddleCenter);
    message.gameObject().SetActive(false);
    ui.messageBox = &message;
}

void BuildOverlay(World& world, GameObject& canvas, UIManager& ui) {
    GameObject& overlay = Node(world, canvas, "Pause Screen", Fill());
    overlay.AddComponent<Image>().sprite = "overlay";
    auto& group = overlay.AddComponent<CanvasGroup>();
    // Starts fully transparent as well as inactive, so activating the overlay alone does not make
    // it visible; the alpha has to be raised too.
    group.alpha = 0.0f;
    ui.pauseScreen = &group;

    ui.headerText = &Label(world, overlay, "Header", At({0.5f, 1.0f}, {900, 96}, {0, -24}),
                           "PAUSED", 48.0f, TextAnchor::MiddleCenter);
    GameObject& story = Node(world, overlay, "Story Panel", Fill(140.0f));
    ui.storyPanel = &story;
    ui.storyImage = &Picture(world, story, "Story Image", At({0.0f, 0.5f}, {420, 320}), "");
    ui.storyText = &Label(world, story, "Story Text", At({1.0f, 1.0f}, {520, 180}), "", 26.0f,
                          TextAnchor::UpperLeft);
    ui.levelStatsText = &Label(world, story, "Level Stats", At({1.0f, 0.0f}, {520, 260}), "", 24.0f,
                               TextAnchor::UpperLeft);

    // One row along the bottom; each screen shows its own subset.
    const Vector2 size{170.0f, 64.0f};
    // The x values are button centres. Eight buttons at a step of 180 run from -630 to -630 + 7 *
    // 180 = 630, which centres the row. Adding a ninth means moving the start to -720.
    float x = -630.0f;
    // Each call advances the shared x, so the order of the calls below is the order on screen.
    // Buttons start inactive, and a screen switches on the ones it needs.
    const auto next = [&](const char* name, const char* caption) -> Button* {
        Button& b = LabelledButton(world, overlay, name, At({0.5f, 0.0f}, size, {x, 32}), caption);
        x += 180.0f;
        b.gameObject().SetActive(false);
        return &b;
    };
    ui.nextLevelButton = next("Next Level Button", "Next Level");
    ui.continueButton = next("Continue Button", "Continue");
    ui.quitButton = next("Quit Button", "Quit");
    ui.replayButton = next("Replay Button", "Replay");
    ui.shopButton = next("Shop Button", "Main Menu");
    ui.adButton = next("Ad Button", "Watch Ad");
    ui.turretAdButton = next("Turret Ad Button", "Get the Turret");
    ui.tutorialScreenButton = next("Tutorial Button", "Got it!");
    // The overlay goes inactive only after its children are built; their own inactive state is
    // separate, so activating the overlay shows no button by itself.
    overlay.SetActive(false);
}

void BuildMainMenu(World& world, GameObject& canvas, UIManager& ui) {
    // The bar spans the canvas width at the top and is 64 high. Its counters are 200 wide and step
    // by 216, leaving 16 between them, from the left edge for the stocks and from the right for
    // the totals.
    GameObject& bar = Node(world, canvas, "Counters",
                           {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 64.0f}, {}});
    const Vector2 size{200.0f, 48.0f};
    ui.goldTextMainMenu = &Label(world, bar, "Gold", At({0.0f, 0.5f}, size, {16, 0}), "0");
    ui.ammoTextMainMenu = &Label(world, bar, "Ammo", At({0.0f, 0.5f}, size, {232, 0}), "0");
    ui.rocketTextMainMenu = &Label(world, bar, "Rockets", At({0.0f, 0.5f}, size, {448, 0}), "0");
    ui.totalKillsText = &Label(world, bar, "Kills", At({1.0f, 0.5f}, size, {-232, 0}), "Kills: 0");
    ui.totalScoreText = &Label(world, bar, "Score", At({1.0f, 0.5f}, size, {-16, 0}), "Score: 0");

    Image& shop =
        Picture(world, canvas, "Shop Badge", At({0.0f, 0.0f}, {28, 28}, {180, 120}), "badge");
    Image& upgrades =
        Picture(world, canvas, "Upgrade Badge", At({0.0f, 0.0f}, {28, 28}, {380, 120}), "badge");
    // Both badges start hidden and appear only when something activates their objects.
    shop.gameObject().SetActive(false);
    upgrades.gameObject().SetActive(false);
    ui.shopBadge = &shop;
    ui.upgradeBadge = &upgrades;
}

void BuildShop(World& world, GameObject& panel, const UIManagerLayout& layout, UIManager& ui) {
    ui.rewardedAdText =
        &Label(world, panel, "Rewarded Ad Gold", At({0.5f, 0.0f}, {240, 48}, {0, 24}), "0", 28.0f,
               TextAnchor::MiddleCenter);
    const ScrollView view =
        MakeScrollView(world, panel, "Shop Scroll View", Fill(96.0f), LayoutAxis::Horizontal);
    ui.shopScrollRect = view.scroll;
    ui.shopScrollContent = view.content;

    // These are the ids whose buttons go into ui.shopButtons. Other catalogue items still get a
    // visible button, but it is not in that list.
    const std::vector<int> checked = ShopButtonIds(layout);
    const auto buttonFor = [&](int id, const std::string& caption) -> Button& {
        // No position is given because the content's LayoutGroup places the items; only the size
        // matters here.
        const Placement item{{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {220.0f, 280.0f}, {}};
        return LabelledButton(world, view.content->gameObject(), "Item " + std::to_string(id), item,
                              caption, 22.0f);
    };
    const auto isChecked = [&checked](int id) {
        return std::find(checked.begin(), checked.end(), id) != checked.end();
    };
    if (layout.shopList) {
        for (const ShopItem& item : layout.shopList->items) {
            // The caption stacks name, amount, an empty line and cost: an Ammo item of 50 costing
            // 200 reads "Ammo", "50", "", "200".
            Button& button =
                buttonFor(item.itemId, item.itemName + "\n" + std::to_string(item.amount) + "\n\n" +
                                           std::to_string(item.cost));
            auto* rect = button.GetComponent<RectTransform>();
            // The unset check keeps the first match in catalogue order, so later Ammo items do not
            // move the scroll target. The gold target below works the same way, but matches ids 1
            // to 5 instead of a name.
            if (!ui.targetAmmoItem && item.itemName == "Ammo") {
                ui.targetAmmoItem = rect;
            }
            if (!ui.targetGoldItem && item.itemId >= 1 && item.itemId <= 5) {
                ui.targetGoldItem = rect;
            }
            if (isChecked(item.itemId)) {
                ui.shopButtons.push_back({item.itemId, &button});
            }
        }
    }
    // Ids asked for that the catalogue lacks still get a button: the limits alone govern it.
    for (const int id : checked) {
        // With no catalogue this holds for each requested id, so a layout with ids alone still
        // yields a full set of buttons.
        if (!layout.shopList || !layout.shopList->FindItem(id)) {
            ui.shopButtons.push_back({id, &buttonFor(id, "Item " + std::to_string(id))});
        }
    }
}

void BuildUpgrades(World& world, GameObject& panel, UIManager& ui) {
    // Pointers to the manager's fields, so the loop can assign them by index. The order must match
    // names below: a swap in one array alone would put a label under the wrong title.
    Ref<Text>* const labels[] = {&ui.ammoDamageButton,     &ui.rpmButton,
                                 &ui.accuracyButton,       &ui.bulletSpeedButton,
                                 &ui.rocketDamageButton,   &ui.rocketAreaButton,
                                 &ui.rocketCapacityButton, &ui.rocketSpeedButton};
    const char* const names[] = {"Ammo Damage",   "RPM",         "Accuracy",        "Bullet Speed",
                                 "Rocket Damage", "Rocket Area", "Rocket Capacity", "Rocket Speed"};
    const Vector2 size{260.0f, 150.0f};
    for (int i = 0; i < 8; ++i) {
        // Four columns, two rows. Index 5, Rocket Area, has 5 % 4 = 1, so x = -420 + 280 = -140,
        // and y = -90 as it is past the first four.
        const float x = -420.0f + 280.0f * static_cast<float>(i % 4);
        const float y = i < 4 ? 90.0f : -90.0f;
        // The button reaches 75 above its centre and the title 16 below its own, so the 92 puts
        // the title's lower edge 1 above the button.
        GameObject& caption = Node(world, panel, std::string(names[i]) + " Title",
                                   At({0.5f, 0.5f}, {size.x, 32.0f}, {x, y + 92.0f}));
        Text& title = caption.AddComponent<Text>();
        title.text = names[i];
        title.alignment = TextAnchor::MiddleCenter;
        // The caption starts empty; the manager gets the label rather than the button, and reaches
        // the button as the label's parent.
        Button& button = LabelledButton(world, panel, std::string(names[i]) + " Button",
                                        At({0.5f, 0.5f}, size, {x, y}), "");
        *labels[i] = &LabelOf(button);
    }
}

void BuildMap(World& world, GameObject& panel, int levels, UIManager& ui) {
    const ScrollView view =
        MakeScrollView(world, panel, "Map Scroll View", Fill(48.0f), LayoutAxis::Vertical);
    ui.mapScrollRect = view.scroll;
    ui.mapScrollContent = view.content;
    // This is the direct parent of the level buttons, which are created in level order, so child
    // order follows level number.
    ui.mapImage = &view.content->gameObject();
    for (int level = 1; level <= levels; ++level) {
        const Placement item{{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {120.0f, 120.0f}, {}};
        Button& button =
            LabelledButton(world, view.content->gameObject(), "Level " + std::to_string(level),
                           item, std::to_string(level), 40.0f);
        // The first level is the scroll target. With a count of 0 or less no button is made and
        // the target stays unset.
        if (level == 1) {
            ui.targetMapItem = button.GetComponent<RectTransform>();
        }
    }
}

void WireOwnControls(UIManager& ui) {
    // The lambdas copy this reference, so they do not depend on the local variable after the
    // function returns.
    const Ref<UIManager> self(&ui);
    ui.pauseButton->onClick.AddListener(ui, [self] { self->PauseGame(); });
    ui.continueButton->onClick.AddListener(ui, [self] { self->ResumeGame(); });
    // Closing the tutorial and continuing from a pause share one path, so a change to ResumeGame
    // affects both buttons.
    ui.tutorialScreenButton->onClick.AddListener(ui, [self] { self->ResumeGame(); });
    ui.turretAdButton->onClick.AddListener(ui, [self] {
        // The game manager is looked up at each click, not while wiring, so the interface can be
        // built before one exists. With none present the click does nothing.
        if (GameManager* gm = self->world().Instance<GameManager>()) {
            gm->WatchRewardedAd("Cat");
        }
    });
}

}  // namespace

// The manager keeps plain pointers to the story list and the shop list, so both must outlive it.
// Null parents in the layout are allowed and replaced by new canvases.
UIManager& BuildUIManager(World& world, const UIManagerLayout& layout) {
    GameObject& host = world.CreateObject("UI Manager");
    host.SetActive(false);  // configured first, so that its creation sees every widget
    UIManager& ui = host.AddComponent<UIManager>();
    ui.levelStoryList = layout.levelStoryList;
    ui.shopList = layout.shopList;

    // The name and order apply only to a canvas created here; a given parent is used as it is. The
    // three panels share order 2, above the menu at 1 and the game at 0.
    const auto parentOr = [&world](GameObject* given, const char* name, int order) -> GameObject& {
        return given ? *given : CanvasRoot(world, name, order);
    };
    GameObject& game = parentOr(layout.gameCanvas, "Game Canvas", 0);
    GameObject& menu = parentOr(layout.mainMenuCanvas, "Main Menu Canvas", 1);
    GameObject& shop = parentOr(layout.shopPanel, "Shop Panel", 2);
    GameObject& upgrades = parentOr(layout.upgradesPanel, "Upgrades Panel", 2);
    GameObject& map = parentOr(layout.mapPanel, "Map Panel", 2);

    BuildHud(world, game, ui);
    BuildOverlay(world, game, ui);
    BuildMainMenu(world, menu, ui);
    BuildShop(world, shop, layout, ui);
    BuildUpgrades(world, upgrades, ui);
    BuildMap(world, map, layout.mapLevelCount, ui);

    // Activation must follow the builders, because the manager would otherwise start with unset
    // widgets and skip them.
    host.SetActive(true);
    WireOwnControls(ui);
    return ui;
}

}  // namespace dg
