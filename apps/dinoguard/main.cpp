// The game: windowed on a desktop, or headless (--headless) for bots, checks and servers
// without a display. Headless runs step the whole scene at 1/60 s as fast as they can.
// --screenshot runs the window for a fixed number of 1/60 s frames and writes the last one.
#include <pthread.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "Version.h"
#include "cloud/HttpCloudBackend.h"
#include "content/CatalogueLoader.h"
#include "content/ContentError.h"
#include "content/bot/Bot.h"
#include "content/scene/GameScene.h"
#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "economy/InAppStore.h"
#include "frontend/app/DesktopServices.h"
#include "frontend/audio/OpenAlAudioBackend.h"
#include "frontend/audio/Synth.h"
#include "frontend/audio/WavExport.h"
#include "frontend/controls/DesktopControls.h"
#include "frontend/sdl/DesktopApp.h"
#include "frontend/services/DesktopNotifications.h"
#include "frontend/services/DesktopSystemBrowser.h"
#include "frontend/services/HouseAdNetwork.h"
#include "frontend/services/NotificationToasts.h"
#include "frontend/services/SandboxStore.h"
#include "level/ShopItem.h"
#include "persistence/PreferenceKeys.h"
#include "platform/engine/World.h"
#include "platform/files/Files.h"
#include "platform/log/SpdlogSink.h"
#include "platform/services/Clock.h"
#include "platform/ui/Button.h"
#include "services/NotificationManager.h"
#include "ui/UIManager.h"
#include "ui/feedback/PlayFeedback.h"
#include "ui/menus/PanelManager.h"
#include "weapons/MachineGun.h"
#include "weapons/PowerupManager.h"
#include "weapons/ZoomToggle.h"

namespace {

// Seconds per step in headless and screenshot runs, so frame counts convert directly: 30 frames
// are half a second of game time.
constexpr float kFrame = 1.0f / 60.0f;

struct Options {
    bool headless = false;
    bool autoplay = false;
    std::string levels = "1-3";
    uint64_t seed = 1;
    std::string dataDir;
    std::string report;
    float maxSeconds = 600.0f;
    std::string content;
    std::string cloudUrl;
    bool dev = false;
    // Windowed, scripted runs.
    std::string screenshot;
    int frames = 0;
    int level = 0;
    std::string show;
    int width = 1280;
    int height = 720;
    std::string exportSounds;
};

// What a scripted window run opens before its last frame.
constexpr const char* kShowChoices[] = {"menu",     "shop",    "store",    "ad",       "end",
                                        "reminder", "home",    "upgrades", "settings", "credits",
                                        "test",     "pause",   "ammo",     "ending",   "campaign",
                                        "powerup",  "getammo", "map",      "hit",      "controls"};

// The shipped catalogues: asked for, named by DINOGUARD_DATA, beside the binary or installed
// with it (<prefix>/share/dinoguard/data for <prefix>/bin/dinoguard), in the source tree it was
// built from, or installed under /usr. An installed game prefers its own data to the tree.
std::filesystem::path FindContent(const Options& options, const char* argv0) {
    if (!options.content.empty()) {
        return options.content;
    }
    if (const char* env = std::getenv("DINOGUARD_DATA"); env && *env) {
        return env;
    }
    // argv[0] is a bare name when the game is started from PATH: the kernel knows better.
    std::error_code ec;
    std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        binary = std::filesystem::weakly_canonical(argv0, ec);
    }
    std::filesystem::path dir = binary.parent_path();
    for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
        for (const std::filesystem::path& data : {dir / "data", dir / "share/dinoguard/data"}) {
            if (std::filesystem::exists(data / "levels.json", ec)) {
                return data;
            }
        }
    }
#ifdef DINOGUARD_SOURCE_DATA
    if (std::filesystem::exists(std::filesystem::path(DINOGUARD_SOURCE_DATA) / "levels.json", ec)) {
        return DINOGUARD_SOURCE_DATA;
    }
#endif
    return "/usr/share/dinoguard/data";
}

