/*
 * Drives the main menu's panel manager inside a simulated world and checks what a player would
 * notice: which panel is active, how far it has faded, which canvas is on, and which sounds and
 * level events were raised. Each test builds its own MenuScene, whose constructor wires the
 * objects, subscribes recorders to the event hub and steps the world until the start-up fades are
 * over. The tests then call the panel manager or the game manager directly, let time pass with
 * Wait and compare the recorded events in order. World, preferences and log capture live in the
 * scene, so nothing carries over from one test to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "persistence/PreferenceKeys.h"
#include "platform/engine/World.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/menus/PanelManager.h"

namespace dg {
namespace {

// Both values are written before the panel manager is switched on, so its launch logic already
// sees them.
struct MenuOptions {
    int introShown = 1;  // most tests start as a player who has seen the intro
    int maxMapLevel = 1;
};

// The main menu as the scene holds it: the game manager, the canvases, five fading panels,
// the slide viewer and the info notice, with every hub event this Part raises recorded.
class MenuScene {
  public:
    // The order matters: preferences and level limit first, then the objects, the manager's
    // references and the subscriptions, with activation last. The intro check on the first frame
    // depends on IntroShown, so storing it after that frame would come too late.
    explicit MenuScene(MenuOptions options = {}) {
        world.prefs.SetInt(PreferenceKeys::IntroShown, options.introShown);
        gm = &world.CreateObject("Game Manager").AddComponent<GameManager>();
        gm->gameData.maxMapLevel = options.maxMapLevel;

        GameObject& menu = world.CreateObject("Main Menu");
        menuCanvas = &menu;
        gameCanvas = &world.CreateObject("Game Canvas");
        player = &world.CreateObject("Player");
        returnButton = &world.CreateObject("Return To Game", &menu);
        mainMenuParent = &world.CreateObject("Menu Info Parent", &menu);
        pauseParent = &world.CreateObject("Pause Info Parent", gameCanvas);
        info = &world.CreateObject("Info Panel", pauseParent);
        infoText = &world.CreateObject("Info Text", info).AddComponent<Text>();
        // A distinctive offset. Tests compare it after the panel has moved between the pause
        // parent and the menu parent, which shows that its local position survives the change of
        // parent.
        info->transform.localPosition = Vector3(12.0f, -4.0f, 0.0f);

        GameObject& managerObject = world.CreateObject("Panel Manager");
        // The manager stays inactive while it is wired, so its start-up work runs only when
        // SetActive(true) below finds the references in place.
        managerObject.SetActive(false);
        pm = &managerObject.AddComponent<PanelManager>();
        pm->mainMenuCanvas = menuCanvas;
        pm->gameCanvas = gameCanvas;
        pm->player = player;
        pm->returnToGameButton = returnButton;
        // The panels start out active, and the manager has to close them at launch. That is why
        // the constructor waits at its end before a test may begin.
        pm->shopPanel = Panel("Shop Panel");
        pm->upgradesPanel = Panel("Upgrades Panel");
        pm->creditsPanel = Panel("Credits Panel");
        pm->settingsPanel = Panel("Settings Panel");
        pm->testPanel = Panel("Test Panel");
        pm->introPanel = Panel("Intro Panel");
        pm->campaignDonePanel = Panel("Campaign Done Panel");
        // The slide widgets sit under the intro panel, which serves both slide shows: the tests of
        // the ending read the same panel and the same storyText.
        pm->storyImage =
            &world.CreateObject("Story Image", pm->introPanel.get()).AddComponent<Image>();
        pm->storyText =
            &world.CreateObject("Story Text", pm->introPanel.get()).AddComponent<Text>();
        pm->infoPanel = info;
        pm->infoText = infoText;
        pm->mainMenuUIParent = mainMenuParent;
        pm->pausePanelUIParent = pauseParent;
        // Two slides per list let one NextSlide call move on and a second one end the show. The
        // texts differ in all four slides, so a check on the text tells both the list and the
        // index.
        pm->introStoryList.stories = {{1, "intro-a", "Intro one"}, {2, "intro-b", "Intro two"}};
        pm->endingStoryList.stories = {{1, "end-a", "Ending one"}, {2, "end-b", "Ending two"}};

        GameEventManager& hub = GameEventManager::Of(world);
        // The recorders append to one shared vector, so a test can check the order between
        // different kinds of event and not just that they occurred.
        hub.OnPlaySound.Subscribe([this](const std::string& id) { raised.push_back(id); });
        // The panel's state is sampled at the moment of the event. Once the call has returned, the
        // panel is active either way and the order could no longer be told.
        hub.OnShopScreenActivate.Subscribe([this] {
            raised.push_back(std::string("ShopActivate, panel shown: ") +
                             (pm->shopPanel->activeSelf() ? "yes" : "no"));
        });
        hub.OnUpgradeScreenActivate.Subscribe([this] { raised.push_back("UpgradeActivate"); });
        hub.OnLevelEnd.Subscribe([this] { raised.push_back("LevelEnd"); });
        hub.OnLevelStart.Subscribe(
            [this](int id) { raised.push_back("LevelStart " + std::to_string(id)); });

        // The recorders are already listening here, so events of the launch itself land in raised.
        // The first-launch test relies on that for its click.
        managerObject.SetActive(true);
        world.Step(0.0f);  // first frame: the intro check
        Wait(0.3f);        // the panels left open in the scene have faded out
    }

    // The CanvasGroup holds the alpha that the fades change and that Alpha reads back. The world
    // owns the object, and the returned pointer only refers to it.
    GameObject* Panel(const char* name) {
        GameObject& panel = world.CreateObject(name, menuCanvas);
        panel.AddComponent<CanvasGroup>();
        return &panel;
    }
    // Real seconds pass while the menu holds the game at time scale 0.
    void Wait(float seconds) {
        // Small steps let a fade run over several frames. Because t is a rounded float sum, a wait
        // may come out one step longer than asked, so the tests check ranges in mid-fade and leave
        // a margin at the end.
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            world.Step(0.05f);
        }
    }
    // Lists the active panels in the order of the manager's table, not in the order they were
    // opened. A panel that is still fading out is active and therefore counts. "Home" and
    // "Credits" share one object, so an open credits panel would appear twice.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const auto& [name, panel] : pm->menuPanels) {
            if (panel->activeSelf()) {
                out.push_back(panel->name);
            }
        }
        return out;
    }
    // The panel must have a CanvasGroup, as those made by Panel do.
    float Alpha(const Ref<GameObject>& panel) const {
        return panel->GetComponent<CanvasGroup>()->alpha;
    }
    // Zero stands for a missing key as well as for a stored 0, so an expected 0 does not tell the
    // two apart.
    int Pref(const char* key) const { return world.prefs.GetInt(key, 0); }

    // Must stay ahead of log: members are initialised in the order of declaration, and log is
    // created from the world. The capture thus runs before the constructor's body and also holds
    // the messages of the launch.
    World world;
    std::shared_ptr<CaptureSink> log = world.log.Capture();
    // These plain pointers refer to objects that the world owns, so they must not be used after it
    // has destroyed them.
    GameManager* gm = nullptr;
    PanelManager* pm = nullptr;
    GameObject* menuCanvas = nullptr;
    GameObject* gameCanvas = nullptr;
    GameObject* player = nullptr;
    GameObject* returnButton = nullptr;
    GameObject* mainMenuParent = nullptr;
    GameObject* pauseParent = nullptr;
    GameObject* info = nullptr;
    Text* infoText = nullptr;
    std::vector<std::string> raised;
};

TEST(PanelManager, StartsInTheMainMenuWithEveryPanelClosed) {
    MenuScene scene;
    EXPECT_TRUE(scene.menuCanvas->activeSelf());
    EXPECT_FALSE(scene.gameCanvas->activeSelf());
    EXPECT_FALSE(scene.player->activeSelf());
    EXPECT_FALSE(scene.returnButton->activeSelf());
    // The menu stops scaled time, so its fades could not progress if they ran on it.
    EXPECT_EQ(scene.world.time.timeScale, 0.0f);
    EXPECT_TRUE(scene.Shown().empty());
    // The info panel was created under the pause parent, so finding it here proves that the launch
    // moved it.
    EXPECT_EQ(scene.info->parent(), scene.mainMenuParent);
    EXPECT_EQ(scene.info->transform.localPosition, Vector3(12.0f, -4.0f, 0.0f));

    // The whole table is compared, order included, because the expectations built on Shown depend
    // on that order.
    std::vector<std::string> names;
    for (const auto& [name, panel] : scene.pm->menuPanels) {
        names.push_back(name + "=" + panel->name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Home=Credits Panel", "Shop=Shop Panel", "Upgrades=Upgrades Panel",
                         "Settings=Settings Panel", "Test=Test Panel", "Credits=Credits Panel",
                         "Intro=Intro Panel", "Campaign Done=Campaign Done Panel"}));
}

// Fading in takes longer than fading out: after a quarter of a second an opening panel is about
// half visible, while a closing one is already inactive.
TEST(PanelManager, OpeningAPanelClicksFadesInOnRealTimeAndFadesTheOldOneOut) {
    MenuScene scene;
    scene.pm->OpenMenuPanel("Settings");
    EXPECT_EQ(scene.raised, std::vector<std::string>{"MenuClick"});
    // The call sets alpha to 0 and leaves the rest to the tween, which moves only when the world
    // is stepped.
    EXPECT_EQ(scene.Alpha(scene.pm->settingsPanel), 0.0f);
    scene.Wait(0.25f);
    EXPECT_GT(scene.Alpha(scene.pm->settingsPanel), 0.3f);
    EXPECT_LT(scene.Alpha(scene.pm->settingsPanel), 0.7f);
    scene.Wait(0.3f);
    EXPECT_EQ(scene.Alpha(scene.pm->settingsPanel), 1.0f);

    scene.pm->OpenMenuPanel("Upgrades");
    EXPECT_EQ(scene.raised,
              (std::vector<std::string>{"MenuClick", "MenuClick", "UpgradeActivate"}));
    // Right after the switch both panels are active, because the old one is deactivated only when
    // its fade ends. Upgrades comes first since it precedes Settings in the table.
    EXPECT_EQ(scene.Shown(), (std::vector<std::string>{"Upgrades Panel", "Settings Panel"}));
    scene.Wait(0.25f);
    EXPECT_EQ(scene.Shown(), std::vector<std::string>{"Upgrades Panel"});
    EXPECT_EQ(scene.pm->currentPanelName, "Upgrades");
}

TEST(PanelManager, OpeningTheCurrentPanelDoesNothing) {
    MenuScene scene;
    scene.pm->OpenMenuPanel("Shop");
    // Long enough for the fade-in to finish, so a tween found below could only come from the
    // second call.
    scene.Wait(0.6f);
    scene.raised.clear();

    scene.pm->OpenMenuPanel("Shop");
    EXPECT_TRUE(scene.raised.empty()) << "no click and no shop refresh";
    EXPECT_EQ(scene.world.tweens.Count(), 0u) << "no fade";
    EXPECT_EQ(scene.Shown(), std::vector<std::string>{"Shop Panel"});
    EXPECT_EQ(scene.Alpha(scene.pm->shopPanel), 1.0f);
}

// "Home" has an entry in the panel table, yet opening it means closing: the click sounds, the
// current name changes and the open panel fades out. The test starts from "Credits" because that
// is the very object "Home" maps to, where showing and hiding could be confused.
TEST(PanelManager, HomeClicksAndClosesWithoutShowingAPanel) {
    MenuScene scene;
    scene.pm->OpenMenuPanel("Credits");
    scene.Wait(0.6f);
    scene.raised.clear();

    scene.pm->OpenMenuPanel("Home");
    EXPECT_EQ(scene.raised, std::vector<std::string>{"MenuClick"});
    EXPECT_EQ(scene.pm->currentPanelName, "Home");
    scene.Wait(0.25f);
    EXPECT_TRUE(scene.Shown().empty()) << "the credits panel behind \"Home\" is never shown";
}

// Listeners can prepare the shop before it is visible, because the panel is activated after the
// event but still within the same call.
TEST(PanelManager, ShopRaisesItsActivationBeforeThePanelShows) {
    MenuScene scene;
    scene.pm->OpenMenuPanel("Shop");
    EXPECT_EQ(scene.raised,
              (std::vector<std::string>{"MenuClick", "ShopActivate, panel shown: no"}));
    EXPECT_TRUE(scene.pm->shopPanel->activeSelf());
}

TEST(PanelManager, AnUnknownPanelIsReportedAfterTheOpenOneFadesOut) {
    MenuScene scene;
    scene.pm->OpenMenuPanel("Test");
    scene.Wait(0.6f);
    scene.raised.clear();

    scene.pm->OpenMenuPanel("Inventory");
    EXPECT_TRUE(scene.log->Contains(LogLevel::Error, "Panel with name Inventory not found."));
    EXPECT_TRUE(scene.raised.empty());
    // The failed lookup leaves the name as it was and raises no click, although the fade-out of
    // the open panel has already begun.
    EXPECT_EQ(scene.pm->currentPanelName, "Test");
    scene.Wait(0.25f);
    EXPECT_TRUE(scene.Shown().empty());
}

TEST(PanelManager, APanelReopenedWhileFadingOutStaysOpen) {
    MenuScene scene;
    scene.pm->OpenMenuPanel("Shop");
    scene.Wait(0.6f);
    scene.pm->OpenMenuPanel("Home");
    // A tenth of a second falls inside the fade-out. If the end of that fade still took effect
    // after the reopening, it would deactivate the panel, and the longer wait below gives it time
    // to show.
    scene.Wait(0.1f);
    scene.pm->OpenMenuPanel("Shop");
    scene.Wait(0.6f);
    EXPECT_EQ(scene.Shown(), std::vector<std::string>{"Shop Panel"});
    EXPECT_EQ(scene.Alpha(scene.pm->shopPanel), 1.0f);
}

TEST(PanelManager, PlayAndBackToTheMenuSwitchCanvasesInfoPanelAndReturnButton) {
    MenuScene scene({.introShown = 1, .maxMapLevel = 3});
    scene.gm->StartLevel(2);
    // An open panel shows that PlayGame also closes what is open and sets the current name back to
    // "Home".
    scene.pm->OpenMenuPanel("Settings");
    scene.pm->PlayGame();
    scene.Wait(0.25f);
    EXPECT_FALSE(scene.menuCanvas->activeSelf());
    EXPECT_TRUE(scene.gameCanvas->activeSelf());
    EXPECT_TRUE(scene.player->activeSelf());
    EXPECT_TRUE(scene.Shown().empty());
    EXPECT_EQ(scene.pm->currentPanelName, "Home");
    // The info panel follows the visible canvas: under the pause parent during play, under the
    // menu parent while the menu is open.
    EXPECT_EQ(scene.info->parent(), scene.pauseParent);
    EXPECT_EQ(scene.info->transform.localPosition, Vector3(12.0f, -4.0f, 0.0f));

    scene.world.time.timeScale = 1.0f;  // the overlay let play run
    scene.raised.clear();
    // Time was running at scale 1 until here, so the 0 that follows can only come from this call.
    scene.pm->GoToShop();
    EXPECT_EQ(scene.world.time.timeScale, 0.0f);
    EXPECT_TRUE(scene.menuCanvas->activeSelf());
    EXPECT_FALSE(scene.gameCanvas->activeSelf());
    EXPECT_TRUE(scene.returnButton->activeSelf()) << "the level is still in progress";
    EXPECT_EQ(scene.info->parent(), scene.mainMenuParent);
    EXPECT_EQ(scene.raised,
              (std::vector<std::string>{"MenuClick", "ShopActivate, panel shown: no"}));

    scene.raised.clear();
    // Visiting the shop keeps the level in progress, but quitting ends it: LevelEnd is the only
    // event, without a click, and the return button goes.
    scene.pm->QuitFromGameToMainMenu();
    EXPECT_EQ(scene.raised, std::vector<std::string>{"LevelEnd"});
    EXPECT_FALSE(scene.gm->isLevelStarted);
    EXPECT_FALSE(scene.returnButton->activeSelf());
}

TEST(PanelManager, GoldNoticesShowInTheInfoPanel) {
    MenuScene scene;
    // Hidden first, so that the notice has to activate the panel rather than find it open.
    scene.info->SetActive(false);
    GameEventManager::Of(scene.world).OnGoldEarnedInformed.Raise("You earned\n\n50\n\nGold!!");
    EXPECT_TRUE(scene.info->activeSelf());
    EXPECT_EQ(scene.infoText->text, "You earned\n\n50\n\nGold!!");
}

TEST(PanelManager, FirstLaunchPlaysTheIntroThenStartsLevelOne) {
    // The intro opens during the constructor's first step, so its click is already recorded when
    // the checks begin.
    MenuScene scene({.introShown = 0, .maxMapLevel = 1});
    EXPECT_TRUE(scene.pm->introPanel->activeSelf());
    EXPECT_EQ(scene.pm->storyText->text, "Intro one");
    EXPECT_EQ(scene.pm->storyImage->sprite, "intro-a");
    EXPECT_EQ(scene.raised, std::vector<std::string>{"MenuClick"});

    scene.pm->NextSlide();
    EXPECT_EQ(scene.pm->storyText->text, "Intro two");
    EXPECT_FALSE(scene.gm->isLevelStarted);

    // There is no third slide, so this call ends the show. It stores the preference, hides the
    // panel, resets the index and starts the level without a world step in between.
    scene.pm->NextSlide();
    EXPECT_EQ(scene.Pref(PreferenceKeys::IntroShown), 1);
    EXPECT_FALSE(scene.pm->introPanel->activeSelf()) << "hidden at once, without a fade";
    EXPECT_TRUE(scene.log->Contains(LogLevel::Info, "1"));
    EXPECT_EQ(scene.pm->currentSlideIndex, 0);
    EXPECT_EQ(scene.raised.back(), "LevelStart 1");
    EXPECT_TRUE(scene.gm->isLevelStarted);
    EXPECT_TRUE(scene.gameCanvas->activeSelf());
    EXPECT_FALSE(scene.menuCanvas->activeSelf());
    EXPECT_EQ(scene.pm->currentPanelName, "Home");
}

// With a level limit of 4, the end of the same two slides starts no level, unlike the first launch
// with its limit of 1.
TEST(PanelManager, AReturningPlayerStaysInTheMenuAfterReplayingTheIntro) {
    MenuScene scene({.introShown = 1, .maxMapLevel = 4});
    EXPECT_FALSE(scene.pm->introPanel->activeSelf()) << "no intro at launch once seen";

    scene.pm->ShowIntro();
    EXPECT_TRUE(scene.pm->introPanel->activeSelf());
    // Replaying clears the preference first, and the end of the slides sets it again.
    EXPECT_EQ(scene.Pref(PreferenceKeys::IntroShown), 0);
    scene.pm->NextSlide();
    scene.pm->NextSlide();
    EXPECT_EQ(scene.Pref(PreferenceKeys::IntroShown), 1);
    EXPECT_FALSE(scene.gm->isLevelStarted);
    EXPECT_TRUE(scene.menuCanvas->activeSelf());
    EXPECT_EQ(scene.pm->currentPanelName, "Intro") << "ending the show keeps the name";

    scene.raised.clear();
    scene.pm->ShowIntro();
    EXPECT_FALSE(scene.pm->introPanel->activeSelf()) << "\"Intro\" is still the current panel";
    EXPECT_TRUE(scene.raised.empty());
}

TEST(PanelManager, AnEmptySlideListEndsItsShowAtOnce) {
    MenuScene scene({.introShown = 1, .maxMapLevel = 2});
    // Index 0 is already past the end of an empty list, so opening the show leads straight to its
    // finish: the preference is back at 1 without a NextSlide call.
    scene.pm->introStoryList.stories.clear();
    scene.pm->ShowIntro();
    EXPECT_FALSE(scene.pm->introPanel->activeSelf());
    EXPECT_EQ(scene.Pref(PreferenceKeys::IntroShown), 1);
}

TEST(PanelManager, CompletingLevelTwentyOrLaterStartsTheEndingFromTheCurrentSlide) {
    // The ending begins at the stored currentSlideIndex and not at 0, so a slideIndex of 1 must
    // bring up "Ending two" first.
    struct Case {
        int level;
        int maxMapLevel;
        int slideIndex;
        const char* text;
    };
    for (const Case c : {Case{20, 20, 0, "Ending one"}, Case{23, 30, 0, "Ending one"},
                         Case{20, 21, 1, "Ending two"}}) {
        SCOPED_TRACE(c.level);
        MenuScene scene({.introShown = 1, .maxMapLevel = c.maxMapLevel});
        scene.pm->currentSlideIndex = c.slideIndex;
        // Set directly, without StartLevel or PlayGame, so the menu is still on screen and the
        // ending can appear at once. The next test covers a win during play.
        scene.gm->currentLevelId = c.level;
        scene.gm->UpdateMapOnLevelComplete();
        EXPECT_EQ(scene.Pref(PreferenceKeys::Endgame), 1);
        EXPECT_TRUE(scene.pm->introPanel->activeSelf());
        EXPECT_EQ(scene.pm->storyText->text, c.text);
    }

    // Level 19 is the last one below the limit: completing it neither stores the preference nor
    // opens the slides.
    MenuScene early({.introShown = 1, .maxMapLevel = 19});
    early.gm->currentLevelId = 19;
    early.gm->UpdateMapOnLevelComplete();
    EXPECT_EQ(early.Pref(PreferenceKeys::Endgame), 0);
    EXPECT_FALSE(early.pm->introPanel->activeSelf());
}

TEST(PanelManager, TheLastLevelWonInPlayShowsTheEndingInTheMenuThenTheCampaignIsDone) {
    MenuScene scene({.introShown = 1, .maxMapLevel = 20});
    scene.gm->StartLevel(20);
    scene.pm->PlayGame();
    // The win stores the preference at once, but the slides wait for the menu.
    // QuitFromGameToMainMenu below is what brings them up.
    scene.gm->UpdateMapOnLevelComplete();
    EXPECT_EQ(scene.Pref(PreferenceKeys::Endgame), 1);
    EXPECT_FALSE(scene.pm->introPanel->activeSelf()) << "not behind the end screen";

    scene.pm->QuitFromGameToMainMenu();
    ASSERT_TRUE(scene.pm->introPanel->activeSelf());
    EXPECT_EQ(scene.pm->storyText->text, "Ending one");
    scene.pm->NextSlide();
    EXPECT_EQ(scene.pm->storyText->text, "Ending two");
    scene.pm->NextSlide();
    // Gives the fades time to end, so Shown holds just the panel that remains.
    scene.Wait(0.6f);
    EXPECT_FALSE(scene.pm->introPanel->activeSelf());
    EXPECT_EQ(scene.Shown(), std::vector<std::string>{"Campaign Done Panel"});
    EXPECT_EQ(scene.pm->currentPanelName, "Campaign Done");
    EXPECT_FALSE(scene.gm->isLevelStarted) << "no level starts by itself after the ending";

    // The next time the menu opens, nothing of the ending is left to show.
    scene.pm->OpenMenuPanel("Home");
    scene.pm->PlayGame();
    scene.pm->GoToMainMenu();
    scene.Wait(0.3f);
    EXPECT_TRUE(scene.Shown().empty());
}

TEST(PanelManager, ASecondPanelManagerDestroysItself) {
    MenuScene scene;
    GameObject& extra = scene.world.CreateObject("Second Panel Manager");
    extra.AddComponent<PanelManager>();
    // One step later the whole second object is gone, not just its component, and the first
    // manager is still the registered instance.
    scene.world.Step(0.0f);
    EXPECT_EQ(scene.world.Instance<PanelManager>(), scene.pm);
    EXPECT_EQ(scene.world.Find("Second Panel Manager"), nullptr);
}

}  // namespace
}  // namespace dg
