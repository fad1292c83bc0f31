// The whole game from the shipped data, driven through its controls as a player would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/CatalogueLoader.h"
#include "content/scene/Bot.h"
#include "content/scene/GameScene.h"
#include "core/GameManager.h"
#include "persistence/GameDataJson.h"
#include "persistence/SaveManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/files/Files.h"
#include "platform/services/FakeClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"
#include "ui/menus/PanelManager.h"

namespace dg {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::filesystem::path ContentDir() {
    const char* env = std::getenv("DINOGUARD_DATA");
    return env && *env ? std::filesystem::path(env) : std::filesystem::path("data");
}

bool Visible(const GameObject* object) {
    return object && object->activeInHierarchy();
}

template <class T>
GameObject* ObjectOf(const Ref<T>& ref) {
    T* t = ref.get();
    return t ? &t->gameObject() : nullptr;
}

bool Clickable(Button* button) {
    return button && button->interactable && Visible(&button->gameObject());
}

// One running game: a world on its own data folder with a clock the test sets.
struct Game {
    explicit Game(const std::filesystem::path& folder, const Catalogues& catalogues)
        : world(WorldConfig{folder, 7}) {
        clock = FakeClock::InstallIn(world, DateTime::FromParts(2024, 3, 9, 23, 50, 0));
        scene = BuildGameScene(world, catalogues);
        world.Step(kFrame);
    }
    ~Game() { world.Shutdown(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Step(kFrame);
        }
    }
    // Steps until the condition holds; false after `seconds` of frames without it.
    bool Until(const std::function<bool()>& done, float seconds) {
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
        ASSERT_TRUE(Clickable(button)) << (button ? button->gameObject().name : "no button");
        button->Click();
        Frames(frames);
    }
    void Click(const Ref<Button>& button, int frames = 60) { Click(button.get(), frames); }

    // The bot plays the level in play to its end: one try, no shopping. Empty when it did not
    // get there.
    std::vector<BotLevelResult> BotPlays(int level) {
        BotOptions options;
        options.firstLevel = level;
        options.lastLevel = level;
        options.attemptsPerLevel = 1;
        options.shopBetweenLevels = false;
        Bot bot(world, scene, options);
        for (int i = 0; i < 60 * 300 && !bot.finished(); ++i) {
            bot.BeforeFrame();
            world.Step(kFrame);
        }
        return bot.finished() ? bot.results() : std::vector<BotLevelResult>{};
    }
    bool InPlay() const { return Visible(scene.panels->gameCanvas.get()); }
    GameData& data() { return scene.gameManager->gameData; }
    UIManager& ui() { return *scene.ui; }

    // Through the intro slides of a first launch, whose end starts level 1.
    void SkipIntro() {
        for (int i = 0; i < 50 && Visible(scene.panels->introPanel.get()); ++i) {
            Click(scene.menu.nextSlide, 10);
        }
        Frames(60);
    }
    // A first launch through the intro into level 1, which the bot wins.
    void WinLevelOne() {
        SkipIntro();
        ContinueIntoPlay();
        const std::vector<BotLevelResult> played = BotPlays(1);
        ASSERT_EQ(played.size(), 1u);
        ASSERT_EQ(played[0].result, "won");
    }
    // Out of the level in play, back to the main menu once its fades have played.
    void QuitToMenu() {
        scene.panels->QuitFromGameToMainMenu();
        Frames(60);
    }
    // A first launch taken straight to the main menu: the intro, then out of level 1.
    void FirstLaunchToMenu() {
        SkipIntro();
        Click(ui().continueButton);
        QuitToMenu();
    }
    // From the level-start story into play, through the tutorial if it shows.
    void ContinueIntoPlay() {
        Click(ui().continueButton);
        if (Clickable(ui().tutorialScreenButton.get())) {
            Click(ui().tutorialScreenButton);
        }
        if (Clickable(ui().turretAdButton.get()) && Clickable(ui().continueButton.get())) {
            Click(ui().continueButton);
        }
    }
    // Nobody shoots: the dinosaurs walk through and the level is lost.
    bool LoseByStandingStill() {
        return Until([this] { return Visible(ObjectOf(ui().replayButton)); }, 300.0f);
    }