// "2-5" gives 2 and 5, and "4" gives 4 for both. "-3" fails because stoi throws on the empty text
// before the dash, and "5-2" fails the final check. first and last may have been changed even when
// this returns false.
bool ParseLevels(const std::string& text, int& first, int& last) {
    const size_t dash = text.find('-');
    try {
        first = std::stoi(text.substr(0, dash));
        last = dash == std::string::npos ? first : std::stoi(text.substr(dash + 1));
    } catch (const std::exception&) {
        return false;
    }
    return first >= 1 && last >= first;
}

// Headless runs take SIGTERM and SIGINT as a request to quit, as the window does: the signals
// are held from the start (before any thread exists, so every thread holds them) and looked
// for between frames, and the run ends through the game's own quit, which saves.
sigset_t QuitSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

bool QuitRequested() {
    sigset_t pending;
    sigemptyset(&pending);
    return sigpending(&pending) == 0 &&
           (sigismember(&pending, SIGTERM) == 1 || sigismember(&pending, SIGINT) == 1);
}

// The start-up and the first launch, up to where a player's first input is awaited.
int RunStartUp(dg::World& world, const dg::GameScene& scene) {
    for (int i = 0; i < 3; ++i) {
        world.Step(kFrame);
    }
    std::printf("start-up done: menu panel \"%s\", level %d, %s\n",
                scene.panels->currentPanelName.c_str(), scene.gameManager->currentLevelId,
                scene.gameManager->isLevelStarted ? "level started" : "no level started");
    return 0;
}

void PrintLevelResult(const dg::BotLevelResult& r) {
    std::printf(
        "level %2d  %-7s  attempt %d  time %6.1f s  kills %3d  fugitives %2d  "
        "escaped damage %5d  gold %5d  ammo spent %5d\n",
        r.level, r.result.c_str(), r.attempt, static_cast<double>(r.gameSeconds), r.kills,
        r.fugitives, r.escapedDamage, r.goldEarned, r.ammoSpent);
    std::fflush(stdout);
}

// How far a headless bot run went: its frames, its wall-clock time and whether a signal ended it.
struct BotRun {
    double frames = 0;
    double wallSeconds = 0;
    bool stopped = false;
};

BotRun PlayBot(dg::World& world, dg::Bot& bot, double frameLimit) {
    const auto started = std::chrono::steady_clock::now();
    BotRun run;
    size_t printed = 0;
    while (!bot.finished() && run.frames < frameLimit && !(run.stopped = QuitRequested())) {
        bot.BeforeFrame();
        world.Step(kFrame);
        run.frames += 1;
        for (; printed < bot.results().size(); ++printed) {
            PrintLevelResult(bot.results()[printed]);
        }
    }
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return run;
}

nlohmann::ordered_json LevelsJson(const std::vector<dg::BotLevelResult>& results) {
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const dg::BotLevelResult& r : results) {
        levels.push_back({{"level", r.level},
                          {"result", r.result},
                          {"attempt", r.attempt},
                          {"gameSeconds", r.gameSeconds},
                          {"kills", r.kills},
                          {"fugitives", r.fugitives},
                          {"escapedDamage", r.escapedDamage},
                          {"goldEarned", r.goldEarned},
                          {"ammoSpent", r.ammoSpent}});
    }
    return levels;
}

bool WriteReport(const std::string& path, const nlohmann::ordered_json& report) {
    std::ofstream out(path);
    out << report.dump(2) << "\n";
    if (!out) {
        std::fprintf(stderr, "dinoguard: could not write the report to %s\n", path.c_str());
        return false;
    }
    return true;
}

