// The whole game from the shipped data, driven through its controls as a player would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/CatalogueLoader.h"
#include "content/bot/Bot.h"
#include "content/scene/GameScene.h"
#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "level/SpawnManagerNew.h"
#include "persistence/GameDataJson.h"
#include "persistence/PreferenceKeys.h"
#include "persistence/SaveManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/files/Files.h"
#include "platform/input/ControlSettings.h"
#include "platform/services/FakeClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/UIManager.h"
#include "ui/feedback/ControlsCard.h"
#include "ui/feedback/ControlsPage.h"
#include "ui/feedback/MenuGuide.h"
#include "ui/feedback/PlayFeedback.h"
#include "ui/menus/ConfirmationDialog.h"
#include "ui/menus/PanelManager.h"

namespace dg {
namespace {

// One simulated frame at sixty per second. Frame counts in the tests convert by it: 60 frames are
// one second, 120 are two, and Until multiplies its seconds by the same 60, so changing one means
// changing the other.
constexpr float kFrame = 1.0f / 60.0f;

// A variable that is set but empty counts as unset. The fallback is a relative path, so it
// resolves against the directory the test is run from.
std::filesystem::path ContentDir() {
    const char* env = std::getenv("DINOGUARD_DATA");
    return env && *env ? std::filesystem::path(env) : std::filesystem::path("data");
}

// Null counts as not visible, so callers can pass the result of an empty reference straight in. An
// EXPECT_FALSE on this therefore also passes when the object does not exist.
bool Visible(const GameObject* object) {
    return object && object->activeInHierarchy();
}

// Goes from a component reference to the object that carries it, with null for an empty reference,
// which Visible accepts.
template <class T>
GameObject* ObjectOf(const Ref<T>& ref) {
    T* t = ref.get();
    return t ? &t->gameObject() : nullptr;
}

// Both conditions matter: a button can stay interactable while the panel above it is inactive, and
// a player could not press it then.
bool Clickable(Button* button) {
    return button && button->interactable && Visible(&button->gameObject());
}

// One running game: a world on its own data folder with a clock the test sets.
struct Game {
    explicit Game(const std::filesystem::path& folder, const Catalogues& catalogues,
                  const SceneOptions& options = {})
        : world(WorldConfig{folder, 7}) {
        // The clock is installed before the scene is built, so whatever the scene reads while it
        // is being built already sees the test's time. Ten minutes before midnight lets a test
        // cross into the next day with a small advance.
        clock = FakeClock::InstallIn(world, DateTime::FromParts(2024, 3, 9, 23, 50, 0));
        scene = BuildGameScene(world, catalogues, options);
        world.Step(kFrame);
    }
    // The body runs before any member is destroyed, so the world shuts down while the scene and
    // the clock still exist. Tests that close the game by ending a block or calling reset() depend
    // on this for what is saved at the quit.
    ~Game() { world.Shutdown(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Step(kFrame);
        }
    }
    // Steps until the condition holds; false after `seconds` of frames without it.
    bool Until(const std::function<bool()>& done, float seconds) {
        // The condition is checked before each step, so one that already holds costs no frames.
        // The check after the loop covers the last step: 30 seconds means at most 1800 steps and
        // 1801 checks.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) {
                return true;
            }
            world.Step(kFrame);
        }
        return done();
    }
    // A click, then a second of frames for the fades that follow.
    void Click(Button* button, int frames = 60) {
        // A failed ASSERT returns from Click only. The failure is recorded, but the calling test
        // runs on unless it wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(Clickable(button)) << (button ? button->gameObject().name : "no button");
        button->Click();
        Frames(frames);
    }
    // An empty reference reaches the other overload as null and is reported there as "no button".
    void Click(const Ref<Button>& button, int frames = 60) { Click(button.get(), frames); }

    // The bot plays the level in play to its end: one try, no shopping. Empty when it did not
    // get there.
    std::vector<BotLevelResult> BotPlays(int level) {
        BotOptions options;
        // First and last level are the same and one attempt is allowed, so a finished run should
        // yield exactly one result, which the callers assert.
        options.firstLevel = level;
        options.lastLevel = level;
        options.attemptsPerLevel = 1;
        options.shopBetweenLevels = false;
        Bot bot(world, scene, options);
        // The cap is 18000 frames, five minutes of game time, so a level that never ends fails the
        // test instead of hanging it. The bot acts before each step, so that step already runs
        // with its input.
        for (int i = 0; i < 60 * 300 && !bot.finished(); ++i) {
            bot.BeforeFrame();
            world.Step(kFrame);
        }
        // Partial results of an unfinished run are dropped, so a timeout shows up as a size of 0
        // where the callers expect 1.
        return bot.finished() ? bot.results() : std::vector<BotLevelResult>{};
    }
    bool InPlay() const { return Visible(scene.panels->gameCanvas.get()); }
    GameData& data() { return scene.gameManager->gameData; }
    UIManager& ui() { return *scene.ui; }

