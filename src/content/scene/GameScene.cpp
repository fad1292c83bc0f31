#include "content/scene/GameScene.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "content/scene/HouseAds.h"
#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "economy/DailyGiftManager.h"
#include "economy/GameEconomy.h"
#include "economy/InAppStore.h"
#include "level/SpawnManagerNew.h"
#include "persistence/FirebaseManager.h"
#include "persistence/SaveManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/services/Clock.h"
#include "platform/services/DesktopNotifications.h"
#include "platform/services/FakeCloudBackend.h"
#include "platform/services/FakeJavaBridge.h"
#include "platform/services/FakeSystemBrowser.h"
#include "platform/services/SandboxStoreClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "services/AdManager.h"
#include "services/NotificationManager.h"
#include "services/NotificationPermissionManager.h"
#include "ui/UIManager.h"
#include "ui/UIManagerScene.h"
#include "ui/audio/AudioManager.h"
#include "ui/audio/SliderScript.h"
#include "ui/menus/ConfirmationDialog.h"
#include "ui/menus/Credits.h"
#include "ui/menus/MapZoom.h"
#include "ui/menus/MessagePopup.h"
#include "ui/menus/PanelManager.h"
#include "weapons/CombinedAimingAndFiring.h"
#include "weapons/MachineGun.h"
#include "weapons/PowerupManager.h"

