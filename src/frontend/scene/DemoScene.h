#pragma once

#include <memory>

#include "content/Catalogues.h"
#include "content/assembly/LevelAssembly.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "weapons/WeaponsAssembly.h"

namespace dg {

class GameManager;
class GameObject;
class UIManager;
class World;

// Switches the demo between its menu and a level: the menu shows over a scenery backdrop,
// a level start swaps in the HUD, the end screen's buttons go on, back or to the menu.
class DemoFlow : public Behaviour<DemoFlow> {
  public:
    std::shared_ptr<const Catalogues> catalogues;
    Ref<GameManager> gameManager;
    Ref<UIManager> ui;
    Ref<GameObject> player;
    Ref<GameObject> gameCanvas;
    Ref<GameObject> menuCanvas;
    TemplateTable scenery;
    Ref<Component> zoom;

    void Awake() override;
    void ShowMenu();
    void StartLevel(int levelId);
    bool HasLevel(int levelId) const;
    void ShowGun(bool shown);

  private:
    // The zoom takes the level's field of view when it is enabled, so it is enabled again
    // once the director has set the level up.
    Routine RefreshZoom();

    Ref<GameObject> backdrop_;
};

// Level play from the shipped catalogues with the player's gun rig, the HUD and overlay, and
// a plain main menu (title, play button, level map): what the window, the screenshot checks
// and the render benchmark show until the whole game scene exists.
struct DemoScene {
    GameManager* gameManager = nullptr;
    UIManager* ui = nullptr;
    GameObject* player = nullptr;
    GunRig rig;
    LevelPlayObjects play;
    DemoFlow* flow = nullptr;
};

DemoScene BuildDemoScene(World& world, std::shared_ptr<const Catalogues> catalogues);

}  // namespace dg
