#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/Catalogues.h"
#include "content/assembly/LevelAssembly.h"
#include "content/assembly/WeaponsAssembly.h"

namespace dg {

class AdManager;
class AdvertisingSdk;
class AudioManager;
class Button;
class CloudBackend;
class ConfirmationDialog;
class ControlsCard;
class ControlsPage;
class Credits;
class DailyGiftManager;
class FirebaseManager;
class GameEconomy;
class GameManager;
class GameObject;
class InAppStore;
class JavaBridge;
class LocalNotifications;
class NotificationManager;
class MenuGuide;
class PanelManager;
class PlayFeedback;
class PowerupManager;
class SaveManager;
class Slider;
class StoreClient;
class SystemBrowser;
class Toggle;
class TouchControls;
class UIManager;
class World;

// The services the scene plugs in. Any left empty gets the local provider for a headless run:
// house ads that close themselves, the sandbox store, reminders kept in the data folder and a
// browser that only records the links asked for. Without a cloud backend the cloud is off.
struct SceneOptions {
    std::shared_ptr<AdvertisingSdk> ads;
    std::shared_ptr<StoreClient> store;
    std::shared_ptr<CloudBackend> cloud;
    std::shared_ptr<LocalNotifications> notifications;
    std::shared_ptr<JavaBridge> java;
    std::shared_ptr<SystemBrowser> browser;
    std::string steamUrl = "https://store.steampowered.com/";
    std::string gameUrl = "https://dinoguard.example/";
    // The test panel (MaxAmmo, MaxUpgrade, PlayTestLevel, reset...) is a developer's tool:
    // without this its menu entry is left out.
    bool devTools = false;
};

// The main menu's controls, by what they do; each is also found by its object's name.
struct MenuControls {
    Button* play = nullptr;          // the next unlocked level
    Button* shop = nullptr;          // panel "Shop"
    Button* upgrades = nullptr;      // panel "Upgrades"
    Button* map = nullptr;           // panel "Map"
    Button* settings = nullptr;      // panel "Settings"
    Button* credits = nullptr;       // panel "Credits"
    Button* dailyGifts = nullptr;    // panel "Daily Gifts"
    Button* test = nullptr;          // panel "Test"
    Button* home = nullptr;          // every panel's way back to the bare menu
    Button* returnToGame = nullptr;  // back into a level left for the shop
    Button* showIntro = nullptr;
    Button* nextSlide = nullptr;
    Button* skipSlides = nullptr;  // ends the slide show at once
    Button* infoClose = nullptr;
    Button* campaignDoneClose = nullptr;  // "OK" on the campaign-done screen
    Button* steamLink = nullptr;
    Button* gameLink = nullptr;
    std::vector<Button*> shopItems;         // by catalogue order
    std::vector<Button*> upgrades8;         // upgrade types 1 to 8
    std::vector<Button*> dailyGiftButtons;  // ammo, rockets, gold
    Button* rewardedAd = nullptr;           // gold for watching a rewarded ad
    // The test panel.
    Button* maxAmmo = nullptr;
    Button* maxUpgrade = nullptr;
    Button* playTestLevel = nullptr;
    Button* reset = nullptr;
    Button* syncCloud = nullptr;
    Button* loadCloud = nullptr;
    Button* save = nullptr;
    Slider* musicVolume = nullptr;
    Slider* sfxVolume = nullptr;
    Slider* gunVolume = nullptr;
    Slider* swipeSensitivity = nullptr;
    Slider* gyroSensitivity = nullptr;
    Toggle* gyroToggle = nullptr;
};

struct GameScene {
    std::shared_ptr<const Catalogues> catalogues;
    GameManager* gameManager = nullptr;
    SaveManager* saveManager = nullptr;
    FirebaseManager* firebase = nullptr;
    AdManager* adManager = nullptr;
    GameEconomy* economy = nullptr;
    InAppStore* store = nullptr;
    DailyGiftManager* dailyGifts = nullptr;
    UIManager* ui = nullptr;
    PanelManager* panels = nullptr;
    ConfirmationDialog* confirm = nullptr;
    Credits* credits = nullptr;
    AudioManager* audio = nullptr;
    NotificationManager* notifications = nullptr;
    PowerupManager* powerups = nullptr;
    TouchControls* touchControls = nullptr;
    PlayFeedback* feedback = nullptr;
    MenuGuide* menuGuide = nullptr;
    ControlsCard* controlsCard = nullptr;
    ControlsPage* controlsPage = nullptr;
    GameObject* player = nullptr;
    GunRig rig;
    LevelPlayObjects play;
    MenuControls menu;
    // The services in use, for whoever drives the scene (the bot closes nothing by hand:
    // house ads close themselves).
    std::shared_ptr<AdvertisingSdk> ads;
    std::shared_ptr<CloudBackend> cloud;
    std::shared_ptr<SystemBrowser> browser;
};

// Builds every component of the game in the order the hub needs: the record's owner first,
// the save before anything reads it, the pools before the director, the interface after the
// record. The first World::Step runs the start-up (load, first ads, sign-in, reminders, the
// intro on a first launch).
GameScene BuildGameScene(World& world, const Catalogues& catalogues,
                         const SceneOptions& options = {});

}  // namespace dg
