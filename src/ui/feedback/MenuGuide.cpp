/*
 * Turns the game's progress and gold into marks on the main menu's level map and upgrade buttons.
 * Free functions decide states, texts and the scroll position from plain values, and the
 * component's two refresh methods apply them to the widgets. These run at the start and then on
 * game events, not each frame, and work from the current data, so a repeated event is harmless.
 * The builder hangs the marks on the buttons UIManager already lists, so those lists must be
 * filled first.
 */
#include "ui/feedback/MenuGuide.h"

#include <algorithm>
#include <string>

#include "core/GameData.h"
#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"
#include "ui/feedback/FeedbackWidgets.h"

namespace dg {
namespace {

// Where the price's three leading spaces leave room for the coin, on the label's last line.
constexpr float kLineHeight = 28.0f;
// Estimates used instead of measuring the price's text; another font or size on the label calls
// for new values here.
constexpr float kSpaceWidth = 7.0f;
constexpr float kDigitWidth = 16.0f;

}  // namespace

// Levels count from 1. With a highest unlocked level of 3, levels 1 and 2 are won, 3 is next and 4
// is locked.
MapMark MapMarkOf(int level, int maxMapLevel) {
    if (level < maxMapLevel) {
        return MapMark::Won;
    }
    return level == maxMapLevel ? MapMark::Next : MapMark::Locked;
}

// The inner max keeps the upper bound from falling below the lower, which std::clamp does not
// allow. With 10 levels, a highest of 11 gives 10; an empty map gives 1, so the caller has to
// check the count before using it as an index.
int NextLevelToPlay(int maxMapLevel, int levelCount) {
    return std::clamp(maxMapLevel, 1, std::max(1, levelCount));
}

// The offset is how far the view has moved down, and the result counts the other way. For content
// of 1000, a view of 400 and a point at 500, travel is 600, offset 300 and the result 0.5. A point
// at 100 would need an offset of -100, is held at 0 and gives 1.
float MapScrollTarget(float contentHeight, float viewportHeight, float centreFromTop) {
    const float travel = contentHeight - viewportHeight;
    // Content that fits has nowhere to scroll, and a travel of zero would be divided by below.
    if (travel <= 0.0f) {
        return 1.0f;
    }
    const float offset = std::clamp(centreFromTop - viewportHeight * 0.5f, 0.0f, travel);
    return 1.0f - offset / travel;
}

// An unknown type gives an empty string, for which UpgradePreviewText leaves out the space as well
// as the unit.
std::string UpgradeUnit(int upgradeType) {
    switch (upgradeType) {
        case 1:
        case 5:
            return "dmg";
        case 2:
            return "rpm";
        case 3:
            return "spread";
        case 4:
        case 8:
            return "speed";
        case 6:
            return "area";
        case 7:
            return "rockets";
        default:
            return "";
    }
}

// The unit is written once, after the last number. At the top level the next value is not read.
std::string UpgradePreviewText(const UpgradeData& track) {
    const std::string unit = UpgradeUnit(track.type);
    const std::string suffix = unit.empty() ? "" : " " + unit;
    if (track.level >= track.maxLevel) {
        return std::to_string(track.currentValue) + suffix + " (max)";
    }
    return std::to_string(track.currentValue) + " \u2192 " +
           std::to_string(track.nextUpgradeValue) + suffix;
}

void MenuGuide::Awake() {
    auto& hub = GameEventManager::Of(world());
    // After the interface's own handlers, so the labels and enabled states are current.
    hub.OnLevelMapUpdate.Subscribe(*this, [this] { RefreshMap(); });
    hub.OnLevelEnd.Subscribe(*this, [this] { RefreshMap(); });
    hub.OnGameReset.Subscribe(*this, [this] {
        RefreshMap();
        RefreshUpgrades();
    });
    hub.OnUpgradeBuy.Subscribe(*this, [this] { RefreshUpgrades(); });
    hub.OnUpgradeScreenActivate.Subscribe(*this, [this] { RefreshUpgrades(); });
    hub.MainMenuUIChanged.Subscribe(*this, [this] { RefreshUpgrades(); });
}

// Shows the state the game starts with, before an event has announced a change.
void MenuGuide::Start() {
    RefreshMap();
    RefreshUpgrades();
}

// Sets the marks first and then scrolls, so a map that cannot be scrolled still gets its marks.
// Without the UIManager or the GameManager it leaves things as they are.
void MenuGuide::RefreshMap() {
    UIManager* u = ui.get();
    const GameManager* gm = world().Instance<GameManager>();
    if (!u || !gm) {
        return;
    }
    const int count = static_cast<int>(u->mapLevelButtons.size());
    const int maxLevel = gm->gameData.maxMapLevel;
    for (int i = 0; i < count && i < static_cast<int>(mapMarks.size()); ++i) {
        const MapMark mark = MapMarkOf(i + 1, maxLevel);
        const MapButtonMarks& m = mapMarks[static_cast<size_t>(i)];
        // Takes auto because two of the marks are pictures and the third is a text.
        const auto show = [](auto& ref, bool on) {
            if (ref) {
                ref->gameObject().SetActive(on);
            }
        };
        show(m.won, mark == MapMark::Won);
        show(m.locked, mark == MapMark::Locked);
        show(m.next, mark == MapMark::Next);
    }
    const int next = NextLevelToPlay(maxLevel, count);
    // Levels count from 1 and buttons from 0. The count is tested first because an empty map still
    // yields level 1.
    Button* target = count > 0 ? u->mapLevelButtons[static_cast<size_t>(next - 1)].get() : nullptr;
    RectTransform* item = target ? target->GetComponent<RectTransform>() : nullptr;
    const RectTransform* content = u->mapScrollContent.get();
    ScrollRect* scroll = u->mapScrollRect.get();
    const RectTransform* view = scroll ? scroll->viewport.get() : nullptr;
    // A ScrollRect with no viewport of its own is measured by its own rectangle.
    if (!view && scroll) {
        view = scroll->GetComponent<RectTransform>();
    }
    if (!item || !content || !scroll || !view) {
        return;
    }
    u->targetMapItem = item;
    // Brings the layout up to date before the rectangles are read; a map just shown or changed
    // could otherwise be measured at its former size.
    Canvas::ForceUpdateCanvases(world());
    const Rect c = content->rect();
    const Rect r = item->rect();
    const Rect v = view->rect();
    // Content and item each have their own local space, so both points are taken to canvas space
    // before they are subtracted.
    const float top = content->ToCanvas({c.x, c.y + c.height}).y;
    const float centre = item->ToCanvas({r.x + r.width * 0.5f, r.y + r.height * 0.5f}).y;
    // Held above zero, since lengths are divided by it to get back to the content's units.
    const float scale = std::max(content->canvasScale().y, 0.001f);
    // A view 400 high at canvas scale 1 over content at scale 0.5 shows 800 of the content's
    // units.
    const float viewHeight = v.height * view->canvasScale().y / scale;
    scroll->SetVerticalNormalizedPosition(
        MapScrollTarget(c.height, viewHeight, (top - centre) / scale));
    // Reached only when the scroll was set; the early returns keep the former level.
    scrolledToLevel = next;
}

// Each set of marks finds its track by name, so the order of the tracks does not matter. A name
// the data lacks leaves its marks untouched.
void MenuGuide::RefreshUpgrades() {
    const UIManager* u = ui.get();
    const GameManager* gm = world().Instance<GameManager>();
    if (!u || !gm) {
        return;
    }
    const GameData& data = gm->gameData;
    for (const UpgradeMarks& m : upgradeMarks) {
        const auto track = std::find_if(data.upgrades.begin(), data.upgrades.end(),
                                        [&m](const UpgradeData& t) { return t.name == m.name; });
        if (track == data.upgrades.end()) {
            continue;
        }
        const bool atMax = track->level >= track->maxLevel;
        // A cost of 500 with 320 gold leaves 180 missing. It is zero when the gold suffices and at
        // the top level, where there is nothing left to buy.
        const int missing = atMax ? 0 : std::max(0, track->nextUpgradeCost - data.gold);
        if (Text* preview = m.preview.get()) {
            preview->text = UpgradePreviewText(*track);
            preview->color =
                atMax ? Color{0.75f, 0.8f, 0.85f, 1.0f} : Color{0.6f, 1.0f, 0.6f, 1.0f};
        }
        if (Image* coin = m.coin.get()) {
            coin->gameObject().SetActive(!atMax);
            coin->color = missing > 0 ? Color{0.7f, 0.7f, 0.7f, 0.7f} : Color::white();
            // Left of the price: three spaces and its digits, centred on the label.
            const float width =
                3.0f * kSpaceWidth +
                kDigitWidth * static_cast<float>(std::to_string(track->nextUpgradeCost).size());
            // A price of 500 is taken as 3 * 7 + 3 * 16 = 69 wide, so the coin's centre goes to x
            // -36.5, one line height below the button's centre.
            coin->GetComponent<RectTransform>()->anchoredPosition = {-width * 0.5f - 2.0f,
                                                                     -kLineHeight};
        }
        if (Text* shortfall = m.shortfall.get()) {
            shortfall->text = missing > 0 ? "Need " + std::to_string(missing) + " more gold" : "";
            shortfall->gameObject().SetActive(missing > 0);
        }
    }
}

namespace {

using guide::Icon;
using guide::Label;

// The marks become children of the button and not of its label, so they are placed from the
// button's own edges and centre. A label without a parent gets none.
void AddUpgradeMarks(World& world, MenuGuide& guide, const std::string& name, Text& label) {
    GameObject* button = label.gameObject().parent();
    if (!button) {
        return;
    }
    MenuGuide::UpgradeMarks marks;
    marks.name = name;
    // The label's middle line is empty: the preview sits there.
    marks.preview = &Label(world, *button, "Preview", {0.5f, 0.5f}, {200, 26}, {0, 0}, "", 20.0f);
    // Left of the price, whose width is about that of four digits and three spaces.
    const float priceWidth = 3.0f * kSpaceWidth + 4.0f * kDigitWidth;
    // A first position until RefreshUpgrades knows the real price: the assumed width is 85, which
    // gives x -36.5.
    marks.coin = &Icon(world, *button, "Price Coin", {0.5f, 0.5f}, {22, 22},
                       {-priceWidth * 0.5f + 6.0f, -kLineHeight}, "coin");
    marks.shortfall =
        &Label(world, *button, "Shortfall", {0.5f, 0.0f}, {200, 20}, {0, 4}, "", 15.0f);
    marks.shortfall->color = {1.0f, 0.55f, 0.45f, 1.0f};
    marks.shortfall->GetComponent<RectTransform>()->pivot = {0.5f, 0.0f};
    guide.upgradeMarks.push_back(marks);
}

// Each button gets the three marks, hidden; RefreshMap later turns on the one that fits.
void AddMapMarks(World& world, MenuGuide& guide, Button& button) {
    GameObject& b = button.gameObject();
    MenuGuide::MapButtonMarks marks;
    marks.won = &Icon(world, b, "Won Mark", {1.0f, 0.5f}, {30, 30}, {-14, 0}, "check",
                      {0.45f, 0.95f, 0.5f, 1.0f});
    marks.locked = &Icon(world, b, "Locked Mark", {1.0f, 0.5f}, {26, 26}, {-16, 0}, "lock",
                         {0.8f, 0.82f, 0.86f, 0.9f});
    marks.next = &Label(world, b, "Next Mark", {0.5f, 0.0f}, {200, 22}, {0, 4}, "NEXT", 16.0f);
    marks.next->color = {1.0f, 0.85f, 0.3f, 1.0f};
    marks.next->GetComponent<RectTransform>()->pivot = {0.5f, 0.0f};
    for (GameObject* o :
         {&marks.won->gameObject(), &marks.locked->gameObject(), &marks.next->gameObject()}) {
        o->SetActive(false);
    }
    guide.mapMarks.push_back(marks);
}

}  // namespace

// The host stays inactive while the lists fill, so the first refresh in Start finds the marks in
// place. Empty label and button handles are passed over.
MenuGuide& BuildMenuGuide(World& world, UIManager& ui) {
    GameObject& host = world.CreateObject("Menu Guide");
    host.SetActive(false);
    MenuGuide& guide = host.AddComponent<MenuGuide>();
    guide.ui = &ui;
    for (const auto& [name, label] : ui.upgradeButtons) {
        if (Text* text = label.get()) {
            AddUpgradeMarks(world, guide, name, *text);
        }
    }
    for (const Ref<Button>& button : ui.mapLevelButtons) {
        if (Button* b = button.get()) {
            AddMapMarks(world, guide, *b);
        }
    }
    host.SetActive(true);
    return guide;
}

}  // namespace dg