// The run's summary line and report, and its exit code: 0 only when the bot reached the end.
int FinishBotRun(const dg::Bot& bot, const dg::GameData& data, const BotRun& run,
                 const Options& options, int last) {
    const double wall = run.wallSeconds;
    const double simulated = run.frames * kFrame;
    const int won = static_cast<int>(
        std::count_if(bot.results().begin(), bot.results().end(),
                      [](const dg::BotLevelResult& r) { return r.result == "won"; }));
    std::printf(
        "summary: %zu levels played, %d won, map at level %d, gold %d, ammo %d, "
        "rockets %d; %.0f s of game in %.1f s (%.0fx real time)\n",
        bot.results().size(), won, data.maxMapLevel, data.gold, data.ammoCount, data.rocketCount,
        simulated, wall, wall > 0 ? simulated / wall : 0.0);
    if (!options.report.empty()) {
        nlohmann::ordered_json report = {{"levels", LevelsJson(bot.results())},
                                         {"seed", options.seed},
                                         {"won", won},
                                         {"maxMapLevel", data.maxMapLevel},
                                         {"gameSeconds", simulated},
                                         {"wallSeconds", wall},
                                         {"finished", bot.finished()}};
        if (!WriteReport(options.report, report)) {
            return 1;
        }
    }
    if (run.stopped) {
        std::fprintf(stderr, "dinoguard: stopped by a signal before the bot was done\n");
        return 1;
    }
    if (!bot.finished()) {
        std::fprintf(stderr, "dinoguard: the bot did not reach the end of level %d\n", last);
        return 1;
    }
    return 0;
}

int RunHeadless(dg::World& world, dg::GameScene& scene, const Options& options, int first,
                int last) {
    if (!options.autoplay) {
        return RunStartUp(world, scene);
    }
    dg::BotOptions botOptions;
    botOptions.firstLevel = first;
    botOptions.lastLevel = last;
    botOptions.maxSecondsPerLevel = options.maxSeconds;
    dg::Bot bot(world, scene, botOptions);
    // Bound on the whole run: every level's attempts at their game-time bound, and menu time.
    const double frameLimit =
        (options.maxSeconds + 120.0) * 60.0 * (last - first + 1) * botOptions.attemptsPerLevel;
    const BotRun run = PlayBot(world, bot, frameLimit);
    return FinishBotRun(bot, scene.gameManager->gameData, run, options, last);
}

// A scripted window run: after the start-up it starts the asked level (as the test panel
// does, past the map's locks) and presses what a player would press to open the asked screen.
class ScreenScript {
  public:
    // Keeps references to the scene and the options, so both must outlive the script. main owns
    // them for the whole run. notifications may be null, and the reminder is then skipped.
    ScreenScript(dg::GameScene& scene, const Options& options,
                 std::shared_ptr<dg::DesktopNotifications> notifications)
        : scene_(scene), options_(options), notifications_(std::move(notifications)) {}

    void operator()(dg::World& world, int frame) {
        constexpr int kAfterStartup = 5;
        const std::string& show = options_.show;
        if (frame == kAfterStartup && (options_.level > 0 || InLevel() || show == "controls")) {
            scene_.gameManager->StartLevel(options_.level > 0 ? options_.level : 1);
            scene_.panels->PlayGame();
        }
        if (frame == kAfterStartup && (show == "shop" || show == "store" || show == "ad")) {
            Press(scene_.menu.shop);
        } else if (frame == kAfterStartup + 40 && show == "store" &&
                   !scene_.menu.shopItems.empty()) {
            Press(scene_.menu.shopItems.front());
        } else if (show == "ad" && frame > kAfterStartup && !pressed_) {
            // The shop's ad button, once the shop is open and the first rewarded ad has loaded.
            pressed_ = Press(scene_.menu.rewardedAd);
        } else if (frame == kAfterStartup && show == "reminder" && notifications_) {
            dg::Notification reminder{"Help Cats!!", "Give dinos a lesson!",
                                      dg::Clock::Of(world).Now()};
            notifications_->SendNotification(reminder, dg::NotificationManager::CHANNEL_ID);
        } else if (frame == kAfterStartup && (show == "ending" || show == "campaign")) {
            // The last level won: every level open, then the ending's slides.
            scene_.gameManager->gameData.maxMapLevel = 21;
            scene_.ui->MapLevelCheck();
            scene_.panels->ShowEndGame();
        } else if (frame > kAfterStartup && show == "campaign" &&
                   scene_.panels->introPanel->activeSelf()) {
            Press(scene_.menu.nextSlide);
        } else if (frame == kAfterStartup && show == "map") {
            // The record of a player who has won the first three levels.
            scene_.gameManager->gameData.maxMapLevel = 4;
            dg::GameEventManager::Of(world).OnLevelMapUpdate.Raise();
        } else if (frame == kAfterStartup && MenuEntry()) {
            if (show == "upgrades") {
                // Gold for some tracks and not for others.
                scene_.gameManager->gameData.gold = 750;
                dg::GameEventManager::Of(world).MainMenuUIChanged.Raise();
            }
            Press(MenuEntry());
        } else if (show == "getammo" && ScreenUp() && !shopPressed_) {
            // Out of ammunition, to the shop the screen offers.
            shopPressed_ = Press(scene_.ui->shopButton.get());
        } else if (frame > kAfterStartup && InLevel()) {
            Play(frame);
        }
    }