    // Through the intro slides of a first launch, whose end starts level 1.
    void SkipIntro() {
        // Ten frames a slide are enough to move on without waiting a full second each time. The
        // limit of 50 clicks ends the loop if the panel never hides; with no intro showing,
        // nothing is clicked.
        for (int i = 0; i < 50 && Visible(scene.panels->introPanel.get()); ++i) {
            Click(scene.menu.nextSlide, 10);
        }
        Frames(60);
    }
    // A first launch through the intro into level 1, which the bot wins.
    void WinLevelOne() {
        SkipIntro();
        ContinueIntoPlay();
        // The assertions below leave only this helper when they fail, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        const std::vector<BotLevelResult> played = BotPlays(1);
        ASSERT_EQ(played.size(), 1u);
        ASSERT_EQ(played[0].result, "won");
    }
    // Out of the level in play, back to the main menu once its fades have played.
    void QuitToMenu() {
        // Calls the panel manager directly instead of clicking a button, so it works whatever
        // screen the level is showing.
        scene.panels->QuitFromGameToMainMenu();
        Frames(60);
    }
    // A first launch taken straight to the main menu: the intro, then out of level 1.
    void FirstLaunchToMenu() {
        SkipIntro();
        // One click on continue is enough here, since the level is abandoned straight away and the
        // tutorial need not be dismissed.
        Click(ui().continueButton);
        QuitToMenu();
    }
    // From the level-start story into play, through the tutorial if it shows.
    void ContinueIntoPlay() {
        Click(ui().continueButton);
        // The tutorial does not show at every level start, so its absence is not a failure. Click
        // would record one if it were called on a hidden button.
        if (Clickable(ui().tutorialScreenButton.get())) {
            Click(ui().tutorialScreenButton);
        }
        // When the turret advertisement is offered beside the continue button, the offer is passed
        // over by pressing continue once more.
        if (Clickable(ui().turretAdButton.get()) && Clickable(ui().continueButton.get())) {
            Click(ui().continueButton);
        }
    }
    // Nobody shoots: the dinosaurs walk through and the level is lost.
    bool LoseByStandingStill() {
        // The replay button appearing is taken as the end of the level. The limit of 300 seconds
        // gives the walkers up to 18000 frames to get through.
        return Until([this] { return Visible(ObjectOf(ui().replayButton)); }, 300.0f);
    }

    // The world must stay the first member: the log below is initialised from it, and members are
    // destroyed in reverse order, so the world outlives the log handle, the clock and the scene.
    World world;
    std::shared_ptr<CaptureSink> log = world.log.Capture();
    std::shared_ptr<FakeClock> clock;
    GameScene scene;
};

// The record in the save file, read as the game reads it.
GameData SavedRecord(const std::filesystem::path& folder) {
    const std::optional<std::string> bytes = files::ReadFile(folder / "savefile.json");
    // The failures here use ADD_FAILURE because an ASSERT cannot be used in a function that
    // returns a value. The default record lets the caller carry on with its comparisons after the
    // failure is recorded.
    if (!bytes) {
        ADD_FAILURE() << "no save file in " << folder;
        return GameData();
    }
    std::string why;
    // The file does not hold plain JSON: its bytes go through EncryptDecrypt with the save key
    // before they are parsed.
    std::optional<GameData> record = gamedata_json::Read(
        SaveManager::EncryptDecrypt(*bytes, SaveManager::SaveKey()), nullptr, &why);
    if (!record) {
        ADD_FAILURE() << "the save file does not read back: " << why;
        return GameData();
    }
    return std::move(*record);
}

// Gives every test its own data folder and a fresh set of catalogues. Launches within one test
// share the folder, which is how a second Game sees what the first one left behind.
class GameE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        catalogues = LoadCatalogues(ContentDir());
        // The process id and the test name together keep tests apart, even when several processes
        // run them at the same time.
        folder = std::filesystem::temp_directory_path() /
                 ("dinoguard-e2e-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Anything left by an earlier run must go first: a leftover save would turn the first
        // launch into a later one, and the intro would not show.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    // Each Game is local to a test body and is destroyed before this runs, so files written at
    // shutdown still find their folder.
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Two games should not be alive on the same folder at once. Close the first, by scope or
    // reset(), before launching the next.
    std::unique_ptr<Game> Launch() { return std::make_unique<Game>(folder, catalogues); }
    // A developer's run, with the test panel.
    std::unique_ptr<Game> LaunchDev() {
        SceneOptions options;
        options.devTools = true;
        return std::make_unique<Game>(folder, catalogues, options);
    }

    // Handed to each Game by reference and also used as the expected values in several tests, so
    // it has to outlive the games.
    Catalogues catalogues;
    std::filesystem::path folder;
};

