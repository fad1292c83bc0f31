/*
 * Builds the demo's world from the catalogues and moves it between the main menu and a level.
 * BuildDemoScene creates the managers, canvases, player and gun rig, then hooks the buttons to a
 * DemoFlow component. The buttons ask the flow for a level, the flow asks the game manager, and
 * the level start event comes back to the flow, which swaps the canvases and removes the backdrop.
 * The way back to the menu goes through ShowMenu, which also sets the first state of the scene.
 */
#include "frontend/scene/DemoScene.h"

#include <algorithm>
#include <string>

#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "frontend/scene/DesktopControls.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"
#include "ui/UIManagerScene.h"
#include "weapons/MachineGun.h"
#include "weapons/ZoomToggle.h"

namespace dg {
namespace {

// Equal anchors give a node its plain size, while anchors that span the parent make the size an
// offset to that span. That is why callers pass negative values such as -96 on a stretched axis:
// they leave a margin.
GameObject& Node(World& world, GameObject& parent, std::string name, Vector2 anchorMin,
                 Vector2 anchorMax, Vector2 size, Vector2 position = {}) {
    GameObject& object = world.CreateObject(std::move(name), &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = {0.5f, 0.5f};
    rect.sizeDelta = size;
    rect.anchoredPosition = position;
    return object;
}

GameObject& CanvasRoot(World& world, std::string name, int order) {
    GameObject& object = world.CreateObject(std::move(name));
    object.AddComponent<RectTransform>();
    object.AddComponent<Canvas>().sortingOrder = order;
    return object;
}

// The anchor serves as both minimum and maximum, so the size is absolute. The text is no raycast
// target, which keeps a label from taking the pointer from the button it lies on.
Text& Label(World& world, GameObject& parent, std::string name, Vector2 anchor, Vector2 size,
            Vector2 position, std::string text, float fontSize, TextAnchor alignment) {
    auto& label =
        Node(world, parent, std::move(name), anchor, anchor, size, position).AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.raycastTarget = false;
    return label;
}

// The result points into the catalogue's own list and is good only while that list lives
// unchanged. An unknown id gives null, and with duplicate ids the first entry wins.
const LevelData* FindLevel(const Catalogues& c, int levelId) {
    for (const LevelData& level : c.levelDataList.levels) {
        if (level.levelId == levelId) {
            return &level;
        }
    }
    return nullptr;
}

// The flow must exist before this runs, because the play button's listener is tied to it.
void BuildMenu(World& world, GameObject& menu, DemoFlow& flow) {
    GameObject& side = Node(world, menu, "Title Panel", {0.0f, 0.0f}, {0.0f, 1.0f},
                            {560.0f, -96.0f}, {300.0f, -24.0f});
    side.AddComponent<Image>().sprite = "panel";
    Label(world, side, "Title", {0.5f, 1.0f}, {520.0f, 110.0f}, {0.0f, -80.0f}, "<b>DINOGUARD</b>",
          76.0f, TextAnchor::MiddleCenter);
    Label(world, side, "Subtitle", {0.5f, 1.0f}, {500.0f, 60.0f}, {0.0f, -150.0f},
          "<color=#F0C060>Guard the cats. Stop the dinosaurs.</color>", 26.0f,
          TextAnchor::MiddleCenter);

    GameObject& play = Node(world, side, "Play Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {340.0f, 92.0f},
                            {0.0f, 20.0f});
    play.AddComponent<Image>().sprite = "button";
    Button& button = play.AddComponent<Button>();
    Label(world, play, "Label", {0.5f, 0.5f}, {320.0f, 80.0f}, {}, "<b>PLAY</b>", 44.0f,
          TextAnchor::MiddleCenter);
    const Ref<DemoFlow> self(&flow);
    button.onClick.AddListener(flow, [self] {
        if (DemoFlow* f = self.get(); f && f->gameManager) {
            // A stored maximum of 0 is raised to 1. If the stored level is not in the catalogue,
            // say 11 where the ids end at 10, play starts at level 1 and not at the last one.
            const int next = std::max(1, f->gameManager->gameData.maxMapLevel);
            f->StartLevel(f->HasLevel(next) ? next : 1);
        }
    });
    Label(world, side, "Controls", {0.5f, 0.0f}, {500.0f, 200.0f}, {0.0f, 120.0f},
          "Mouse aims, left button fires\nRight button or R: rocket\nWheel or Z: zoom\n"
          "Esc or P: pause    S: save    F11: full screen",
          21.0f, TextAnchor::LowerCenter);
}

}  // namespace

// Every level start passes through this subscription, whichever button caused it, so the switch
// from menu to game lives here and not in the button handlers. The handler tests each reference
// before use, since the objects may be gone by then.
void DemoFlow::Awake() {
    const Ref<DemoFlow> self(this);
    GameEventManager::Of(world()).OnLevelStart.Subscribe(*this, [self](int) {
        DemoFlow* f = self.get();
        if (!f) {
            return;
        }
        if (GameObject* menu = f->menuCanvas.get()) {
            menu->SetActive(false);
        }
        if (GameObject* game = f->gameCanvas.get()) {
            game->SetActive(true);
        }
        if (GameObject* backdrop = f->backdrop_.get()) {
            f->world().Destroy(*backdrop);
        }
        f->ShowGun(true);
        f->StartRoutine(f->RefreshZoom());
    });
}

Routine DemoFlow::RefreshZoom() {
    // The wait lets the rest of the level start finish first; toggling at once could pick up the
    // field of view of the previous view.
    co_await NextFrame();
    if (Component* z = zoom.get()) {
        // Switching off first makes the second call a real change of state, even when the zoom was
        // already enabled.
        z->SetEnabled(false);
        z->SetEnabled(true);
    }
}

bool DemoFlow::HasLevel(int levelId) const {
    return catalogues && FindLevel(*catalogues, levelId);
}

void DemoFlow::ShowGun(bool shown) {
    if (GameObject* rig = player.get()) {
        if (GameObject* gun = rig->FindChild("Gun")) {
            gun->SetActive(shown);
        }
    }
}

// The canvases are swapped before anything can return early, so the menu appears even without
// catalogues or a level 1. The player's pose and the environment are set only when no backdrop
// stands yet; a repeated call leaves them alone.
void DemoFlow::ShowMenu() {
    ShowGun(false);  // the menu is looked at, not aimed at
    if (GameObject* game = gameCanvas.get()) {
        game->SetActive(false);
    }
    if (GameObject* menu = menuCanvas.get()) {
        menu->SetActive(true);
    }
    const LevelData* first = catalogues ? FindLevel(*catalogues, 1) : nullptr;
    if (!first || backdrop_) {
        return;
    }
    // The first level's valley behind the menu, seen from the firing position.
    if (const auto it = scenery.find(first->levelPrefab); it != scenery.end() && it->second) {
        // If the scenery has no usable template, backdrop_ stays empty while the pose and the
        // environment are still set, and the next call tries again.
        backdrop_ =
            &world().Instantiate(*it->second.get(), Vector3::zero(), Quaternion::identity());
    }
    if (GameObject* rig = player.get()) {
        rig->transform.SetPosition(first->playerPosition);
        // Turned round, over the village and its cats.
        rig->transform.SetRotation(first->playerRotation * Quaternion::Euler(14.0f, 172.0f, 0.0f));
    }
    auto& environment = world().Subsystem<RenderEnvironment>();
    // The four settings are written before UpdateEnvironment, which has to come last to work from
    // the complete set.
    environment.skybox = first->skyboxMaterial;
    environment.fog = first->isFoggy;
    environment.fogStartDistance = first->fogStartDistance;
    environment.fogEndDistance = first->fogEndDistance;
    environment.UpdateEnvironment();
}

// This only passes the request on. Hiding the menu and showing the gun are left to the handler set
// up in Awake, which runs when the level start is raised.
void DemoFlow::StartLevel(int levelId) {
    if (GameManager* gm = gameManager.get()) {
        gm->StartLevel(levelId);
    }
}

// The catalogues must not be null, as they are dereferenced at once. The order follows the
// arguments: weapon templates need the level templates, the UI needs its panels, and the gun rig
// needs the UI's rocket button. The returned scene holds plain pointers to objects the world
// created, so it must not be used after the world has destroyed them.
DemoScene BuildDemoScene(World& world, std::shared_ptr<const Catalogues> catalogues) {
    DemoScene scene;
    scene.gameManager = &world.CreateObject("Game Manager").AddComponent<GameManager>();

    LevelTemplates templates = BuildLevelTemplates(world, *catalogues);
    const ProjectileTemplates projectiles = AddWeaponTemplates(world, templates, *catalogues);

    GameObject& gameCanvas = CanvasRoot(world, "Game Canvas", 0);
    GameObject& menuCanvas = CanvasRoot(world, "Main Menu Canvas", 1);
    GameObject& mapPanel = Node(world, menuCanvas, "Map Panel", {1.0f, 0.0f}, {1.0f, 1.0f},
                                {300.0f, -120.0f}, {-180.0f, -30.0f});
    mapPanel.AddComponent<Image>().sprite = "panel";
    GameObject& shopPanel =
        Node(world, menuCanvas, "Shop Panel", {0.0f, 0.0f}, {1.0f, 1.0f}, {-80.0f, -160.0f});
    GameObject& upgradesPanel =
        Node(world, menuCanvas, "Upgrades Panel", {0.0f, 0.0f}, {1.0f, 1.0f}, {-80.0f, -160.0f});
    shopPanel.SetActive(false);
    upgradesPanel.SetActive(false);

    UIManagerLayout layout;
    layout.gameCanvas = &gameCanvas;
    layout.mainMenuCanvas = &menuCanvas;
    layout.shopPanel = &shopPanel;
    layout.upgradesPanel = &upgradesPanel;
    layout.mapPanel = &mapPanel;
    layout.levelStoryList = &catalogues->levelStoryList;
    layout.shopList = &catalogues->shopList;
    layout.mapLevelCount = static_cast<int>(catalogues->levelDataList.levels.size());
    UIManager& ui = BuildUIManager(world, layout);
    scene.ui = &ui;

    scene.player = &world.CreateObject("Player");
    scene.rig = BuildGunRig(world, *scene.player, ui.launchRocketButton.get());
    scene.play = AddLevelPlay(world, catalogues, templates, scene.player);
    AddColliderUpdate(world, projectiles, templates);
    AddPowerupManager(world);

    auto& controls = world.CreateObject("Desktop Controls").AddComponent<DesktopControls>();
    controls.gun = scene.rig.gun;
    controls.zoom = scene.rig.zoom;
    controls.ui = &ui;

    GameObject& flowObject = world.CreateObject("Demo Flow");
    // The object is inactive while its fields are filled, so the component is switched on only
    // once it is complete.
    flowObject.SetActive(false);
    DemoFlow& flow = flowObject.AddComponent<DemoFlow>();
    flow.catalogues = catalogues;
    flow.gameManager = scene.gameManager;
    flow.ui = &ui;
    flow.player = scene.player;
    flow.gameCanvas = &gameCanvas;
    flow.menuCanvas = &menuCanvas;
    flow.scenery = templates.scenery;
    flow.zoom = scene.rig.zoom;
    flowObject.SetActive(true);
    scene.flow = &flow;
    BuildMenu(world, menuCanvas, flow);

    // The controls the scene leaves to its builder: the map, the end screen, the way back.
    const Ref<DemoFlow> self(&flow);
    for (size_t i = 0; i < ui.mapLevelButtons.size(); ++i) {
        if (Button* b = ui.mapLevelButtons[i].get()) {
            // Button 0 starts level 1, button 1 level 2 and so on. This relies on the catalogue's
            // ids running from 1 without gaps; the button count comes from the number of levels.
            const int level = static_cast<int>(i) + 1;
            b->onClick.AddListener(flow, [self, level] {
                if (DemoFlow* f = self.get()) {
                    f->StartLevel(level);
                }
            });
        }
    }
    // Read at click time, not when the listener is added, so the buttons follow the level being
    // played. Without a game manager it answers 1.
    const auto current = [](DemoFlow& f) {
        return f.gameManager ? f.gameManager->currentLevelId : 1;
    };
    if (Button* next = ui.nextLevelButton.get()) {
        next->onClick.AddListener(flow, [self, current] {
            if (DemoFlow* f = self.get()) {
                // After the last level there is no next id, so the same level starts again: with
                // ids 1 to 10, level 10 leads back to 10.
                const int id = current(*f) + 1;
                f->StartLevel(f->HasLevel(id) ? id : current(*f));
            }
        });
    }
    if (Button* replay = ui.replayButton.get()) {
        replay->onClick.AddListener(flow, [self, current] {
            if (DemoFlow* f = self.get()) {
                f->StartLevel(current(*f));
            }
        });
    }
    // Both buttons share one handler and lead to the main menu; here the shop button does not open
    // the shop panel.
    for (Button* back : {ui.quitButton.get(), ui.shopButton.get()}) {
        if (!back) {
            continue;
        }
        back->onClick.AddListener(flow, [self] {
            DemoFlow* f = self.get();
            if (!f) {
                return;
            }
            GameEventManager::Of(f->world()).OnLevelEnd.Raise();
            if (UIManager* u = f->ui.get()) {
                u->CompleteLevel();
            }
            // ShowMenu runs last, so its choice of canvases stands whatever the level end and the
            // UI did to them before.
            f->ShowMenu();
        });
    }
    flow.ShowMenu();
    return scene;
}

}  // namespace dg