    // Whether the asked screen is up, for the screens that take a while to reach.
    bool ScreenUp() const {
        const dg::UIManager& ui = *scene_.ui;
        if (options_.show == "powerup") {
            return pressed_ && scene_.powerups && scene_.powerups->isPowerupActive;
        }
        return pressed_ && ui.paused && ui.shopButton && ui.shopButton->isActiveAndEnabled();
    }
    bool InLevel() const {
        return options_.show == "pause" || options_.show == "ammo" || options_.show == "powerup" ||
               options_.show == "getammo";
    }

  private:
    // A missing button and a refused click both give false, so a caller can try another button or
    // come back in the next frame.
    static bool Press(dg::Button* button) { return button && button->Click(); }

    // Null for the choices that no menu button listed here opens, which makes the caller skip the
    // press.
    dg::Button* MenuEntry() const {
        const std::string& show = options_.show;
        const dg::MenuControls& menu = scene_.menu;
        return show == "upgrades"   ? menu.upgrades
               : show == "settings" ? menu.settings
               : show == "credits"  ? menu.credits
               : show == "test"     ? menu.test
                                    : nullptr;
    }

    // Past the level's story, the tutorial and the turret offer into play; then, once the
    // overlay's closing fade is over, the pause button, or the gun fired until it runs dry.
    void Play(int frame) {
        dg::UIManager& ui = *scene_.ui;
        if (pressed_) {
            return;
        }
        if (ui.paused) {
            if (!Press(ui.tutorialScreenButton.get())) {
                Press(ui.continueButton.get());
            }
            playingSince_ = frame;
            return;
        }
        if (frame - playingSince_ < 30) {
            return;
        }
        if (options_.show == "pause") {
            pressed_ = Press(ui.pauseButton.get());
        } else if (options_.show == "powerup") {
            // As a shot barrel hands one out, with the gun firing under its wash.
            dg::GameEventManager::Of(scene_.gameManager->world())
                .OnPowerUpActivated.Raise("Super Hero");
            pressed_ = ui.fireGunButton && ui.fireGunButton->PointerDown();
        } else {
            // A belt that one burst of the gun empties.
            scene_.gameManager->gameData.ammoCount = 12;
            pressed_ = ui.fireGunButton && ui.fireGunButton->PointerDown();
        }
    }

    dg::GameScene& scene_;
    const Options& options_;
    std::shared_ptr<dg::DesktopNotifications> notifications_;
    bool pressed_ = false;
    bool shopPressed_ = false;
    int playingSince_ = 0;
};

// Either button will do, since a won level and a lost one show different ones. activeInHierarchy
// is false for a button whose parent is hidden, so an end screen that exists but is not shown does
// not count.
bool EndScreenUp(const dg::GameScene& scene) {
    const dg::UIManager* ui = scene.ui;
    const auto up = [](const auto& ref) { return ref && ref->gameObject().activeInHierarchy(); };
    return ui && ui->paused && (up(ui->nextLevelButton.get()) || up(ui->replayButton.get()));
}

// The window's size and title, the services' overlay, and a screenshot run's fixed frames.
dg::DesktopOptions WindowOptions(const dg::GameScene& scene, const dg::DesktopServices& services,
                                 const Options& options) {
    dg::DesktopOptions desktop;
    desktop.catalogues = scene.catalogues;
    desktop.overlay = services.overlay;
    // The checkout names a gold pack by the gold it gives, as the shop's card does.
    if (scene.store) {
        for (const dg::InAppStore::GoldPack& pack : scene.store->packs) {
            if (const dg::ShopItem* item = scene.catalogues->shopList.FindItem(pack.shopItemId)) {
                desktop.overlay.productTitles[pack.productId] =
                    std::to_string(item->amount) + " Gold";
            }
        }
    }
    desktop.width = options.width;
    desktop.height = options.height;
    desktop.frames = options.frames;
    if (!options.screenshot.empty()) {
        desktop.title = "Dinoguard (screenshot)";
        desktop.frames = options.frames > 0 ? options.frames : 60;
        desktop.fixedStep = kFrame;
        desktop.drawFromFrame = std::max(0, desktop.frames - 60);
        desktop.screenshotPath = options.screenshot;
    }
    return desktop;
}