TEST_F(GameE2E, FirstLaunchPlaysIntroThenLevelOneWithTutorialToVictoryAndUnlocksLevelTwo) {
    auto game = Launch();
    ASSERT_TRUE(Visible(game->scene.panels->introPanel.get()));
    game->SkipIntro();
    ASSERT_TRUE(game->InPlay());
    EXPECT_TRUE(game->scene.gameManager->isLevelStarted);
    EXPECT_EQ(game->scene.gameManager->currentLevelId, 1);
    // The level counts as started while its opening story is still on screen, but play is held
    // until that story and the tutorial are dismissed.
    EXPECT_TRUE(game->ui().paused);

    game->Click(game->ui().continueButton);
    EXPECT_TRUE(Clickable(game->ui().tutorialScreenButton.get()));
    game->Click(game->ui().tutorialScreenButton);
    EXPECT_FALSE(game->ui().paused);

    const std::vector<BotLevelResult> played = game->BotPlays(1);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].result, "won");
    EXPECT_GT(played[0].kills, 0);
    EXPECT_EQ(game->data().maxMapLevel, 2);
    const auto& map = game->ui().mapLevelButtons;
    ASSERT_GE(map.size(), 3u);
    // The buttons are indexed from zero: map[1] is level 2, now open, and map[2] is level 3, still
    // locked.
    EXPECT_TRUE(map[1]->interactable);
    EXPECT_FALSE(map[2]->interactable);
}

TEST_F(GameE2E, AWonLevelAndItsAdGoldSurviveClosingTheGameOnTheWinScreen) {
    int goldAtQuit = 0;
    {
        auto game = Launch();
        ASSERT_NO_FATAL_FAILURE(game->WinLevelOne());
        // The bot took the end screen's rewarded ad; its gold arrives as the ad closes.
        game->Frames(120);
        ASSERT_TRUE(Visible(ObjectOf(game->ui().nextLevelButton)));
        EXPECT_GT(game->data().rewardedAdsWatchCount, 0);
        // Read after the two seconds above, so the advertisement's gold is already included in the
        // figure the next launch must match.
        goldAtQuit = game->data().gold;
        game->data().ammoCount += 1;  // changed after the last save occasion: the quit saves it
    }                                 // the window closes on the win screen
    auto again = Launch();
    EXPECT_EQ(again->data().maxMapLevel, 2);
    EXPECT_EQ(again->data().gold, goldAtQuit);
    // The one extra round shows in the last digit, provided the count was a multiple of ten before
    // it: 340 would become 341 and leave 1. A save that missed the late change would leave 0.
    EXPECT_EQ(again->data().ammoCount % 10, 1);
    const auto& map = again->ui().mapLevelButtons;
    ASSERT_GE(map.size(), 2u);
    EXPECT_TRUE(map[1]->interactable) << "level 2 is open";
}

TEST_F(GameE2E, EveryLevelPlayedInARowReachesTheTotalsInTheSave) {
    auto game = Launch();
    game->SkipIntro();
    int kills = 0;
    int gold = 0;
    int ammo = 0;
    int fugitives = 0;
    for (int round = 0; round < 3; ++round) {
        game->ContinueIntoPlay();
        // Read afresh each round, because a lost level is replayed and the number then stays the
        // same.
        const int level = game->scene.gameManager->currentLevelId;
        const std::vector<BotLevelResult> played = game->BotPlays(level);
        ASSERT_EQ(played.size(), 1u) << "round " << round;
        kills += played[0].kills;
        gold += played[0].goldEarned;
        ammo += played[0].ammoSpent;
        fugitives += played[0].fugitives;
        game->Frames(120);  // the end screen's ad, if the bot took one
        // Straight on, as a player does: the next level when won, the same one again when lost.
        game->Click(played[0].result == "won" ? game->ui().nextLevelButton
                                              : game->ui().replayButton);
    }
    ASSERT_GT(kills, 0);
    // Read while the game is still running, so the totals must have reached the file during play
    // and not through the save at the quit.
    const GameData saved = SavedRecord(folder);
    EXPECT_EQ(saved.totalKills, kills);
    EXPECT_EQ(saved.totalGoldEarned, gold);
    // The record keeps spent ammunition as a negative sum while the bot reports it as positive:
    // 120 rounds spent are saved as -120.
    EXPECT_EQ(saved.totalAmmoSpent, -ammo);
    EXPECT_EQ(saved.totalFugitives, fugitives);
}

