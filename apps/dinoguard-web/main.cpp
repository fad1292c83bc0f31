// The game in a browser page: the catalogues and fonts come preloaded with the page, the
// player's folder is the page's lasting storage (mounted and read back before the world
// starts), and the page's animation frames run the same frame as the desktop's window.
// ?autoplay&level=N lets the bot play level N (the speed checks); ?cloud=URL names the
// cloud-save server; ?dev shows the test panel, as the desktop's --dev.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "cloud/FetchCloudBackend.h"
#include "content/CatalogueLoader.h"
#include "content/bot/Bot.h"
#include "content/scene/GameScene.h"
#include "core/GameManager.h"
#include "economy/InAppStore.h"
#include "frontend/app/DesktopServices.h"
#include "frontend/audio/OpenAlAudioBackend.h"
#include "frontend/audio/Synth.h"
#include "frontend/controls/DesktopControls.h"
#include "frontend/services/DesktopNotifications.h"
#include "frontend/services/HouseAdNetwork.h"
#include "frontend/services/SandboxStore.h"
#include "frontend/web/WebApp.h"
#include "frontend/web/WebServices.h"
#include "frontend/widgets/WidgetDrawer.h"
#include "level/ShopItem.h"
#include "persistence/FirebaseManager.h"
#include "persistence/PreferenceKeys.h"
#include "platform/engine/World.h"
#include "platform/input/ControlSettings.h"
#include "platform/log/SpdlogSink.h"
#include "platform/services/Clock.h"
#include "platform/services/Vibration.h"
#include "ui/UIManager.h"
#include "ui/audio/AudioManager.h"
#include "ui/menus/PanelManager.h"
#include "weapons/CombinedAimingAndFiring.h"
#include "weapons/MachineGun.h"
#include "weapons/ZoomToggle.h"

namespace {

constexpr const char* kContent = "/data";
constexpr const char* kSaveFolder = "/save";

// clang-format off
// The page's query parameter, or an empty text.
EM_JS(char*, dinoguard_query, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (value === null) {
        return 0;
    }
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});

EM_JS(int, dinoguard_has_query, (const char* name),
      { return new URLSearchParams(location.search).has(UTF8ToString(name)) ? 1 : 0; });

// Mounts the page's lasting storage on the save folder and reads it back, then starts the
// game; every file written there later is copied back (see the page's script).
EM_JS(void, dinoguard_mount_saves, (const char* folder, void* game), {
    Module.dinoguardMountSaves(
        UTF8ToString(folder), function() { Module._dinoguard_start(game); });
});
// clang-format on

std::string Query(const char* name) {
    char* value = dinoguard_query(name);
    std::string text = value ? value : "";
    std::free(value);
    return text;
}

// What the page's tests and speed checks read back: window.Module.dinoguardState().
// window.Module.dinoguardWidget(name): where the named widget is drawn, in CSS pixels of the
// canvas ({x, y, width, height}), or null when it is not shown.
EM_JS(void, dinoguard_publish, (void* game), {
    Module.dinoguardState = function() {
        return JSON.parse(UTF8ToString(Module._dinoguard_state(game)));
    };
    Module.dinoguardWidget = function(name) {
        const size = lengthBytesUTF8(name) + 1;
        const text = _malloc(size);
        stringToUTF8(name, text, size);
        const rect = JSON.parse(UTF8ToString(Module._dinoguard_widget(game, text)));
        _free(text);
        return rect;
    };
});

struct Game {
    std::string state;
    dg::Catalogues catalogues;
    std::unique_ptr<dg::World> world;
    dg::GameScene scene;
    dg::DesktopServices services;
    std::shared_ptr<dg::Bot> bot;
};