std::shared_ptr<dg::Bot> MakeWindowBot(dg::World& world, dg::GameScene& scene,
                                       const Options& options, int first, int last) {
    if (!options.autoplay) {
        return nullptr;
    }
    dg::BotOptions botOptions;
    botOptions.firstLevel = options.level > 0 ? options.level : first;
    botOptions.lastLevel = options.level > 0 ? options.level : last;
    botOptions.maxSecondsPerLevel = options.maxSeconds;
    // An end screen is shot as the first try leaves it, won or lost.
    if (options.show == "end") {
        botOptions.attemptsPerLevel = 1;
    }
    return std::make_shared<dg::Bot>(world, scene, botOptions);
}

// When the run's asked screen is up, and how many frames the window runs on after it.
void SetFinish(dg::DesktopOptions& desktop, const dg::GameScene& scene,
               const dg::ServiceOverlay& overlay, const Options& options,
               const std::shared_ptr<ScreenScript>& script, const std::shared_ptr<dg::Bot>& bot) {
    const dg::GameScene* shown = &scene;
    const std::string& show = options.show;
    if (show == "end") {
        // The bot may watch the end screen's ad first; the shot is of the screen it leaves.
        desktop.finished = [shown, overlay, bot](dg::World&) {
            return EndScreenUp(*shown) && !(overlay.ads && overlay.ads->Showing()) &&
                   (!bot || bot->finished());
        };
    } else if (show == "store") {
        desktop.finished = [overlay](dg::World&) {
            return overlay.store && overlay.store->checkout().has_value();
        };
        desktop.framesAfterFinish = 20;
    } else if (show == "ad") {
        desktop.finished = [overlay](dg::World&) {
            return overlay.ads && overlay.ads->Showing().has_value();
        };
        desktop.framesAfterFinish = 60;
    } else if (show == "reminder") {
        desktop.finished = [overlay](dg::World&) {
            return overlay.toasts && !overlay.toasts->Shown().empty();
        };
        desktop.framesAfterFinish = 30;
    } else if (show == "getammo") {
        desktop.finished = [shown](dg::World&) {
            return shown->panels->currentPanelName == "Shop";
        };
        desktop.framesAfterFinish = 40;
    } else if (show == "hit" && scene.feedback) {
        // The frame where a hit marker and a rising "+gold" are both up.
        const dg::PlayFeedback* feedback = scene.feedback;
        desktop.finished = [feedback](dg::World&) {
            const auto up = [](const auto& ref) { return ref && ref->gameObject().activeSelf(); };
            return up(feedback->hitMarker) &&
                   std::any_of(feedback->floats.begin(), feedback->floats.end(), up);
        };
        desktop.framesAfterFinish = 1;
    } else if (script->InLevel()) {
        desktop.finished = [script](dg::World&) { return script->ScreenUp(); };
        desktop.framesAfterFinish = 40;
    } else if (bot) {
        desktop.finished = [bot](dg::World&) { return bot->finished(); };
    }
}

// The window: played by hand, or by the bot (--autoplay), or scripted up to a screenshot.
int RunWindow(dg::World& world, dg::GameScene& scene, const dg::DesktopServices& services,
              std::shared_ptr<dg::DesktopNotifications> notifications, const Options& options,
              int first, int last) {
    dg::DesktopOptions desktop = WindowOptions(scene, services, options);
    std::shared_ptr<dg::Bot> bot = MakeWindowBot(world, scene, options, first, last);
    auto script = std::make_shared<ScreenScript>(scene, options, std::move(notifications));
    desktop.beforeFrame = [script, bot](dg::World& w, int frame) {
        (*script)(w, frame);
        if (bot) {
            bot->BeforeFrame();
        }
    };
    SetFinish(desktop, scene, services.overlay, options, script, bot);
    return dg::RunDesktop(world, desktop);
}