TEST_F(GameE2E, WinningTheLastLevelShowsTheEndingThenSaysTheCampaignIsDone) {
    auto game = Launch();
    game->FirstLaunchToMenu();
    // A player who reached the last level with a gun that fells anything at one shot.
    game->data().maxMapLevel = 20;
    game->data().ammoDamage = 100000;
    game->data().ammoCount = 100000;
    game->data().rocketCount = 0;
    // The record was changed directly, so the map buttons have to be brought up to date before
    // level 20, at index 19, can be clicked.
    game->scene.ui->MapLevelCheck();
    game->Click(game->ui().mapLevelButtons[19]);
    ASSERT_TRUE(game->InPlay());
    game->ContinueIntoPlay();
    const std::vector<BotLevelResult> played = game->BotPlays(20);
    ASSERT_EQ(played.size(), 1u);
    ASSERT_EQ(played[0].result, "won");
    game->Frames(120);
    // Winning level 20 moves the mark one past the last level. A value of 21 is how the record
    // shows that the campaign is finished.
    EXPECT_EQ(game->data().maxMapLevel, 21);

    // Past the last level the end screen's way on leads to the ending, not to level 20 again.
    game->Click(game->ui().nextLevelButton);
    EXPECT_FALSE(game->InPlay());
    EXPECT_FALSE(game->scene.gameManager->isLevelStarted);
    PanelManager& panels = *game->scene.panels;
    ASSERT_TRUE(Visible(panels.introPanel.get()));
    const auto& ending = catalogues.endingStoryList.stories;
    ASSERT_FALSE(ending.empty());
    std::vector<std::string> seen;
    for (int i = 0; i < 50 && Visible(panels.introPanel.get()); ++i) {
        // The text is noted before the click that moves on, so entry i belongs to slide i. The
        // ending is shown on the same panel as the intro.
        seen.push_back(panels.storyText->text);
        game->Click(game->scene.menu.nextSlide, 10);
    }
    ASSERT_EQ(seen.size(), ending.size());
    for (size_t i = 0; i < ending.size(); ++i) {
        EXPECT_EQ(seen[i], ending[i].storyText) << "slide " << i;
    }
    game->Frames(60);
    ASSERT_TRUE(Visible(panels.campaignDonePanel.get()));
    EXPECT_FALSE(game->scene.gameManager->isLevelStarted);
    game->Click(game->scene.menu.campaignDoneClose);
    EXPECT_FALSE(Visible(panels.campaignDonePanel.get()));
    for (const Ref<Button>& level : game->ui().mapLevelButtons) {
        EXPECT_TRUE(level->interactable) << level->gameObject().name;
    }
    EXPECT_EQ(SavedRecord(folder).maxMapLevel, 21);
}

TEST_F(GameE2E, WithoutACloudTheGameSaysWhyOnceAndNeverClaimsAnUpload) {
    auto game = Launch();
    // This shared handle keeps the captured lines alive after the game is destroyed, so those
    // logged during shutdown can be examined too.
    const std::shared_ptr<CaptureSink> log = game->log;
    game->Frames(30);
    game->scene.saveManager->SyncGameData();
    game.reset();  // the quit uploads, when there is somewhere to upload to
    // The launch, the explicit sync and the quit each give the game a chance to repeat itself, yet
    // the explanation must appear exactly once.
    size_t explained = 0;
    for (const auto& line : log->lines) {
        if (line.text.starts_with("Firebase dependencies failed: ")) {
            EXPECT_EQ(line.level, LogLevel::Error);
            ++explained;
        }
        EXPECT_FALSE(line.text.starts_with("Signed in as user: ")) << line.text;
        EXPECT_NE(line.text, "Save uploaded to cloud.");
    }
    EXPECT_EQ(explained, 1u);
}

TEST_F(GameE2E, GoingOnFromAWonLevelLeavesOnlyTheNextLevelsFieldStanding) {
    auto game = Launch();
    ASSERT_NO_FATAL_FAILURE(game->WinLevelOne());

    game->Click(game->ui().nextLevelButton);
    ASSERT_EQ(game->scene.gameManager->currentLevelId, 2);
    // A stale escape volume would swallow walkers of the new level wherever it lay.
    const auto finishes = game->world.FindGameObjectsWithTag("Finish");
    // Exactly one means both that the field of level 1 was removed and that the field of level 2
    // was created.
    ASSERT_EQ(finishes.size(), 1u);
    // An instance carries its prefab's name with "(Clone)" added, so the parent's name tells which
    // level the remaining volume belongs to.
    EXPECT_EQ(finishes[0]->parent()->name,
              catalogues.levelDataList.FindLevel(2)->levelPrefab + "(Clone)");
}

TEST_F(GameE2E, DefeatShowsTheLostScreenAndReplayStartsTheLevelAfresh) {
    auto game = Launch();
    game->SkipIntro();
    game->ContinueIntoPlay();
    ASSERT_TRUE(game->LoseByStandingStill());
    EXPECT_FALSE(Visible(ObjectOf(game->ui().nextLevelButton)));
    EXPECT_GT(game->scene.gameManager->levelFugitives, 0);
    EXPECT_EQ(game->data().maxMapLevel, 1);

    game->Click(game->ui().replayButton);
    EXPECT_TRUE(game->scene.gameManager->isLevelStarted);
    EXPECT_EQ(game->scene.gameManager->currentLevelId, 1);
    EXPECT_EQ(game->scene.gameManager->levelFugitives, 0);
    // A replay goes back to the level's opening story and is held there, just like a first start,
    // so continue must be pressed again.
    EXPECT_TRUE(game->ui().paused);
    EXPECT_TRUE(Clickable(game->ui().continueButton.get()));
}