namespace dg {
namespace {

GameObject& Node(World& world, GameObject& parent, std::string name, Vector2 anchor, Vector2 size,
                 Vector2 position = {}) {
    GameObject& object = world.CreateObject(std::move(name), &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = anchor;
    rect.anchorMax = anchor;
    rect.pivot = {0.5f, 0.5f};
    rect.sizeDelta = size;
    rect.anchoredPosition = position;
    return object;
}

GameObject& Panel(World& world, GameObject& parent, std::string name) {
    GameObject& object = world.CreateObject(std::move(name), &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {-80.0f, -160.0f};
    object.AddComponent<Image>().sprite = "panel";
    object.AddComponent<CanvasGroup>();
    // Panels open only when the menu asks for them.
    object.SetActive(false);
    return object;
}

GameObject& CanvasRoot(World& world, std::string name, int order) {
    GameObject& object = world.CreateObject(std::move(name));
    object.AddComponent<RectTransform>();
    object.AddComponent<Canvas>().sortingOrder = order;
    return object;
}

Text& Label(World& world, GameObject& parent, std::string name, Vector2 anchor, Vector2 size,
            Vector2 position, std::string text, float fontSize = 26.0f) {
    auto& label = Node(world, parent, std::move(name), anchor, size, position).AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.alignment = TextAnchor::MiddleCenter;
    label.raycastTarget = false;
    return label;
}

Button& MakeButton(World& world, GameObject& parent, std::string name, Vector2 anchor, Vector2 size,
                   Vector2 position, std::string caption) {
    GameObject& object = Node(world, parent, std::move(name), anchor, size, position);
    object.AddComponent<Image>().sprite = "button";
    Button& button = object.AddComponent<Button>();
    Label(world, object, "Label", {0.5f, 0.5f}, size, {}, std::move(caption), 24.0f);
    return button;
}

Slider& MakeSlider(World& world, GameObject& parent, std::string name, Vector2 position,
                   float maxValue) {
    GameObject& object = Node(world, parent, std::move(name), {0.5f, 0.5f}, {420, 40}, position);
    Slider& slider = object.AddComponent<Slider>();
    slider.SetMaxValue(maxValue);
    return slider;
}

// Short synthesised clips: a decaying tone per sound, so every id has something to play.
std::shared_ptr<const AudioClip> Tone(const std::string& name, float hz, float seconds) {
    constexpr int kRate = 22050;
    const int count = static_cast<int>(seconds * kRate);
    std::vector<float> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        samples[static_cast<size_t>(i)] =
            0.3f * std::sin(6.2831853f * hz * t) * std::exp(-4.0f * t / seconds);
    }
    return AudioClip::Create(name, kRate, std::move(samples));
}

template <class F>
void OnClick(Button* button, Component& owner, F action) {
    if (button) {
        button->onClick.AddListener(owner, std::move(action));
    }
}

}  // namespace

GameScene BuildGameScene(World& world, const Catalogues& catalogueData,
                         const SceneOptions& options) {
    GameScene scene;
    scene.catalogues = std::make_shared<const Catalogues>(catalogueData);
    const Catalogues& catalogues = *scene.catalogues;
    GameEventManager::Of(world);

    scene.ads = options.ads ? options.ads : std::make_shared<HouseAds>(world.mainThread);
    scene.cloud =
        options.cloud ? options.cloud : std::make_shared<FakeCloudBackend>(world.mainThread);
    scene.browser =
        options.browser ? options.browser : std::make_shared<FakeSystemBrowser>(world.log);
    std::shared_ptr<StoreClient> store =
        options.store ? options.store
                      : std::make_shared<SandboxStoreClient>(world.mainThread, world.log);
    std::shared_ptr<LocalNotifications> notifications = options.notifications;
    if (!notifications) {
        const std::filesystem::path folder = world.config().dataFolder;
        notifications = std::make_shared<DesktopNotifications>(
            folder.empty() ? std::filesystem::path{} : folder / DesktopNotifications::FileName,
            Clock::Of(world), world.log);
    }

    // The record's owner first: its handlers change the record before anyone reads it.
    scene.gameManager = &world.CreateObject("Game Manager").AddComponent<GameManager>();
    // The save loads in its first frame, before the interface, gifts and audio read it.
    scene.saveManager = &world.CreateObject("Save Manager").AddComponent<SaveManager>();
    {
        GameObject& object = world.CreateObject("Firebase Manager");
        object.SetActive(false);
        scene.firebase = &object.AddComponent<FirebaseManager>();
        scene.firebase->backend = scene.cloud;
        object.SetActive(true);
    }

    // Canvases and panels the interface and the menus share.
    GameObject& gameCanvas = CanvasRoot(world, "Game Canvas", 0);
    GameObject& menuCanvas = CanvasRoot(world, "Main Menu Canvas", 1);
    GameObject& mapPanel =
        Node(world, menuCanvas, "Map Panel", {1.0f, 0.5f}, {300, 600}, {-180, 0});
    mapPanel.AddComponent<Image>().sprite = "panel";
    GameObject& shopPanel = Panel(world, menuCanvas, "Shop Panel");
    GameObject& upgradesPanel = Panel(world, menuCanvas, "Upgrades Panel");
    GameObject& settingsPanel = Panel(world, menuCanvas, "Settings Panel");
    GameObject& creditsPanel = Panel(world, menuCanvas, "Credits Panel");
    GameObject& testPanel = Panel(world, menuCanvas, "Test Panel");
    GameObject& introPanel = Panel(world, menuCanvas, "Intro Panel");
    GameObject& dialogCanvas = CanvasRoot(world, "Dialog Canvas", 5);

    // The shop object: ads, purchases and gifts.
    GameObject& shopManager = world.CreateObject(GameManager::AdManagerObjectName);
    shopManager.SetActive(false);
    scene.adManager = &shopManager.AddComponent<AdManager>();
    scene.adManager->sdk = scene.ads;
    // The economy wakes once the shop's price labels exist, so the store's prices find them.
    GameObject& economyObject = world.CreateObject("Economy");
    economyObject.SetActive(false);
    scene.economy = &economyObject.AddComponent<GameEconomy>();
    scene.economy->shopList = &catalogues.shopList;
    scene.economy->upgradeList = &catalogues.upgradeList;
    scene.store = &shopManager.AddComponent<InAppStore>();
    scene.store->store = store;
    for (const ShopItem& item : catalogues.shopList.items) {
        if (item.itemId >= 1 && item.itemId <= 5) {
            scene.store->packs.push_back({"gold_pack_" + std::to_string(item.itemId), item.itemId});
            scene.economy->productIds.push_back("gold_pack_" + std::to_string(item.itemId));
        }
    }
    {
        // The template of the economy's message popups.
        GameObject& popup = world.CreateTemplate("Message Popup");
        popup.AddComponent<RectTransform>();
        popup.AddComponent<Canvas>().sortingOrder = 6;
        MessagePopup& message = popup.AddComponent<MessagePopup>();
        message.messageText =
            &Label(world, popup, "Message", {0.5f, 0.6f}, {600, 200}, {}, "", 30.0f);
        message.okButton =
            &MakeButton(world, popup, "OK Button", {0.5f, 0.3f}, {200, 64}, {}, "OK");
        scene.economy->popupPrefab = &popup;
    }
    MenuControls& menu = scene.menu;
    for (int i = 0; i < 3; ++i) {
        static constexpr const char* kGiftNames[] = {"Daily Ammo", "Daily Rockets", "Daily Gold"};
        menu.dailyGiftButtons.push_back(
            &MakeButton(world, menuCanvas, kGiftNames[i], {0.0f, 0.0f}, {180, 64},
                        {120.0f + 200.0f * static_cast<float>(i), 48}, kGiftNames[i]));
    }
    // Gold for a rewarded ad: pressable once an ad has loaded, until it has been watched.
    menu.rewardedAd = &MakeButton(world, menuCanvas, "Rewarded Ad Gold", {0.0f, 0.0f}, {180, 64},
                                  {720, 48}, "Watch Ad");
    scene.dailyGifts = &shopManager.AddComponent<DailyGiftManager>();
    for (int i = 0; i < 3; ++i) {
        scene.dailyGifts->dailyButtons[static_cast<size_t>(i)] =
            menu.dailyGiftButtons[static_cast<size_t>(i)];
    }
    scene.dailyGifts->rewardedAdButton = menu.rewardedAd;
    shopManager.SetActive(true);

    // Level play templates; the weapons add their projectiles before the pools copy the list.
    LevelTemplates templates = BuildLevelTemplates(world, catalogues);
    const ProjectileTemplates projectiles = AddWeaponTemplates(world, templates, catalogues);

    // The interface after the record's owner.
    UIManagerLayout layout;
    layout.gameCanvas = &gameCanvas;
    layout.mainMenuCanvas = &menuCanvas;
    layout.shopPanel = &shopPanel;
    layout.upgradesPanel = &upgradesPanel;
    layout.mapPanel = &mapPanel;
    layout.levelStoryList = &catalogues.levelStoryList;
    layout.shopList = &catalogues.shopList;
    layout.mapLevelCount = static_cast<int>(catalogues.levelDataList.levels.size());
    scene.ui = &BuildUIManager(world, layout);
    UIManager& ui = *scene.ui;
    if (GameObject* content =
            ui.shopScrollContent ? &ui.shopScrollContent->gameObject() : nullptr) {
        for (const ShopItem& item : catalogues.shopList.items) {
            GameObject* button = content->FindChild("Item " + std::to_string(item.itemId));
            if (button && item.itemId >= 1 && item.itemId <= 5) {
                scene.economy->priceTexts.push_back(
                    &Label(world, *button, "Price", {0.5f, 0.1f}, {200, 40}, {}, "", 22.0f));
            }
        }
    }
    economyObject.SetActive(true);

    // The pools before the director, so a level start rebuilds them before the level is set up.
    scene.player = &world.CreateObject("Player");
    scene.play = AddLevelPlay(world, scene.catalogues, templates, scene.player);
    scene.rig = BuildGunRig(world, *scene.player, ui.launchRocketButton.get());
    AddColliderUpdate(world, projectiles, templates);
    scene.powerups = &AddPowerupManager(world);

    // The yes/no dialog.
    {
        GameObject& object =
            Node(world, dialogCanvas, "Confirmation Dialog", {0.5f, 0.5f}, {700, 320});
        object.AddComponent<Image>().sprite = "panel";
        object.SetActive(false);
        auto& dialog = object.AddComponent<ConfirmationDialog>();
        dialog.messageText = &Label(world, object, "Message", {0.5f, 0.7f}, {640, 140}, {}, "");
        dialog.yesButton =
            &MakeButton(world, object, "Yes Button", {0.3f, 0.2f}, {200, 64}, {}, "Yes");
        dialog.noButton =
            &MakeButton(world, object, "No Button", {0.7f, 0.2f}, {200, 64}, {}, "No");
        object.SetActive(true);
        scene.confirm = &dialog;
        const Ref<ConfirmationDialog> self(&dialog);
        ui.confirmDialog = [self](const std::string& message, UIManager::ConfirmCallback done) {
            if (ConfirmationDialog* d = self.get()) {
                d->Show(message, std::move(done));
            }
        };
    }

    // The main menu.
    GameObject& menuObject = world.CreateObject("Panel Manager");
    menuObject.SetActive(false);
    PanelManager& panels = menuObject.AddComponent<PanelManager>();
    scene.panels = &panels;
    panels.mainMenuCanvas = &menuCanvas;
    panels.gameCanvas = &gameCanvas;
    panels.shopPanel = &shopPanel;
    panels.upgradesPanel = &upgradesPanel;
    panels.creditsPanel = &creditsPanel;
    panels.settingsPanel = &settingsPanel;
    panels.testPanel = &testPanel;
    panels.introPanel = &introPanel;
    panels.player = scene.player;
    panels.introStoryList = catalogues.introStoryList;
    panels.endingStoryList = catalogues.endingStoryList;
    panels.storyImage =
        &Node(world, introPanel, "Slide Image", {0.5f, 0.6f}, {640, 360}).AddComponent<Image>();
    panels.storyText = &Label(world, introPanel, "Slide Text", {0.5f, 0.2f}, {900, 120}, {}, "");
    menu.nextSlide =
        &MakeButton(world, introPanel, "Next Button", {0.9f, 0.1f}, {160, 64}, {}, "Next");
    panels.nextButton = menu.nextSlide;
    panels.pauseScreen = &gameCanvas;
    panels.pausePanelUIParent = &gameCanvas;
    panels.mainMenuUIParent = &menuCanvas;
    {
        GameObject& info = Node(world, menuCanvas, "Info Panel", {0.5f, 0.5f}, {600, 300});
        info.AddComponent<Image>().sprite = "panel";
        panels.infoText = &Label(world, info, "Info Text", {0.5f, 0.6f}, {560, 200}, {}, "", 30.0f);
        menu.infoClose =
            &MakeButton(world, info, "Close Button", {0.5f, 0.15f}, {160, 56}, {}, "OK");
        info.SetActive(false);
        panels.infoPanel = &info;
    }
    menu.returnToGame = &MakeButton(world, menuCanvas, "Return To Game Button", {0.5f, 0.0f},
                                    {260, 64}, {0, 140}, "Back to Game");
    panels.returnToGameButton = &menu.returnToGame->gameObject();
    menuObject.SetActive(true);

    // Menu entries.
    const Ref<PanelManager> pm(&panels);
    const auto open = [&](const char* name, const char* caption, Vector2 at, const char* panel) {
        Button& b = MakeButton(world, menuCanvas, name, {0.0f, 1.0f}, {240, 64}, at, caption);
        const std::string target = panel;
        b.onClick.AddListener(panels, [pm, target] {
            if (PanelManager* p = pm.get()) {
                p->OpenMenuPanel(target);
            }
        });
        return &b;
    };
    menu.shop = open("Shop Menu Button", "Shop", {150, -100}, "Shop");
    menu.upgrades = open("Upgrades Menu Button", "Upgrades", {150, -180}, "Upgrades");
    menu.settings = open("Settings Menu Button", "Settings", {150, -260}, "Settings");
    menu.credits = open("Credits Menu Button", "Credits", {150, -340}, "Credits");
    menu.test = open("Test Menu Button", "Test", {150, -420}, "Test");
    menu.home = open("Home Button", "Home", {150, -500}, "Home");
    menu.play =
        &MakeButton(world, menuCanvas, "Play Button", {0.5f, 0.5f}, {300, 90}, {0, 0}, "PLAY");
    const Ref<GameManager> gm(scene.gameManager);
    const Catalogues* cat = &catalogues;
    const auto hasLevel = [cat](int id) { return cat->levelDataList.FindLevel(id) != nullptr; };
    const Ref<SpawnManagerNew> director(scene.play.director);
    const auto startAndPlay = [gm, pm, director](int level) {
        // A won level keeps its scenery until it is left; going straight on to the next one
        // must clear it, or its escape volume and props stand in the new level's field.
        if (SpawnManagerNew* d = director.get(); d && d->newLevel) {
            d->EndLevel();
        }
        if (GameManager* g = gm.get()) {
            g->StartLevel(level);
        }
        if (PanelManager* p = pm.get()) {
            p->PlayGame();
        }
    };
    OnClick(menu.play, panels, [gm, startAndPlay, hasLevel] {
        if (GameManager* g = gm.get()) {
            const int next = std::max(1, g->gameData.maxMapLevel);
            startAndPlay(hasLevel(next) ? next : 1);
        }
    });
    menu.showIntro =
        &MakeButton(world, settingsPanel, "Intro Button", {0.5f, 0.15f}, {240, 64}, {}, "Intro");
    OnClick(menu.showIntro, panels, [pm] {
        if (PanelManager* p = pm.get()) {
            p->ShowIntro();
        }
    });
    OnClick(menu.nextSlide, panels, [pm] {
        if (PanelManager* p = pm.get()) {
            p->NextSlide();
        }
    });
    OnClick(menu.infoClose, panels, [pm] {
        if (PanelManager* p = pm.get(); p && p->infoPanel) {
            p->infoPanel->SetActive(false);
        }
    });
    OnClick(menu.returnToGame, panels, [pm] {
        if (PanelManager* p = pm.get()) {
            p->PlayGame();
        }
    });

    // The map: each button starts its level and enters play.
    for (size_t i = 0; i < ui.mapLevelButtons.size(); ++i) {
        const int level = static_cast<int>(i) + 1;
        OnClick(ui.mapLevelButtons[i].get(), panels,
                [startAndPlay, level] { startAndPlay(level); });
    }
    mapPanel.AddComponent<MapZoom>().content = ui.mapScrollContent;

    // The overlay's buttons that lead out of the level or into the next one.
    OnClick(ui.quitButton.get(), panels, [pm] {
        if (PanelManager* p = pm.get()) {
            p->QuitFromGameToMainMenu();
        }
    });
    OnClick(ui.shopButton.get(), panels, [pm] {
        if (PanelManager* p = pm.get()) {
            p->GoToShop();
        }
    });
    OnClick(ui.nextLevelButton.get(), panels, [gm, startAndPlay, hasLevel] {
        if (GameManager* g = gm.get()) {
            const int next = g->currentLevelId + 1;
            startAndPlay(hasLevel(next) ? next : g->currentLevelId);
        }
    });
    OnClick(ui.replayButton.get(), panels, [gm] {
        if (GameManager* g = gm.get()) {
            g->PlayGame();
        }
    });
    OnClick(ui.adButton.get(), panels, [gm] {
        if (GameManager* g = gm.get()) {
            g->WatchRewardedAd("Gold");
        }
    });
    // The fire control is held: a press starts the gun, a release (the next click) stops it.
    if (Button* fire = ui.fireGunButton.get()) {
        const Ref<MachineGun> gun(scene.rig.gun);
        fire->onClick.AddListener(panels, [gun] {
            if (MachineGun* g = gun.get()) {
                g->ToggleIsShooting(!g->isShooting);
            }
        });
    }

    // Shop items and upgrade tracks.
    for (const ShopItem& item : catalogues.shopList.items) {
        GameObject* content = ui.shopScrollContent ? &ui.shopScrollContent->gameObject() : nullptr;
        GameObject* child =
            content ? content->FindChild("Item " + std::to_string(item.itemId)) : nullptr;
        Button* b = child ? child->GetComponent<Button>() : nullptr;
        menu.shopItems.push_back(b);
        const Ref<GameEconomy> economy(scene.economy);
        const Ref<InAppStore> iap(scene.store);
        const int id = item.itemId;
        OnClick(b, *scene.economy, [economy, iap, id] {
            if (id >= 1 && id <= 5) {
                if (InAppStore* s = iap.get()) {
                    s->BuyProduct("gold_pack_" + std::to_string(id));
                }
            } else if (GameEconomy* e = economy.get()) {
                e->BuyItem(id);
            }
        });
    }
    {
        const Ref<Text>* const labels[] = {&ui.ammoDamageButton,     &ui.rpmButton,
                                           &ui.accuracyButton,       &ui.bulletSpeedButton,
                                           &ui.rocketDamageButton,   &ui.rocketAreaButton,
                                           &ui.rocketCapacityButton, &ui.rocketSpeedButton};
        const Ref<GameEconomy> economy(scene.economy);
        for (int type = 1; type <= 8; ++type) {
            Text* label = labels[type - 1]->get();
            GameObject* parent = label ? label->gameObject().parent() : nullptr;
            Button* b = parent ? parent->GetComponent<Button>() : nullptr;
            menu.upgrades8.push_back(b);
            OnClick(b, *scene.economy, [economy, type] {
                if (GameEconomy* e = economy.get()) {
                    e->BuyUpgrade(type);
                }
            });
        }
    }

    // The test panel.
    {
        const Ref<GameEconomy> economy(scene.economy);
        const Ref<SaveManager> save(scene.saveManager);
        const Ref<FirebaseManager> cloud(scene.firebase);
        const auto testButton = [&](const char* name, Vector2 at) {
            return &MakeButton(world, testPanel, name, {0.5f, 0.5f}, {260, 64}, at, name);
        };
        menu.maxAmmo = testButton("MaxAmmo", {-150, 120});
        menu.maxUpgrade = testButton("MaxUpgrade", {150, 120});
        menu.playTestLevel = testButton("PlayTestLevel", {-150, 40});
        menu.reset = testButton("Reset", {150, 40});
        menu.syncCloud = testButton("Sync", {-150, -40});
        menu.loadCloud = testButton("Load", {150, -40});
        menu.save = testButton("Save", {0, -120});
        OnClick(menu.maxAmmo, panels, [economy] {
            if (GameEconomy* e = economy.get()) {
                e->MaxAmmo();
            }
        });
        OnClick(menu.maxUpgrade, panels, [economy] {
            if (GameEconomy* e = economy.get()) {
                e->MaxUpgrade();
            }
        });
        OnClick(menu.playTestLevel, panels, [gm, pm] {
            if (GameManager* g = gm.get()) {
                g->PlayTestLevel();
            }
            if (PanelManager* p = pm.get()) {
                p->PlayGame();
            }
        });
        OnClick(menu.reset, panels, [save] {
            if (SaveManager* s = save.get()) {
                s->ResetGameData();
            }
        });
        OnClick(menu.syncCloud, panels, [save] {
            if (SaveManager* s = save.get()) {
                s->SyncGameData();
            }
        });
        OnClick(menu.loadCloud, panels, [cloud] {
            if (FirebaseManager* f = cloud.get()) {
                f->LoadFromCloud();
            }
        });
        OnClick(menu.save, panels, [save] {
            if (SaveManager* s = save.get()) {
                s->SaveGame();
            }
        });
    }

    // Credits and its links.
    {
        scene.credits = &creditsPanel.AddComponent<Credits>();
        scene.credits->browser = scene.browser;
        menu.steamLink =
            &MakeButton(world, creditsPanel, "Steam Button", {0.3f, 0.2f}, {240, 64}, {}, "Steam");
        menu.gameLink = &MakeButton(world, creditsPanel, "Website Button", {0.7f, 0.2f}, {240, 64},
                                    {}, "Website");
        const Ref<Credits> credits(scene.credits);
        OnClick(menu.steamLink, *scene.credits, [credits, url = options.steamUrl] {
            if (Credits* c = credits.get()) {
                c->OnSteamButtonClicked(url);
            }
        });
        OnClick(menu.gameLink, *scene.credits, [credits, url = options.gameUrl] {
            if (Credits* c = credits.get()) {
                c->OpenGameLink(url);
            }
        });
    }

    // Audio and settings.
    {
        menu.musicVolume = &MakeSlider(world, settingsPanel, "Music Volume", {0, 200}, 1.0f);
        menu.sfxVolume = &MakeSlider(world, settingsPanel, "Sfx Volume", {0, 140}, 1.0f);
        menu.gunVolume = &MakeSlider(world, settingsPanel, "Gun Volume", {0, 80}, 1.0f);
        menu.swipeSensitivity =
            &MakeSlider(world, settingsPanel, "Swipe Sensitivity", {0, 20}, 1.0f);
        menu.gyroSensitivity =
            &MakeSlider(world, settingsPanel, "Gyro Sensitivity", {0, -40}, 2.0f);
        menu.gyroToggle =
            &Node(world, settingsPanel, "Gyro Toggle", {0.5f, 0.5f}, {200, 48}, {0, -100})
                 .AddComponent<Toggle>();
        GameObject& object = world.CreateObject("Audio Manager");
        object.SetActive(false);
        AudioManager& audio = object.AddComponent<AudioManager>();
        audio.smallDeathSound = {Tone("Small Death 1", 320, 0.4f),
                                 Tone("Small Death 2", 280, 0.4f)};
        audio.bigDeathSound = {Tone("Big Death 1", 110, 0.8f), Tone("Big Death 2", 95, 0.8f)};
        audio.powerupSound = {Tone("Powerup 1", 660, 0.5f), Tone("Powerup 2", 740, 0.5f)};
        audio.gameMusic = {Tone("Music A", 220, 2.0f), Tone("Music B", 196, 2.0f)};
        audio.gunShotClip = Tone("Gun Shot", 900, 0.08f);
        audio.rocketLaunchClip = Tone("Rocket Launch", 180, 0.5f);
        audio.rocketExplosionClip = Tone("Rocket Explosion", 60, 0.9f);
        audio.menuClickSound = Tone("Menu Click", 1200, 0.05f);
        audio.levelWinSound = Tone("Level Win", 880, 1.0f);
        audio.levelLoseSound = Tone("Level Lose", 150, 1.0f);
        audio.goldEarnSound = Tone("Gold Earn", 1000, 0.3f);
        audio.ammoEarnSound = Tone("Ammo Earn", 800, 0.3f);
        audio.rocketEarnSound = Tone("Rocket Earn", 600, 0.3f);
        audio.fugitiveSound = Tone("Fugitive", 200, 0.5f);
        audio.outOfAmmoSound = Tone("Out Of Ammo", 250, 0.4f);
        audio.musicSource = &world.CreateObject("Music", &object).AddComponent<AudioSource>();
        audio.gunSource = &world.CreateObject("Gun Audio", &object).AddComponent<AudioSource>();
        audio.sfxSource = &world.CreateObject("Sfx Audio", &object).AddComponent<AudioSource>();
        audio.musicVolumeSlider = menu.musicVolume;
        audio.sfxVolumeSlider = menu.sfxVolume;
        audio.gunVolumeSlider = menu.gunVolume;
        audio.swipingSensitivitySlider = menu.swipeSensitivity;
        audio.gyroscopeSensitivitySlider = menu.gyroSensitivity;
        audio.gyroToggle = menu.gyroToggle;
        object.SetActive(true);
        scene.audio = &audio;
        const Ref<AudioManager> self(&audio);
        menu.gyroToggle->onValueChanged.AddListener(audio, [self](bool) {
            if (AudioManager* a = self.get()) {
                a->ToggleGyro();
            }
        });
        settingsPanel.AddComponent<SliderScript>();
    }

    // Reminders.
    {
        GameObject& object = world.CreateObject("Notifications");
        object.SetActive(false);
        scene.notifications = &object.AddComponent<NotificationManager>();
        scene.notifications->notifications = notifications;
        auto& permission = object.AddComponent<NotificationPermissionManager>();
        permission.java = options.java ? options.java : std::make_shared<FakeJavaBridge>();
        object.SetActive(true);
    }
    return scene;
}

}  // namespace dg