// The synthesised sounds exactly as the mixer plays them, for anyone to measure.
int ExportSounds(const std::string& folder) {
    try {
        for (const std::filesystem::path& file :
             dg::ExportSounds(dg::SynthesiseGameSounds(), folder)) {
            std::printf("%s\n", file.string().c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dinoguard: cannot export the sounds: %s\n", e.what());
        return 1;
    }
    return 0;
}

void AddOptions(CLI::App& app, Options& options, std::string& size) {
    app.set_version_flag("--version", std::string("dinoguard ") + dg::kVersion);
    app.add_flag("--headless", options.headless, "Run without a window");
    app.add_flag("--autoplay", options.autoplay, "Let the bot play (headless)");
    app.add_option("--levels", options.levels, "Levels the bot plays, A-B");
    app.add_option("--seed", options.seed, "Random seed");
    app.add_option("--data-dir", options.dataDir, "Player data folder")->type_name("DIR");
    app.add_option("--report", options.report, "JSON report of the levels played")
        ->type_name("FILE");
    app.add_option("--max-seconds", options.maxSeconds, "Game-time bound per level");
    app.add_option("--content", options.content, "Folder of the game's catalogues")
        ->type_name("DIR");
    app.add_option("--cloud-url", options.cloudUrl, "Cloud-save server")->type_name("URL");
    app.add_flag("--dev", options.dev, "Developer tools: the test panel in the main menu");
    app.add_option("--screenshot", options.screenshot,
                   "Run the window at 1/60 s a frame and write its last frame as a PNG")
        ->type_name("FILE");
    app.add_option("--frames", options.frames, "Frames the window runs (0: until closed)");
    app.add_option("--level", options.level, "Start this level after the start-up (window)")
        ->check(CLI::PositiveNumber);
    app.add_option("--show", options.show, "Open before the last frame (window)")
        ->check(CLI::IsMember(
            std::vector<std::string>(std::begin(kShowChoices), std::end(kShowChoices))));
    app.add_option("--size", size, "Window size WxH (window)");
    app.add_option("--export-sounds", options.exportSounds,
                   "Write every sound and music track as a 16-bit WAV into this folder and exit");
}

// The checks the option parser cannot make; false (with the reason on stderr) when one fails.
bool CheckOptions(Options& options, const std::string& size) {
    if (!size.empty() &&
        (std::sscanf(size.c_str(), "%dx%d", &options.width, &options.height) != 2 ||
         options.width < 320 || options.height < 240)) {
        std::fprintf(stderr, "dinoguard: --size wants WxH of at least 320x240, not \"%s\"\n",
                     size.c_str());
        return false;
    }
    if (options.headless &&
        (!options.screenshot.empty() || options.level > 0 || !options.show.empty())) {
        std::fprintf(stderr,
                     "dinoguard: --screenshot, --level and --show need the window; "
                     "drop --headless\n");
        return false;
    }
    return true;
}

dg::WorldConfig MakeWorldConfig(const Options& options) {
    dg::WorldConfig config;
    config.seed = options.seed;
    const bool scripted = !options.screenshot.empty();
    if ((options.headless || scripted) && options.dataDir.empty()) {
        // A bot's or a script's run never touches the player's own progress unless told to.
        config.dataFolder = std::filesystem::temp_directory_path() /
                            ((scripted ? "dinoguard-screenshot-" : "dinoguard-headless-") +
                             std::to_string(options.seed));
        std::error_code ec;
        std::filesystem::remove_all(config.dataFolder, ec);
    } else {
        config.dataFolder = dg::files::ResolveDataFolder(options.dataDir);
    }
    std::error_code ec;
    std::filesystem::create_directories(config.dataFolder, ec);
    return config;
}

// The first-run cards a scripted screen or the bot would only be held up by.
void SkipFirstRunCards(dg::World& world, const Options& options) {
    const bool scripted = !options.screenshot.empty();
    if (options.level > 0 || (scripted && options.show != "menu" && !options.show.empty())) {
        // A scripted screen is one a returning player sees: the intro has been shown.
        world.prefs.SetInt(dg::PreferenceKeys::IntroShown, 1);
        // And has put the controls card away, unless the card is the screen asked for.
        if (options.show != "controls") {
            world.prefs.SetInt(dg::PreferenceKeys::ControlsCardShown, 1);
        }
    }

    if (options.autoplay) {
        // The bot never reads the controls card.
        world.prefs.SetInt(dg::PreferenceKeys::ControlsCardShown, 1);
    }
}

// What the window adds to the scene: the desktop's services and notifications.
struct DesktopParts {
    std::shared_ptr<dg::DesktopNotifications> notifications;
    dg::DesktopServices services;
};

dg::GameScene BuildScene(dg::World& world, const dg::Catalogues& catalogues, const Options& options,
                         const std::filesystem::path& dataFolder, DesktopParts& desktop) {
    dg::SceneOptions sceneOptions;
    // A scripted shot of the test panel asks for it.
    sceneOptions.devTools = options.dev || options.show == "test";
    sceneOptions.cloud =
        dg::cloud::MakeGameCloudBackend(world.mainThread, dataFolder, options.cloudUrl, world.log);
    if (!options.headless) {
        sceneOptions.browser = std::make_shared<dg::DesktopSystemBrowser>(world.log);
        // Before the scene: its audio sources report to the backend from their creation on.
        dg::InstallOpenAlAudio(world);
        desktop.notifications = std::make_shared<dg::DesktopNotifications>(
            dataFolder / dg::DesktopNotifications::FileName, dg::Clock::Of(world), world.log);
        // The bot cannot press an ad's close button: its ads close by themselves.
        desktop.services =
            dg::InstallDesktopServices(world, options.autoplay, desktop.notifications);
        sceneOptions.ads = desktop.services.ads;
        sceneOptions.store = desktop.services.store;
        sceneOptions.notifications = desktop.notifications;
    }
    return dg::BuildGameScene(world, catalogues, sceneOptions);
}

void AddDesktopControls(dg::World& world, dg::GameScene& scene) {
    if (scene.audio) {
        // The synthesised clips replace the scene's placeholders before the audio starts.
        dg::SynthesiseGameSounds().AssignTo(*scene.audio);
    }
    // The mouse buttons and keys a desktop player holds, which no button click expresses.
    auto& controls = world.CreateObject("Desktop Controls").AddComponent<dg::DesktopControls>();
    controls.gun = scene.rig.gun;
    controls.zoom = scene.rig.zoom;
    controls.ui = scene.ui;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app{"Dinoguard"};
    std::string size;
    AddOptions(app, options, size);
    CLI11_PARSE(app, argc, argv);
    if (!options.exportSounds.empty()) {
        return ExportSounds(options.exportSounds);
    }
    if (!CheckOptions(options, size)) {
        return 2;
    }

    if (options.headless) {
        const sigset_t quit = QuitSignals();
        pthread_sigmask(SIG_BLOCK, &quit, nullptr);
    }

    int first = 1;
    int last = 3;
    if (!ParseLevels(options.levels, first, last)) {
        std::fprintf(stderr, "dinoguard: --levels wants A-B with 1 <= A <= B, not \"%s\"\n",
                     options.levels.c_str());
        return 2;
    }
    const std::filesystem::path contentDir = FindContent(options, argv[0]);
    dg::Catalogues catalogues;
    try {
        catalogues = dg::LoadCatalogues(contentDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dinoguard: cannot load the content from %s: %s\n",
                     contentDir.string().c_str(), e.what());
        return 2;
    }

    const dg::WorldConfig config = MakeWorldConfig(options);
    dg::World world(config);
    world.log.AddSink(std::make_shared<dg::SpdlogSink>());
    SkipFirstRunCards(world, options);

    DesktopParts desktop;
    dg::GameScene scene = BuildScene(world, catalogues, options, config.dataFolder, desktop);
    if (!options.headless) {
        AddDesktopControls(world, scene);
    }

    int code = 0;
    if (options.headless) {
        code = RunHeadless(world, scene, options, first, last);
    } else {
        code =
            RunWindow(world, scene, desktop.services, desktop.notifications, options, first, last);
    }
    world.Shutdown();
    return code;
}
