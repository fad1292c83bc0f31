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
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/services/FakeClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"
#include "ui/menus/ConfirmationDialog.h"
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
    explicit Game(const std::filesystem::path& folder, const Catalogues& catalogues,
                  const SceneOptions& options = {})
        : world(WorldConfig{folder, 7}) {
        clock = FakeClock::InstallIn(world, DateTime::FromParts(2024, 3, 9, 23, 50, 0));
        scene = BuildGameScene(world, catalogues, options);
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
    std::shared_ptr<FakeClock> clock;
    GameScene scene;
};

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
    // A developer's run, with the test panel.
    std::unique_ptr<Game> LaunchDev() {
        SceneOptions options;
        options.devTools = true;
        return std::make_unique<Game>(folder, catalogues, options);
    }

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

TEST_F(GameE2E, GoingOnFromAWonLevelLeavesOnlyTheNextLevelsFieldStanding) {
    auto game = Launch();
    game->SkipIntro();
    game->ContinueIntoPlay();
    const std::vector<BotLevelResult> played = game->BotPlays(1);
    ASSERT_EQ(played.size(), 1u);
    ASSERT_EQ(played[0].result, "won");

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
        auto game = LaunchDev();
        game->FirstLaunchToMenu();
        game->Click(game->scene.menu.test);
        game->Click(game->scene.menu.maxUpgrade);
        game->Click(game->scene.menu.maxAmmo);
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

TEST_F(GameE2E, TheTestPanelIsOnlyThereForDevelopers) {
    auto player = Launch();
    player->FirstLaunchToMenu();
    EXPECT_FALSE(Clickable(player->scene.menu.test));
    player.reset();
    auto developer = LaunchDev();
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