    World world;
    std::shared_ptr<CaptureSink> log = world.log.Capture();
    std::shared_ptr<FakeClock> clock;
    GameScene scene;
};

// The record in the save file, read as the game reads it.
GameData SavedRecord(const std::filesystem::path& folder) {
    const std::optional<std::string> bytes = files::ReadFile(folder / "savefile.json");
    if (!bytes) {
        ADD_FAILURE() << "no save file in " << folder;
        return GameData();
    }
    std::string why;
    std::optional<GameData> record = gamedata_json::Read(
        SaveManager::EncryptDecrypt(*bytes, SaveManager::SaveKey()), nullptr, &why);
    if (!record) {
        ADD_FAILURE() << "the save file does not read back: " << why;
        return GameData();
    }
    return std::move(*record);
}

class GameE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        catalogues = LoadCatalogues(ContentDir());
        folder = std::filesystem::temp_directory_path() /
                 ("dinoguard-e2e-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::unique_ptr<Game> Launch() { return std::make_unique<Game>(folder, catalogues); }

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
        goldAtQuit = game->data().gold;
        game->data().ammoCount += 1;  // changed after the last save occasion: the quit saves it
    }                                 // the window closes on the win screen
    auto again = Launch();
    EXPECT_EQ(again->data().maxMapLevel, 2);
    EXPECT_EQ(again->data().gold, goldAtQuit);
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
    const GameData saved = SavedRecord(folder);
    EXPECT_EQ(saved.totalKills, kills);
    EXPECT_EQ(saved.totalGoldEarned, gold);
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
    game->scene.ui->MapLevelCheck();
    game->Click(game->ui().mapLevelButtons[19]);
    ASSERT_TRUE(game->InPlay());
    game->ContinueIntoPlay();
    const std::vector<BotLevelResult> played = game->BotPlays(20);
    ASSERT_EQ(played.size(), 1u);
    ASSERT_EQ(played[0].result, "won");
    game->Frames(120);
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
    const std::shared_ptr<CaptureSink> log = game->log;
    game->Frames(30);
    game->scene.saveManager->SyncGameData();
    game.reset();  // the quit uploads, when there is somewhere to upload to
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
    ASSERT_EQ(finishes.size(), 1u);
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
    game->Click(game->ui().fireGunButton, 1);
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
    for (size_t i = 0; i < game->scene.menu.shopItems.size() && !ammo; ++i) {
        if (game->scene.catalogues->shopList.items[i].itemName == "Ammo") {
            ammo = game->scene.menu.shopItems[i];
        }
    }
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
    EXPECT_GT(game->world.time.timeScale, 0.0f);
}

TEST_F(GameE2E, TheSaveWrittenAtLevelEndIsReadBackByANewWorld) {
    int fugitives = 0;
    {
        auto game = Launch();
        game->SkipIntro();
        game->ContinueIntoPlay();
        ASSERT_TRUE(game->LoseByStandingStill());
        fugitives = game->scene.gameManager->levelFugitives;
        game->Click(game->ui().quitButton);
        ASSERT_FALSE(game->InPlay());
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
        auto game = Launch();
        game->FirstLaunchToMenu();
        game->Click(game->scene.menu.test);
        game->Click(game->scene.menu.maxUpgrade);
        game->Click(game->scene.menu.maxAmmo);
        EXPECT_GT(game->data().ammoDamage, GameData{}.ammoDamage);
        game->Click(game->scene.menu.save);
        game->Click(game->scene.menu.reset);
        EXPECT_EQ(game->data().ammoDamage, GameData{}.ammoDamage);
        EXPECT_EQ(game->data().ammoCount, GameData{}.ammoCount);
        EXPECT_EQ(game->data().maxMapLevel, 1);
    }
    auto again = Launch();
    EXPECT_EQ(again->data().ammoDamage, GameData{}.ammoDamage);
    EXPECT_EQ(again->data().ammoCount, GameData{}.ammoCount);
}

TEST_F(GameE2E, ADailyGiftClaimedBeforeMidnightIsOfferedAgainAfterIt) {
    auto game = Launch();
    game->FirstLaunchToMenu();
    // The gifts are in the shop.
    game->Click(game->scene.menu.shop);
    Button* ammoGift = game->scene.menu.dailyGiftButtons[0];
    ASSERT_TRUE(Clickable(ammoGift));
    const int before = game->data().ammoCount;
    game->Click(ammoGift);
    const int afterFirst = game->data().ammoCount;
    EXPECT_GT(afterFirst, before);
    EXPECT_FALSE(Clickable(ammoGift));

    // Twenty minutes later it is the next day; a level's end brings the gifts up to date.
    game->clock->AdvanceSeconds(20 * 60);
    game->Click(game->ui().mapLevelButtons[0]);
    ASSERT_TRUE(game->InPlay());
    game->QuitToMenu();
    game->Click(game->scene.menu.shop);
    ASSERT_TRUE(Clickable(ammoGift));
    game->Click(ammoGift);
    EXPECT_GT(game->data().ammoCount, afterFirst);
}

TEST_F(GameE2E, TheTestPanelPlaysTestLevel87) {
    auto game = Launch();
    game->FirstLaunchToMenu();
    game->Click(game->scene.menu.test);
    game->Click(game->scene.menu.playTestLevel);
    ASSERT_TRUE(game->InPlay());
    EXPECT_TRUE(game->scene.gameManager->isLevelStarted);
    EXPECT_EQ(game->scene.gameManager->currentLevelId, GameManager::TestLevelId);
    game->ContinueIntoPlay();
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
        if (id < 1 || id > 5) {
            continue;
        }
        ++packs;
        const GameObject* price = game->scene.menu.shopItems[i]->gameObject().FindChild("Price");
        ASSERT_NE(price, nullptr) << "pack " << id;
        EXPECT_FALSE(price->GetComponent<Text>()->text.empty()) << "pack " << id;
    }
    EXPECT_GT(packs, 0);
}

}  // namespace
}  // namespace dg