TEST_F(GameE2E, OutOfAmmunitionLeadsToTheShopWhereBuyingAmmoLetsThePlayerContinue) {
    auto game = Launch();
    game->SkipIntro();
    game->ContinueIntoPlay();
    // Nearly empty, with the gold for a box.
    game->data().ammoCount = 40;
    game->data().gold = 5000;
    // The fire control is held down, as a finger holds it.
    ASSERT_TRUE(game->ui().fireGunButton->PointerDown());
    // The button is never released, so firing goes on until the 40 rounds are gone. Thirty seconds
    // is the limit for that to happen.
    ASSERT_TRUE(game->Until([&] { return game->ui().isOutOfAmmo; }, 30.0f));
    game->Frames(30);
    ASSERT_TRUE(game->ui().paused);
    Button* shop = game->ui().shopButton.get();
    ASSERT_TRUE(Clickable(shop));
    const GameObject* label = shop->gameObject().FindChild("Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<Text>()->text, "Get Ammo");

    game->Click(shop);
    EXPECT_FALSE(game->InPlay());
    EXPECT_EQ(game->scene.panels->currentPanelName, "Shop");
    Button* ammo = nullptr;
    // The shop buttons run parallel to the catalogue's items, so index i names the same article in
    // both. If there is no "Ammo" entry the pointer stays null and the Click below reports it.
    for (size_t i = 0; i < game->scene.menu.shopItems.size() && !ammo; ++i) {
        if (game->scene.catalogues->shopList.items[i].itemName == "Ammo") {
            ammo = game->scene.menu.shopItems[i];
        }
    }
    // Both amounts are taken just before the purchase, so the comparisons below measure this one
    // click.
    const int before = game->data().ammoCount;
    const int goldBefore = game->data().gold;
    game->Click(ammo);
    EXPECT_GT(game->data().ammoCount, before);
    EXPECT_LT(game->data().gold, goldBefore);

    game->Click(game->scene.menu.returnToGame);
    ASSERT_TRUE(game->InPlay());
    EXPECT_TRUE(game->scene.gameManager->isLevelStarted);
    game->Click(game->ui().continueButton);
    EXPECT_FALSE(game->ui().paused);
    // Clearing the paused flag is not enough: the world's time must also be running again, or
    // nothing in the level would move.
    EXPECT_GT(game->world.time.timeScale, 0.0f);
}

TEST_F(GameE2E, TheSaveWrittenAtLevelEndIsReadBackByANewWorld) {
    int fugitives = 0;
    {
        auto game = Launch();
        game->SkipIntro();
        game->ContinueIntoPlay();
        ASSERT_TRUE(game->LoseByStandingStill());
        // Noted before leaving, because the comparison after the relaunch needs the figure once
        // this game is gone.
        fugitives = game->scene.gameManager->levelFugitives;
        game->Click(game->ui().quitButton);
        ASSERT_FALSE(game->InPlay());
        // The folder was empty at the start and this was its first finished level, so the running
        // total equals this level's count.
        EXPECT_EQ(game->data().totalFugitives, fugitives);
    }
    ASSERT_TRUE(std::filesystem::exists(folder / "savefile.json"));
    auto again = Launch();
    EXPECT_GT(fugitives, 0);
    EXPECT_EQ(again->data().totalFugitives, fugitives);
    // Not a first launch any more: no intro.
    EXPECT_FALSE(Visible(again->scene.panels->introPanel.get()));
}

TEST_F(GameE2E, ResetFromTheTestPanelStartsTheRecordOverAndSavesIt) {
    {
        auto game = LaunchDev();
        game->FirstLaunchToMenu();
        game->Click(game->scene.menu.test);
        game->Click(game->scene.menu.maxUpgrade);
        game->Click(game->scene.menu.maxAmmo);
        // A default-constructed record serves as the baseline, so the test does not depend on the
        // actual starting numbers.
        EXPECT_GT(game->data().ammoDamage, GameData{}.ammoDamage);
        game->Click(game->scene.menu.save);
        // The reset asks first: no keeps everything, yes starts over.
        game->Click(game->scene.menu.reset);
        game->Click(game->scene.confirm->noButton);
        EXPECT_GT(game->data().ammoDamage, GameData{}.ammoDamage);
        game->Click(game->scene.menu.reset);
        game->Click(game->scene.confirm->yesButton);
        EXPECT_EQ(game->data().ammoDamage, GameData{}.ammoDamage);
        EXPECT_EQ(game->data().ammoCount, GameData{}.ammoCount);
        EXPECT_EQ(game->data().maxMapLevel, 1);
    }
    // The upgraded record had been saved before the reset, so finding the defaults here shows that
    // it was replaced on disk and not just in memory.
    auto again = Launch();
    EXPECT_EQ(again->data().ammoDamage, GameData{}.ammoDamage);
    EXPECT_EQ(again->data().ammoCount, GameData{}.ammoCount);
}

TEST_F(GameE2E, ADailyGiftClaimedBeforeMidnightIsOfferedAgainAfterIt) {
    auto game = Launch();
    game->FirstLaunchToMenu();
    // The gifts are in the shop.
    game->Click(game->scene.menu.shop);
    // Index 0 is the ammunition gift, as the growing ammunition count below confirms.
    Button* ammoGift = game->scene.menu.dailyGiftButtons[0];
    ASSERT_TRUE(Clickable(ammoGift));
    const int before = game->data().ammoCount;
    game->Click(ammoGift);
    const int afterFirst = game->data().ammoCount;
    EXPECT_GT(afterFirst, before);
    EXPECT_FALSE(Clickable(ammoGift));

    // Twenty minutes later it is the next day; a level's end brings the gifts up to date.
    game->clock->AdvanceSeconds(20 * 60);
    // Twenty minutes from 23:50 gives 00:10 on the following day. Starting level 1 and leaving it
    // again is enough to count as a level's end; it need not be won.
    game->Click(game->ui().mapLevelButtons[0]);
    ASSERT_TRUE(game->InPlay());
    game->QuitToMenu();
    game->Click(game->scene.menu.shop);
    ASSERT_TRUE(Clickable(ammoGift));
    game->Click(ammoGift);
    EXPECT_GT(game->data().ammoCount, afterFirst);
}

TEST_F(GameE2E, TheTestPanelIsOnlyThereForDevelopers) {
    auto player = Launch();
    player->FirstLaunchToMenu();
    EXPECT_FALSE(Clickable(player->scene.menu.test));
    // The first game must be gone before the second opens the same folder.
    player.reset();
    auto developer = LaunchDev();
    // The first launch already left a record here, so this one needs no intro skipped and reaches
    // the menu within a few frames.
    developer->Frames(5);
    EXPECT_TRUE(Clickable(developer->scene.menu.test));
}

TEST_F(GameE2E, TheTestPanelPlaysTestLevel87) {
    auto game = LaunchDev();
    game->FirstLaunchToMenu();
    game->Click(game->scene.menu.test);
    game->Click(game->scene.menu.playTestLevel);
    ASSERT_TRUE(game->InPlay());
    EXPECT_TRUE(game->scene.gameManager->isLevelStarted);
    EXPECT_EQ(game->scene.gameManager->currentLevelId, GameManager::TestLevelId);
    game->ContinueIntoPlay();
    // Ten seconds of frames against a threshold of five leaves slack for time that does not count
    // as play, while a stuck level would still fail.
    game->Frames(600);
    EXPECT_FALSE(game->ui().paused);
    EXPECT_GT(game->scene.gameManager->levelTimeSeconds(), 5.0f);
}

TEST_F(GameE2E, TheStorePricesShowOnTheGoldPacks) {
    auto game = Launch();
    game->Frames(5);
    int packs = 0;
    for (size_t i = 0; i < game->scene.menu.shopItems.size(); ++i) {
        const int id = game->scene.catalogues->shopList.items[i].itemId;
        // Items with ids 1 to 5 are taken as the gold packs; the others are skipped, since the
        // test makes no demand on their price label.
        if (id < 1 || id > 5) {
            continue;
        }
        ++packs;
        const GameObject* price = game->scene.menu.shopItems[i]->gameObject().FindChild("Price");
        ASSERT_NE(price, nullptr) << "pack " << id;
        EXPECT_FALSE(price->GetComponent<Text>()->text.empty()) << "pack " << id;
    }
    // Without this the test would pass when the loop finds no pack at all.
    EXPECT_GT(packs, 0);
}

TEST_F(GameE2E, TheMapMarksWonAndLockedLevelsAndBringsTheNextOneIntoView) {
    auto game = Launch();
    game->FirstLaunchToMenu();
    const MenuGuide& guide = *game->scene.menuGuide;
    ASSERT_EQ(guide.scrolledToLevel, 1);
    // Three levels won: the fourth is next.
    game->data().maxMapLevel = 4;
    // Setting the record alone updates nothing on screen; raising the event makes the map read the
    // new value.
    GameEventManager::Of(game->world).OnLevelMapUpdate.Raise();
    game->Frames(2);
    ASSERT_EQ(guide.mapMarks.size(), game->ui().mapLevelButtons.size());
    for (size_t i = 0; i < guide.mapMarks.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const MenuGuide::MapButtonMarks& marks = guide.mapMarks[i];
        // With maxMapLevel at 4, indices 0 to 2 are the won levels 1 to 3, index 3 is level 4 and
        // comes next, and everything from index 4 on is locked.
        EXPECT_EQ(Visible(ObjectOf(marks.won)), i < 3);
        EXPECT_EQ(Visible(ObjectOf(marks.next)), i == 3);
        EXPECT_EQ(Visible(ObjectOf(marks.locked)), i > 3);
    }
    EXPECT_EQ(guide.scrolledToLevel, 4);
    // The next level's button lies inside the map's view, whole.
    const ScrollRect& scroll = *game->ui().mapScrollRect;
    // A scroll area without a viewport of its own is measured by its own rectangle.
    const RectTransform& view =
        scroll.viewport ? *scroll.viewport : *scroll.GetComponent<RectTransform>();
    const RectTransform& item = *game->ui().mapLevelButtons[3]->GetComponent<RectTransform>();
    const Rect v = view.rect();
    const Rect r = item.rect();
    // Each rectangle is given in its own local coordinates, so the edges are converted to canvas
    // coordinates before they are compared.
    const float viewTop = view.ToCanvas({v.x, v.y + v.height}).y;
    const float viewBottom = view.ToCanvas({v.x, v.y}).y;
    // Half a unit of tolerance on each edge absorbs rounding in the scroll position.
    EXPECT_LE(item.ToCanvas({r.x, r.y + r.height}).y, viewTop + 0.5f);
    EXPECT_GE(item.ToCanvas({r.x, r.y}).y, viewBottom - 0.5f);
    EXPECT_LT(scroll.verticalNormalizedPosition(), 1.0f);
}

TEST_F(GameE2E, EachUpgradeShowsTheValueItsNextLevelBuysAndItsPrice) {
    auto game = Launch();
    game->FirstLaunchToMenu();
    game->Click(game->scene.menu.upgrades);
    const MenuGuide& guide = *game->scene.menuGuide;
    // Short of gold: every track says how much is missing and cannot be bought.
    for (const MenuGuide::UpgradeMarks& marks : guide.upgradeMarks) {
        const auto& tracks = game->data().upgrades;
        const auto track = std::find_if(tracks.begin(), tracks.end(),
                                        [&](const UpgradeData& t) { return t.name == marks.name; });
        ASSERT_NE(track, tracks.end());
        // The text gives the difference and not the price: with 200 gold and a cost of 500 it
        // would read "Need 300 more gold".
        EXPECT_EQ(
            marks.shortfall->text,
            "Need " + std::to_string(track->nextUpgradeCost - game->data().gold) + " more gold");
    }
    for (Button* b : game->scene.menu.upgrades8) {
        EXPECT_FALSE(Clickable(b));
    }
    // One level of every track bought: each preview reads the next step of the upgrade rows.
    game->data().gold = 1000000;
    // Gold was set directly in the record, so the event is needed to make the upgrade buttons
    // clickable before the loop presses them.
    GameEventManager::Of(game->world).OnUpgradeScreenActivate.Raise();
    for (Button* b : game->scene.menu.upgrades8) {
        // A single frame is enough, as a purchase stays on the same screen and there is no fade to
        // wait for.
        game->Click(b, 1);
    }
    for (const UpgradeData& track : game->data().upgrades) {
        SCOPED_TRACE(track.name);
        // The purchase has already moved the track on, so nextUpgradeLevel now names the step
        // after the one just bought, and the preview must show that step.
        const UpgradeLevel* next =
            catalogues.upgradeList.FindStep(track.type, track.nextUpgradeLevel);
        ASSERT_NE(next, nullptr);
        const auto marks =
            std::find_if(guide.upgradeMarks.begin(), guide.upgradeMarks.end(),
                         [&](const MenuGuide::UpgradeMarks& m) { return m.name == track.name; });
        ASSERT_NE(marks, guide.upgradeMarks.end());
        // The preview reads current value, arrow, next value, unit. A track now at 10 whose next
        // step is 15 would show "10 → 15" followed by its unit.
        EXPECT_EQ(marks->preview->text, std::to_string(track.currentValue) + " \u2192 " +
                                            std::to_string(next->value) + " " +
                                            UpgradeUnit(track.type));
        EXPECT_EQ(track.nextUpgradeCost, next->cost);
        EXPECT_TRUE(Visible(ObjectOf(marks->coin)));
        EXPECT_FALSE(Visible(ObjectOf(marks->shortfall)));
    }
}

TEST_F(GameE2E, TheStakesBarsFillWithEscapesAgainstTheLevelsLimits) {
    auto game = Launch();
    game->SkipIntro();
    game->ContinueIntoPlay();
    const LevelData& level = game->scene.play.director->currentLevelData;
    // A limit above 1 keeps the halved count below from becoming zero, which would leave an empty
    // bar that proves nothing.
    ASSERT_GT(level.maxFugitives, 1);
    ASSERT_GT(level.maxTotalDamage, 1);
    GameManager& gm = *game->scene.gameManager;
    // Integer division rounds down, and the expectation below repeats it: a limit of 7 gives 3
    // escapes and a bar at 3/7, not one half.
    gm.levelFugitives = level.maxFugitives / 2;
    gm.levelDamage = level.maxTotalDamage;
    game->Frames(1);
    const PlayFeedback& feedback = *game->scene.feedback;
    EXPECT_FLOAT_EQ(feedback.stakes.fugitives, static_cast<float>(level.maxFugitives / 2) /
                                                   static_cast<float>(level.maxFugitives));
    EXPECT_FLOAT_EQ(feedback.stakes.damage, 1.0f);
    EXPECT_FLOAT_EQ(feedback.fugitiveBar->fillAmount(), feedback.stakes.fugitives);
    EXPECT_FLOAT_EQ(feedback.damageBar->fillAmount(), 1.0f);
}

TEST_F(GameE2E, TheControlsCardGreetsTheFirstLevelOnceAndReturnsFromTheSettings) {
    {
        auto game = Launch();
        game->SkipIntro();
        ControlsCard& card = *game->scene.controlsCard;
        ASSERT_TRUE(card.IsShown());
        game->Click(card.dismiss);
        EXPECT_FALSE(card.IsShown());
        game->QuitToMenu();
    }
    auto game = Launch();
    game->Click(game->scene.menu.play);
    // This launch reaches level 1 again through the play button, so the card staying hidden shows
    // that its first showing was remembered across launches.
    EXPECT_FALSE(game->scene.controlsCard->IsShown());
    game->QuitToMenu();
    game->Click(game->scene.menu.settings);
    game->Click(game->world.Find("Controls Button")->GetComponent<Button>());
    game->Click(game->scene.controlsPage->showCard);
    EXPECT_TRUE(game->scene.controlsCard->IsShown());
}

TEST_F(GameE2E, TheControlSettingsAreKeptInThePreferences) {
    {
        auto game = Launch();
        game->FirstLaunchToMenu();
        // A frontend with a keyboard.
        ControlSettings::Of(game->world).keyboard = true;
        game->Click(game->scene.menu.settings);
        ControlsPage& page = *game->scene.controlsPage;
        game->Click(game->world.Find("Controls Button")->GetComponent<Button>());
        page.mouseSpeed->SetValue(2.5f);
        page.invertAim->Click();
        page.fullScreen->Click();
        game->Click(page.uiSmaller);
        // Clicking a key button binds nothing yet; it puts the settings into the capturing state
        // checked below.
        game->Click(page.keyButtons[0]);
        // The frontend hands the next key pressed to the control waiting for one.
        ControlSettings& controls = ControlSettings::Of(game->world);
        ASSERT_TRUE(controls.capturing);
        // The test plays the frontend's part here: it binds the key to the waiting action and must
        // then end the capture itself.
        controls.Bind(controls.captureAction, 'q');
        controls.capturing = false;
        game->Frames(1);
    }
    auto game = Launch();
    // These settings belong to a new world, so the values checked here can only have come from
    // what the first launch stored.
    const ControlSettings& controls = ControlSettings::Of(game->world);
    EXPECT_FLOAT_EQ(controls.mouseAimScale, 2.5f);
    // One press of the smaller button ends at 0.9. The tolerance is there because a stepped float
    // need not equal the literal exactly.
    EXPECT_NEAR(controls.uiScale, 0.9f, 1e-4f);
    EXPECT_TRUE(game->world.screen.fullScreen);
    // The first key button belongs to the rocket action, so that is where the captured key must
    // turn up.
    EXPECT_EQ(controls.Key(ControlSettings::Action::Rocket), 'q');
    EXPECT_EQ(game->world.prefs.GetInt(PreferenceKeys::InvertAim), 1);
}

TEST_F(GameE2E, EveryKillOfAPlayedLevelFlashesAndEveryGoldItPaysRises) {
    auto game = Launch();
    game->SkipIntro();
    // ContinueIntoPlay is not called here, so the bot begins at the level's opening story and has
    // to get past it by itself.
    const std::vector<BotLevelResult> results = game->BotPlays(1);
    ASSERT_EQ(results.size(), 1u);
    const PlayFeedback& feedback = *game->scene.feedback;
    EXPECT_EQ(feedback.kills, results.front().kills);
    EXPECT_GE(feedback.hits, feedback.kills);
    int risen = 0;
    for (const int amount : feedback.goldShown) {
        EXPECT_GT(amount, 0);
        risen += amount;
    }
    // The last kill ends the level at once: its gold is told by the end screen instead.
    EXPECT_LE(risen, results.front().goldEarned);
    // One kill may be missing from the rising amounts: with 12 kills, at least 11 must have been
    // shown.
    EXPECT_GE(static_cast<int>(feedback.goldShown.size()), results.front().kills - 1);
}

}  // namespace
}  // namespace dg
