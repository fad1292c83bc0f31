#include "content/assembly/UIManagerScene.h"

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
#include "platform/ui/OrientationLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"

namespace dg {
namespace {

// Where a widget sits in its parent's rectangle.
using Placement = RectPlacement;

// A fixed size at one point of the parent (0..1 on each axis), the pivot at that same point.
Placement At(Vector2 anchor, Vector2 size, Vector2 offset = {}) {
    return {anchor, anchor, anchor, size, offset};
}

// Covers the parent, inset by `margin` on every side.
Placement Fill(float margin = 0.0f) {
    return {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {-2.0f * margin, -2.0f * margin}, {}};
}

// Covers the parent, inset by its own margin on each side.
Placement Inset(float left, float right, float top, float bottom) {
    return {{0.0f, 0.0f},
            {1.0f, 1.0f},
            {0.5f, 0.5f},
            {-(left + right), -(top + bottom)},
            {(left - right) * 0.5f, (bottom - top) * 0.5f}};
}

// Places a widget one way on a screen held across and another on one held upright.
void Orient(GameObject& widget, const Placement& landscape, const Placement& portrait,
            float portraitScale = 1.0f) {
    Placement upright = portrait;
    upright.scale = portraitScale;
    OrientationLayout::Add(widget, upright).landscape = landscape;
}

GameObject& Node(World& world, GameObject& parent, std::string name, const Placement& at) {
    GameObject& object = world.CreateObject(std::move(name), &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = at.anchorMin;
    rect.anchorMax = at.anchorMax;
    rect.pivot = at.pivot;
    rect.sizeDelta = at.sizeDelta;
    rect.anchoredPosition = at.anchoredPosition;
    return object;
}

GameObject& CanvasRoot(World& world, std::string name, int sortingOrder) {
    GameObject& object = world.CreateObject(std::move(name));
    object.AddComponent<RectTransform>();
    object.AddComponent<Canvas>().sortingOrder = sortingOrder;
    return object;
}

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

Image& Picture(World& world, GameObject& parent, std::string name, const Placement& at,
               std::string sprite) {
    auto& image = Node(world, parent, std::move(name), at).AddComponent<Image>();
    image.sprite = std::move(sprite);
    return image;
}

// A picture that only explains what lies beside it: presses go through it.
Image& Icon(World& world, GameObject& parent, std::string name, const Placement& at,
            std::string sprite) {
    Image& image = Picture(world, parent, std::move(name), at, std::move(sprite));
    image.raycastTarget = false;
    return image;
}

// A translucent card behind counters drawn over the 3D view, so they read on any sky.
void Backdrop(World& world, GameObject& parent, const Placement& at, float opacity = 0.55f) {
    Image& card = Icon(world, parent, "Backdrop", at, "panel");
    card.color = {1.0f, 1.0f, 1.0f, opacity};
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

Text& LabelOf(const Button& button) {
    return *button.gameObject().FindChild("Label")->GetComponent<Text>();
}

struct ScrollView {
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

// A scroll view whose content lines its children up along one axis and grows to fit them.
ScrollView MakeScrollView(World& world, GameObject& parent, std::string name, const Placement& at,
                          LayoutAxis axis) {
    GameObject& root = Node(world, parent, std::move(name), at);
    GameObject& viewport = Node(world, root, "Viewport", Fill());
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
    view.scroll->horizontal = horizontal;
    view.scroll->vertical = !horizontal;
    view.content = content.GetComponent<RectTransform>();
    // Set here, not left to its Awake: a panel that was never shown scrolls all the same.
    view.scroll->content = view.content;
    view.scroll->viewport = viewport.GetComponent<RectTransform>();
    return view;
}

std::vector<int> ShopButtonIds(const UIManagerLayout& layout) {
    if (!layout.shopButtonIds.empty() || !layout.shopList) {
        return layout.shopButtonIds;
    }
    std::vector<int> ids;
    for (const ShopItem& item : layout.shopList->items) {
        if (item.itemName == "Ammo" || item.itemName == "Rocket") {
            ids.push_back(item.itemId);
        }
    }
    return ids;
}

// The icon that tells what a shop item gives.
const char* SpriteFor(const ShopItem& item) {
    if (item.itemName == "Ammo") {
        return "bullets";
    }
    if (item.itemName == "Rocket") {
        return "rocket";
    }
    return "coin";
}

// What a card calls its goods, under the amount.
std::string GoodsName(const ShopItem& item) {
    if (item.itemName == "Ammo") {
        return "Rounds";
    }
    if (item.itemName == "Rocket") {
        return "Rockets";
    }
    return item.itemName;
}

void BuildHud(World& world, GameObject& canvas, UIManager& ui) {
    GameObject& hud = Node(world, canvas, "HUD", Fill());

    // The level's state, top left.
    Backdrop(world, hud, At({0.0f, 1.0f}, {300.0f, 212.0f}, {8, -8}));
    const Vector2 line{280.0f, 36.0f};
    ui.levelText = &Label(world, hud, "Level", At({0.0f, 1.0f}, line, {16, -16}), "Level: 1");
    Label(world, hud, "Wave Caption", At({0.0f, 1.0f}, {76, 36}, {16, -56}), "Wave:");
    ui.waveText = &Label(world, hud, "Wave", At({0.0f, 1.0f}, {204, 36}, {92, -56}), "1 / 1");
    ui.timerText = &Label(world, hud, "Timer", At({0.0f, 1.0f}, line, {16, -96}), "Time: 00:00");
    ui.fugitiveText =
        &Label(world, hud, "Fugitives", At({0.0f, 1.0f}, line, {16, -136}), "Fugitives: 0");
    ui.totalDamageText =
        &Label(world, hud, "Total Damage", At({0.0f, 1.0f}, line, {16, -176}), "Total Damage: 0");

    // The all-time score, top centre, over the pause button.
    Backdrop(world, hud, At({0.5f, 1.0f}, {200, 70}, {0, -8}));
    Label(world, hud, "Score Caption", At({0.5f, 1.0f}, {200, 22}, {0, -10}), "Score", 18.0f,
          TextAnchor::MiddleCenter);
    ui.scoreText = &Label(world, hud, "Score", At({0.5f, 1.0f}, {200, 44}, {0, -32}), "0", 34.0f,
                          TextAnchor::MiddleCenter);
    ui.pauseButton =
        &LabelledButton(world, hud, "Pause Button", At({0.5f, 1.0f}, {96, 48}, {0, -88}), "II");

    // Stocks and gold, top right, each after its icon.
    Backdrop(world, hud, At({1.0f, 1.0f}, {220, 140}, {-8, -8}));
    const Vector2 counter{124.0f, 40.0f};
    const Vector2 icon{32.0f, 32.0f};
    Icon(world, hud, "Ammo Icon", At({1.0f, 1.0f}, icon, {-178, -20}), "bullets");
    ui.ammoText = &Label(world, hud, "Ammo", At({1.0f, 1.0f}, counter, {-46, -16}), "0", 30.0f);
    Icon(world, hud, "Rockets Icon", At({1.0f, 1.0f}, icon, {-178, -64}), "rocket");
    ui.rocketText =
        &Label(world, hud, "Rockets", At({1.0f, 1.0f}, counter, {-46, -60}), "0", 30.0f);
    Icon(world, hud, "Gold Icon", At({1.0f, 1.0f}, icon, {-178, -108}), "coin");
    ui.goldText = &Label(world, hud, "Gold", At({1.0f, 1.0f}, counter, {-46, -104}), "0", 30.0f);
    // Lit beside the round count while too few are left to continue.
    Image& ammoBadge =
        Icon(world, hud, "Ammo Badge", At({1.0f, 1.0f}, {26, 26}, {-16, -23}), "badge");
    ammoBadge.gameObject().SetActive(false);
    ui.ammoBadgeList = {&ammoBadge};

    // Under the level's state: the running power-up, on a card of its own so that its
    // colour reads over the wash of the same colour.
    Text& powerup = Label(world, hud, "Power-up", At({0.0f, 1.0f}, {300, 48}, {8, -228}), "", 28.0f,
                          TextAnchor::MiddleCenter);
    Image& powerupCard = powerup.gameObject().AddComponent<Image>();
    powerupCard.sprite = "panel";
    powerupCard.color = {1.0f, 1.0f, 1.0f, 0.75f};
    powerupCard.raycastTarget = false;
    powerup.gameObject().SetActive(false);
    ui.SetPowerupLabel(&powerup);

    ui.debugScreen = &Label(world, hud, "Debug", At({0.0f, 0.0f}, {320, 120}, {16, 16}), "", 18.0f);
    // The touch controls: fire under the right thumb, the rocket beside it, the zoom above.
    // Each fades with the input in use and is pressed by touches, never by the pointer.
    const auto touchControl = [&](const char* name, const Placement& at, const char* caption) {
        Button& button = LabelledButton(world, hud, name, at, caption);
        auto& group = button.gameObject().AddComponent<CanvasGroup>();
        group.blocksRaycasts = false;
        return &button;
    };
    ui.fireGunButton = touchControl("Fire Button", At({1.0f, 0.0f}, {160, 160}, {-32, 32}), "FIRE");
    ui.launchRocketButton =
        touchControl("Rocket Button", At({1.0f, 0.0f}, {120, 120}, {-224, 40}), "ROCKET");
    ui.zoomButton = touchControl("Zoom Button", At({1.0f, 0.0f}, {120, 64}, {-52, 212}), "ZOOM");

    Text& message = Label(world, canvas, "Message Box", At({0.5f, 0.75f}, {640, 64}), "", 40.0f,
                          TextAnchor::MiddleCenter);
    Image& messageCard = message.gameObject().AddComponent<Image>();
    messageCard.sprite = "panel";
    messageCard.color = {1.0f, 1.0f, 1.0f, 0.6f};
    messageCard.raycastTarget = false;
    message.gameObject().SetActive(false);
    ui.messageBox = &message;
}

void BuildOverlay(World& world, GameObject& canvas, UIManager& ui) {
    GameObject& overlay = Node(world, canvas, "Pause Screen", Fill());
    overlay.AddComponent<Image>().sprite = "overlay";
    auto& group = overlay.AddComponent<CanvasGroup>();
    group.alpha = 0.0f;
    ui.pauseScreen = &group;

    // Room for two lines: the end screen's header starts with a line break.
    ui.headerText = &Label(world, overlay, "Header", At({0.5f, 1.0f}, {1100, 116}, {0, -12}),
                           "PAUSED", 44.0f, TextAnchor::MiddleCenter);
    // Between the header and the button row, a block in the middle of any screen: across,
    // the picture beside the text; upright, the picture over the text, both larger.
    constexpr float kTop = 136.0f;
    constexpr float kBottom = 108.0f;
    const Vector2 middle{0.0f, (kBottom - kTop) * 0.5f};
    const Vector2 picture{520.0f, 390.0f};
    const Vector2 text{620.0f, 140.0f};
    const Vector2 stats{620.0f, 330.0f};
    constexpr float kPictureUp = 2.0f;
    constexpr float kTextUp = 1.6f;
    constexpr float kStatsUp = 1.4f;
    constexpr float kGap = 20.0f;
    const float upright = picture.y * kPictureUp + kGap + text.y * kTextUp + stats.y * kStatsUp;
    const Placement acrossBlock = At({0.5f, 0.5f}, {1180.0f, stats.y + text.y}, middle);
    GameObject& story = Node(world, overlay, "Story Panel", acrossBlock);
    Orient(story, acrossBlock, At({0.5f, 0.5f}, {1180.0f, upright}, middle));
    ui.storyPanel = &story;
    const Placement acrossPicture = At({0.0f, 1.0f}, picture);
    ui.storyImage = &Picture(world, story, "Story Image", acrossPicture, "");
    Orient(ui.storyImage->gameObject(), acrossPicture, At({0.5f, 1.0f}, picture), kPictureUp);
    // The text and the statistics share the column beside (or under) the picture; the
    // statistics start with two empty lines and run to ten.
    const Placement acrossText = At({1.0f, 1.0f}, text);
    ui.storyText = &Label(world, story, "Story Text", acrossText, "", 24.0f, TextAnchor::UpperLeft);
    const float textDown = picture.y * kPictureUp + kGap;
    Orient(ui.storyText->gameObject(), acrossText, At({0.5f, 1.0f}, text, {0.0f, -textDown}),
           kTextUp);
    const Placement acrossStats = At({1.0f, 1.0f}, stats, {0, -text.y});
    ui.levelStatsText =
        &Label(world, story, "Level Stats", acrossStats, "", 22.0f, TextAnchor::UpperLeft);
    Orient(ui.levelStatsText->gameObject(), acrossStats,
           At({0.5f, 1.0f}, {text.x * kTextUp / kStatsUp, stats.y},
              {0.0f, -(textDown + text.y * kTextUp)}),
           kStatsUp);

    // One row along the bottom that centres whichever buttons the screen shows.
    const Placement rowAt{{0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 64.0f}, {0, 24}};
    GameObject& row = Node(world, overlay, "Buttons", rowAt);
    // Bigger for the thumbs of a phone held upright.
    Orient(row, rowAt, rowAt, 1.25f);
    auto& layout = row.AddComponent<LayoutGroup>();
    layout.axis = LayoutAxis::Horizontal;
    layout.spacing = 16.0f;
    layout.fitContent = true;
    const auto next = [&](const char* name, const char* caption) -> Button* {
        Button& b = LabelledButton(world, row, name, At({0.0f, 1.0f}, {200, 64}), caption);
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
    overlay.SetActive(false);
}

// A badge centred on the top-right corner of a menu entry, or at `fallback` on the menu.
Image& EntryBadge(World& world, GameObject& menu, GameObject* entry, const char* name,
                  Vector2 fallback) {
    Image& badge = entry ? Icon(world, *entry, name, At({1.0f, 1.0f}, {30, 30}), "badge")
                         : Icon(world, menu, name, At({0.0f, 0.0f}, {30, 30}, fallback), "badge");
    if (entry) {
        badge.GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
        badge.GetComponent<RectTransform>()->anchoredPosition = {-8.0f, -8.0f};
    }
    badge.gameObject().SetActive(false);
    return badge;
}

void BuildMainMenu(World& world, GameObject& canvas, const UIManagerLayout& layout, UIManager& ui) {
    GameObject& bar = Node(world, canvas, "Counters",
                           {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 60.0f}, {}});
    Image& strip = bar.AddComponent<Image>();
    strip.sprite = "panel";
    strip.color = {1.0f, 1.0f, 1.0f, 0.8f};
    const Vector2 size{150.0f, 48.0f};
    const Vector2 icon{32.0f, 32.0f};
    Icon(world, bar, "Gold Icon", At({0.0f, 0.5f}, icon, {16, 0}), "coin");
    ui.goldTextMainMenu = &Label(world, bar, "Gold", At({0.0f, 0.5f}, size, {56, 0}), "0", 26.0f);
    Icon(world, bar, "Ammo Icon", At({0.0f, 0.5f}, icon, {216, 0}), "bullets");
    ui.ammoTextMainMenu = &Label(world, bar, "Ammo", At({0.0f, 0.5f}, size, {256, 0}), "0", 26.0f);
    Icon(world, bar, "Rockets Icon", At({0.0f, 0.5f}, icon, {416, 0}), "rocket");
    ui.rocketTextMainMenu =
        &Label(world, bar, "Rockets", At({0.0f, 0.5f}, size, {456, 0}), "0", 26.0f);
    ui.totalKillsText =
        &Label(world, bar, "Kills", At({1.0f, 0.5f}, {200, 48}, {-236, 0}), "Kills: 0", 26.0f);
    ui.totalScoreText =
        &Label(world, bar, "Score", At({1.0f, 0.5f}, {220, 48}, {-16, 0}), "Score: 0", 26.0f);

    ui.shopBadge = &EntryBadge(world, canvas, layout.shopEntry, "Shop Badge", {180, 120});
    ui.upgradeBadge = &EntryBadge(world, canvas, layout.upgradesEntry, "Upgrade Badge", {380, 120});
}

// One card of the shop: what it gives in large type under its icon, and its price in gold
// along the foot; a real-money pack's foot is left to the store's price label.
Button& ShopCard(World& world, GameObject& content, const ShopItem& item) {
    GameObject& card = Node(world, content, "Item " + std::to_string(item.itemId),
                            At({0.0f, 1.0f}, {210.0f, 290.0f}));
    card.AddComponent<Image>().sprite = "button";
    Button& button = card.AddComponent<Button>();
    Icon(world, card, "Icon", At({0.5f, 1.0f}, {80, 80}, {0, -22}), SpriteFor(item));
    Label(world, card, "Label", At({0.5f, 0.5f}, {196, 96}, {0, -4}),
          std::to_string(item.amount) + "\n" + GoodsName(item), 30.0f, TextAnchor::MiddleCenter);
    if (!item.IsGoldPack()) {
        Icon(world, card, "Cost Icon", At({0.5f, 0.0f}, {28, 28}, {-44, 30}), "coin");
        Label(world, card, "Cost", At({0.5f, 0.0f}, {110, 40}, {30, 24}), std::to_string(item.cost),
              26.0f);
    }
    return button;
}

void BuildShop(World& world, GameObject& panel, const UIManagerLayout& layout, UIManager& ui) {
    // The gold a rewarded ad pays, read on the button that plays the ad.
    if (GameObject* entry = layout.rewardedAdEntry) {
        Icon(world, *entry, "Gold Icon", At({0.5f, 0.0f}, {28, 28}, {-40, 18}), "coin");
        ui.rewardedAdText = &Label(world, *entry, "Rewarded Ad Gold",
                                   At({0.5f, 0.0f}, {100, 40}, {28, 12}), "0", 26.0f);
    } else {
        ui.rewardedAdText =
            &Label(world, panel, "Rewarded Ad Gold", At({0.5f, 0.0f}, {240, 48}, {0, 24}), "0",
                   28.0f, TextAnchor::MiddleCenter);
    }
    // The cards along the top; the panel's foot is left to the gifts.
    const ScrollView view =
        MakeScrollView(world, panel, "Shop Scroll View", Inset(16.0f, 16.0f, 64.0f, 200.0f),
                       LayoutAxis::Horizontal);
    ui.shopScrollRect = view.scroll;
    ui.shopScrollContent = view.content;
    // As many rows of cards as fill the panel's height, whichever way the screen is held.
    view.content->GetComponent<LayoutGroup>()->wrapToFill = true;

    const std::vector<int> checked = ShopButtonIds(layout);
    const auto isChecked = [&checked](int id) {
        return std::find(checked.begin(), checked.end(), id) != checked.end();
    };
    GameObject& content = view.content->gameObject();
    if (layout.shopList) {
        for (const ShopItem& item : layout.shopList->items) {
            Button& button = ShopCard(world, content, item);
            auto* rect = button.GetComponent<RectTransform>();
            if (!ui.targetAmmoItem && item.itemName == "Ammo") {
                ui.targetAmmoItem = rect;
            }
            if (!ui.targetGoldItem && item.IsGoldPack()) {
                ui.targetGoldItem = rect;
            }
            if (isChecked(item.itemId)) {
                ui.shopButtons.push_back({item.itemId, &button});
            }
        }
    }
    // Ids asked for that the catalogue lacks still get a button: the limits alone govern it.
    for (const int id : checked) {
        if (!layout.shopList || !layout.shopList->FindItem(id)) {
            ui.shopButtons.push_back(
                {id, &LabelledButton(world, content, "Item " + std::to_string(id),
                                     At({0.0f, 1.0f}, {210.0f, 290.0f}),
                                     "Item " + std::to_string(id), 24.0f)});
        }
    }
}

void BuildUpgrades(World& world, GameObject& panel, UIManager& ui) {
    Ref<Text>* const labels[] = {&ui.ammoDamageButton,     &ui.rpmButton,
                                 &ui.accuracyButton,       &ui.bulletSpeedButton,
                                 &ui.rocketDamageButton,   &ui.rocketAreaButton,
                                 &ui.rocketCapacityButton, &ui.rocketSpeedButton};
    const char* const names[] = {"Ammo Damage",   "RPM",         "Accuracy",        "Bullet Speed",
                                 "Rocket Damage", "Rocket Area", "Rocket Capacity", "Rocket Speed"};
    // Four gun tracks over four rocket tracks, centred in the panel under its title.
    const Vector2 size{210.0f, 130.0f};
    for (int i = 0; i < 8; ++i) {
        const float x = -345.0f + 230.0f * static_cast<float>(i % 4);
        const float y = i < 4 ? 90.0f : -140.0f;
        const Placement captionAt = At({0.5f, 0.5f}, {size.x + 16.0f, 32.0f}, {x, y + 88.0f});
        GameObject& caption = Node(world, panel, std::string(names[i]) + " Title", captionAt);
        Text& title = caption.AddComponent<Text>();
        title.text = names[i];
        title.alignment = TextAnchor::MiddleCenter;
        title.raycastTarget = false;
        const Placement buttonAt = At({0.5f, 0.5f}, size, {x, y});
        Button& button =
            LabelledButton(world, panel, std::string(names[i]) + " Button", buttonAt, "");
        *labels[i] = &LabelOf(button);
        // Upright, two tracks a row down the panel's height, larger for the thumb.
        constexpr float kUp = 1.7f;
        const float ux = i % 2 == 0 ? -220.0f : 220.0f;
        const float uy = 555.0f - 370.0f * static_cast<float>(i / 2);
        Orient(caption, captionAt, At({0.5f, 0.5f}, captionAt.sizeDelta, {ux, uy + 88.0f * kUp}),
               kUp);
        Orient(button.gameObject(), buttonAt, At({0.5f, 0.5f}, size, {ux, uy}), kUp);
    }
}

void BuildMap(World& world, GameObject& panel, int levels, UIManager& ui) {
    const ScrollView view = MakeScrollView(world, panel, "Map Scroll View",
                                           Inset(16.0f, 16.0f, 64.0f, 16.0f), LayoutAxis::Vertical);
    ui.mapScrollRect = view.scroll;
    ui.mapScrollContent = view.content;
    ui.mapImage = &view.content->gameObject();
    for (int level = 1; level <= levels; ++level) {
        const Placement item{{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {204.0f, 96.0f}, {}};
        Button& button =
            LabelledButton(world, view.content->gameObject(), "Level " + std::to_string(level),
                           item, std::to_string(level), 40.0f);
        if (level == 1) {
            ui.targetMapItem = button.GetComponent<RectTransform>();
        }
    }
}

void WireOwnControls(UIManager& ui) {
    const Ref<UIManager> self(&ui);
    ui.pauseButton->onClick.AddListener(ui, [self] { self->PauseGame(); });
    ui.continueButton->onClick.AddListener(ui, [self] { self->ResumeGame(); });
    ui.tutorialScreenButton->onClick.AddListener(ui, [self] { self->ResumeGame(); });
    ui.turretAdButton->onClick.AddListener(ui, [self] {
        if (GameManager* gm = self->world().Instance<GameManager>()) {
            gm->WatchRewardedAd("Cat");
        }
    });
}

}  // namespace

UIManager& BuildUIManager(World& world, const UIManagerLayout& layout) {
    GameObject& host = world.CreateObject("UI Manager");
    host.SetActive(false);  // configured first, so that its creation sees every widget
    UIManager& ui = host.AddComponent<UIManager>();
    ui.levelStoryList = layout.levelStoryList;
    ui.shopList = layout.shopList;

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
    BuildMainMenu(world, menu, layout, ui);
    BuildShop(world, shop, layout, ui);
    BuildUpgrades(world, upgrades, ui);
    BuildMap(world, map, layout.mapLevelCount, ui);

    host.SetActive(true);
    WireOwnControls(ui);
    return ui;
}

}  // namespace dg
