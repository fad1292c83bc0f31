#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dg {

class Image;
class Text;
class UIManager;
class World;
struct UpgradeData;

// What the map marks on a level's button.
enum class MapMark { Won, Next, Locked };
// Levels below the highest unlocked one are won; the highest is the next to play.
MapMark MapMarkOf(int level, int maxMapLevel);
// The level the map brings into view: the highest unlocked, within the map.
int NextLevelToPlay(int maxMapLevel, int levelCount);
// The vertical normalised position (1 the top) that puts a point `centreFromTop` below the
// content's top edge in the middle of the viewport, as far as the content allows.
float MapScrollTarget(float contentHeight, float viewportHeight, float centreFromTop);

// What one level of an upgrade track buys: "14 → 16 dmg", or "30 dmg (max)" at the top.
std::string UpgradeUnit(int upgradeType);
std::string UpgradePreviewText(const UpgradeData& track);

// Guides the main menu beside the specified counters and buttons: the map scrolls to the
// next level to play and marks won and locked levels; each upgrade button shows what its next
// level buys, its price beside the gold icon, and how much gold is still missing.
class MenuGuide : public Behaviour<MenuGuide> {
  public:
    struct MapButtonMarks {
        Ref<Image> won;
        Ref<Image> locked;
        Ref<Text> next;
    };
    struct UpgradeMarks {
        std::string name;  // the track's name, as UIManager keys its label
        Ref<Text> preview;
        Ref<Image> coin;
        Ref<Text> shortfall;
    };

    void Awake() override;
    void Start() override;

    void RefreshMap();
    void RefreshUpgrades();

    Ref<UIManager> ui;
    std::vector<MapButtonMarks> mapMarks;  // one per map button, in button order
    std::vector<UpgradeMarks> upgradeMarks;
    int scrolledToLevel = 0;  // the level the map last brought into view
};

// Adds the marks to the map buttons and the upgrade buttons BuildUIManager made, and the
// component that keeps them. Call after BuildUIManager.
MenuGuide& BuildMenuGuide(World& world, UIManager& ui);

}  // namespace dg
