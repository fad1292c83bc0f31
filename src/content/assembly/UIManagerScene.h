#pragma once

#include <vector>

namespace dg {

class GameObject;
class UIManager;
class World;
struct LevelStoryDataList;
struct ShopList;

// Where the interface's widgets go. A parent left empty gets a screen canvas of its own, so a
// test can build the whole interface with no scene around it.
struct UIManagerLayout {
    GameObject* gameCanvas = nullptr;      // HUD, overlay screen, message box
    GameObject* mainMenuCanvas = nullptr;  // counters, shop and upgrades entry badges
    GameObject* shopPanel = nullptr;       // the shop's scroll view and rewarded-ad price
    GameObject* upgradesPanel = nullptr;   // the eight upgrade buttons
    GameObject* mapPanel = nullptr;        // the level map's scroll view
    // The menu entries whose corners carry the shop and upgrades badges, and the rewarded-ad
    // button that shows the gold an ad pays; left empty, the badges and the amount sit on
    // the main menu and the shop panel themselves.
    GameObject* shopEntry = nullptr;
    GameObject* upgradesEntry = nullptr;
    GameObject* rewardedAdEntry = nullptr;
    const LevelStoryDataList* levelStoryList = nullptr;
    const ShopList* shopList = nullptr;
    int mapLevelCount = 20;
    // The items that get a state-checked shop button; empty takes every "Ammo" and "Rocket"
    // item of shopList.
    std::vector<int> shopButtonIds;
};

// Builds every widget UIManager draws to, then the UIManager itself on an object of its own
// ("UI Manager", always active, so its message routine survives the canvases being switched).
// Call it after the GameManager exists: the HUD's handlers must follow the record's.
//
// Wired here: the pause button to PauseGame, the continue and tutorial buttons to ResumeGame,
// the turret offer to a rewarded ad of type "Cat". The quit, shop, next-level, replay and map
// buttons and the confirmation dialog belong to the menus and are left to the scene.
UIManager& BuildUIManager(World& world, const UIManagerLayout& layout = {});

}  // namespace dg