dg::WebOptions Options(Game& game) {
    dg::WebOptions options;
    options.catalogues = game.scene.catalogues;
    options.overlay = game.services.overlay;
    // The checkout names a gold pack by the gold it gives, as the shop's card does.
    if (game.scene.store) {
        for (const dg::InAppStore::GoldPack& pack : game.scene.store->packs) {
            if (const dg::ShopItem* item = game.catalogues.shopList.FindItem(pack.shopItemId)) {
                options.overlay.productTitles[pack.productId] =
                    std::to_string(item->amount) + " Gold";
            }
        }
    }
    if (dinoguard_has_query("autoplay")) {
        // As the test panel does: the asked level opens past the map's locks, the intro seen.
        const int level = std::max(1, std::atoi(Query("level").c_str()));
        game.world->prefs.SetInt(dg::PreferenceKeys::IntroShown, 1);
        dg::BotOptions bot;
        bot.firstLevel = bot.lastLevel = level;
        game.bot = std::make_shared<dg::Bot>(*game.world, game.scene, bot);
        options.beforeFrame = [&game, level](dg::World&, int frame) {
            constexpr int kAfterStartup = 5;
            if (frame == kAfterStartup && level > 1) {
                game.scene.gameManager->StartLevel(level);
                game.scene.panels->PlayGame();
            }
            game.bot->BeforeFrame();
        };
    }
    return options;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* dinoguard_state(void* arg) {
    Game& game = *static_cast<Game*>(arg);
    const dg::GameScene& scene = game.scene;
    nlohmann::ordered_json state = {{"frame", game.world->time.frameCount}};
    if (scene.gameManager && scene.ui && scene.panels && scene.rig.aiming) {
        const dg::GameData& data = scene.gameManager->gameData;
        state["panel"] = scene.panels->currentPanelName;
        state["level"] = scene.gameManager->currentLevelId;
        state["levelStarted"] = scene.gameManager->isLevelStarted;
        state["paused"] = scene.ui->paused;
        state["ammo"] = data.ammoCount;
        state["gold"] = data.gold;
        state["maxMapLevel"] = data.maxMapLevel;
        state["aimX"] = scene.rig.aiming->xRotation;
        state["aimY"] = scene.rig.aiming->yRotation;
        state["gyro"] = game.world->input.gyroSupported;
    }
    game.state = state.dump();
    return game.state.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* dinoguard_widget(void* arg, const char* name) {
    Game& game = *static_cast<Game*>(arg);
    const dg::GameObject* widget = game.world->Find(name);
    int width = 0;
    int height = 0;
    emscripten_get_canvas_element_size("#canvas", &width, &height);
    const float ratio = static_cast<float>(emscripten_get_device_pixel_ratio());
    nlohmann::json rect;  // null
    if (widget && width > 0 && ratio > 0.0f) {
        const dg::Rect r = dg::WidgetDrawer::WindowRect(
            *widget,
            dg::Viewport::For(width, height).Scaled(dg::ControlSettings::Of(*game.world).uiScale));
        rect = {{"x", r.x / ratio},
                {"y", r.y / ratio},
                {"width", r.width / ratio},
                {"height", r.height / ratio}};
    }
    game.state = rect.dump();
    return game.state.c_str();
}

namespace {

// clang-format off
// When the first frame was handed to the browser, for the speed figures.
EM_JS(void, dinoguard_first_frame_drawn, (), { Module.dinoguardFirstFrameAt = performance.now(); });
// clang-format on

void MakeSounds(void* arg) {
    Game& game = *static_cast<Game*>(arg);
    if (dg::AudioManager* audio = game.scene.audio) {
        dg::SynthesiseGameSounds().AssignTo(*audio);
        audio->PlayMusic();
    }
}

void Start(Game& game) {
    dg::WorldConfig config;
    config.seed = 1;
    config.dataFolder = kSaveFolder;
    game.world = std::make_unique<dg::World>(config);
    dg::World& world = *game.world;
    world.log.AddSink(std::make_shared<dg::SpdlogSink>());

    dg::SceneOptions sceneOptions;
    sceneOptions.browser = std::make_shared<dg::WebSystemBrowser>(world.log);
    dg::Vibration::Of(world).SetDevice(std::make_shared<dg::WebVibrationDevice>());
    dg::OpenAlAudioBackend& sound = dg::InstallOpenAlAudio(world);
    auto notifications = std::make_shared<dg::DesktopNotifications>(
        config.dataFolder / dg::DesktopNotifications::FileName, dg::Clock::Of(world), world.log);
    game.services = dg::InstallDesktopServices(world, false, notifications);
    world.CreateObject("Web Reminders").AddComponent<dg::WebReminders>().notifications =
        notifications;
    sceneOptions.ads = game.services.ads;
    sceneOptions.store = game.services.store;
    sceneOptions.notifications = notifications;
    sceneOptions.cloud = dg::cloud::MakeWebCloudBackend(world.mainThread, config.dataFolder,
                                                        Query("cloud"), world.log);
    // As the desktop's --dev: the test panel (its cloud sync and load among them).
    sceneOptions.devTools = dinoguard_has_query("dev") != 0;
    game.scene = dg::BuildGameScene(world, game.catalogues, sceneOptions);
    if (game.scene.firebase) {
        // Nothing can answer while the page waits: the quit's upload goes out unwaited for.
        game.scene.firebase->quitGrace = std::chrono::milliseconds(0);
    }
    // Making the sounds takes the page longer than the rest of its start together, and the
    // first picture needs none of them (nor can a browser play any before the first tap): they
    // are made just after it, and the music, which would start with the first frame, starts
    // once they are there.
    if (game.scene.audio) {
        game.scene.audio->gameMusic.clear();
    }
    // A browser on a computer has a mouse and keys.
    auto& controls = world.CreateObject("Desktop Controls").AddComponent<dg::DesktopControls>();
    controls.gun = game.scene.rig.gun;
    controls.zoom = game.scene.rig.zoom;
    controls.ui = game.scene.ui;
    dinoguard_publish(&game);
    dg::WebOptions options = Options(game);
    options.afterFrame = [&game, &sound, first = true]() mutable {
        if (first) {
            first = false;
            dinoguard_first_frame_drawn();
            // In a task of its own, so the browser shows the first frame meanwhile.
            emscripten_async_call(MakeSounds, &game, 0);
        }
        sound.Pump();
    };
    if (!dg::RunWeb(world, std::move(options))) {
        std::fprintf(stderr, "dinoguard: this browser has no WebGL 2\n");
    }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void dinoguard_start(void* arg) {
    try {
        Start(*static_cast<Game*>(arg));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dinoguard: the game cannot start: %s\n", e.what());
    }
}

int main() {
    auto game = std::make_unique<Game>();
    try {
        game->catalogues = dg::LoadCatalogues(kContent);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dinoguard: cannot load the content: %s\n", e.what());
        return 2;
    }
    // The game lives as long as the page.
    dinoguard_mount_saves(kSaveFolder, game.release());
    return 0;
}
