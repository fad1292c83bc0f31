/*
 * Exercises the interface manager through hub events, button clicks and direct calls, and reads
 * the outcome from widgets, time scale, cursor, preferences and log. Starting a level opens a
 * paused story screen; continuing may lead through a tutorial or a turret offer before play
 * resumes, so many tests set the stored first-play mark or continue twice. Two clocks matter:
 * overlay fades run on real time, messages on game time. Counts are changed by the game manager
 * first and then shown by the interface, and the last test builds a bare manager by hand to watch
 * activation and the first frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "persistence/PreferenceKeys.h"
#include "platform/ui/RectTransform.h"
#include "ui/HudScene.h"

namespace dg {
namespace {

using testing::HudScene;
using ButtonField = Ref<Button> UIManager::*;

// Pointers to members let a table name a button before any scene exists; s.ui->*field finds it in
// the scene at hand. A button left out of this list would go unchecked in the tests that loop over
// it.
const ButtonField kOverlayButtons[] = {
    &UIManager::nextLevelButton, &UIManager::continueButton,       &UIManager::quitButton,
    &UIManager::replayButton,    &UIManager::shopButton,           &UIManager::adButton,
    &UIManager::turretAdButton,  &UIManager::tutorialScreenButton,
};

std::set<int> Ids(int from, int to) {
    std::set<int> ids;
    for (int id = from; id <= to; ++id) {
        ids.insert(id);
    }
    return ids;
}

bool Contains(const std::vector<ButtonField>& list, ButtonField field) {
    return std::find(list.begin(), list.end(), field) != list.end();
}

TEST(UIManagerScreens, EachScreenTypeAppliesItsRowOnOpening) {
    // What one screen type is expected to do. A button in neither list must keep the state it had,
    // which is how a row says that the screen leaves it alone.
    struct Row {
        const char* screenType;
        bool winState;
        const char* header;  // null: the caller's header stays
        std::vector<ButtonField> shown;
        std::vector<ButtonField> hidden;
        const char* shopCaption;  // null: unchanged
        int firstOpening;         // -1: unchanged
        std::set<int> stories;    // drawn over many openings; 3 is the caller's story id
    };
    // EndLevel appears twice because the win flag picks a different set of buttons and stories.
    // The last row shows that names are matched by exact case: pausescreen gets the common pause
    // behaviour but no buttons or header, and story 1 instead of the caller's 3.
    const Row rows[] = {
        {"pauseScreen",
         false,
         "PAUSED",
         {&UIManager::shopButton, &UIManager::quitButton, &UIManager::continueButton},
         {},
         "Main Menu",
         -1,
         Ids(70, 77)},
        {"OutOfAmmo",
         false,
         "You are out of ammo!",
         {&UIManager::shopButton, &UIManager::quitButton, &UIManager::continueButton},
         {},
         "Get Ammo",
         -1,
         Ids(60, 62)},
        {"EndLevel",
         true,
         nullptr,
         {&UIManager::adButton, &UIManager::nextLevelButton},
         {&UIManager::turretAdButton, &UIManager::quitButton},
         nullptr,
         -1,
         Ids(90, 92)},
        {"EndLevel",
         false,
         nullptr,
         {&UIManager::adButton, &UIManager::quitButton, &UIManager::replayButton},
         {&UIManager::turretAdButton, &UIManager::nextLevelButton},
         nullptr,
         -1,
         Ids(80, 81)},
        {"Tutorial", false, nullptr, {&UIManager::tutorialScreenButton}, {}, nullptr, -1, {3}},
        {"StartLevelStory",
         false,
         nullptr,
         {&UIManager::continueButton, &UIManager::quitButton},
         {&UIManager::replayButton, &UIManager::adButton, &UIManager::turretAdButton},
         nullptr,
         1,
         {3}},
        {"VanguardPawAd",
         false,
         nullptr,
         {&UIManager::turretAdButton, &UIManager::continueButton},
         {&UIManager::shopButton, &UIManager::quitButton},
         nullptr,
         0,
         Ids(50, 51)},
        {"pausescreen", false, nullptr, {}, {}, nullptr, -1, {1}},
    };

    for (const Row& row : rows) {
        const std::string what = std::string(row.screenType) + (row.winState ? " won" : "");
        // Every button starts once shown and once hidden, so "kept" is seen both ways.
        for (const bool before : {true, false}) {
            HudScene s;
            std::set<int> drawn;
            // Stories are drawn at random, so one opening proves little. With eight equally likely
            // ids, as for pauseScreen, the chance that 100 independent draws miss one of them is
            // about 1 in 75,000.
            for (int i = 0; i < 100; ++i) {
                for (const ButtonField field : kOverlayButtons) {
                    (s.ui->*field)->gameObject().SetActive(before);
                }
                s.ui->headerText->text = "HEADER";
                s.ui->shopButton->gameObject().FindChild("Label")->GetComponent<Text>()->text =
                    "CAPTION";
                // Off before each opening, so finding it on afterwards shows that the end screen
                // itself enabled it.
                s.ui->adButton->interactable = false;
                // The flag takes the opposite of before, so over the two passes each row meets it
                // both set and clear.
                s.ui->isFirstOpening = !before;

                s.ui->ToggleScreen(row.screenType, true, true, row.winState, 3);
                drawn.insert(s.StoryShown());

                for (const ButtonField field : kOverlayButtons) {
                    const bool expected = Contains(row.shown, field)    ? true
                                          : Contains(row.hidden, field) ? false
                                                                        : before;
                    ASSERT_EQ(HudScene::Shown(s.ui->*field), expected) << what;
                }
                ASSERT_EQ(s.ui->headerText->text, row.header ? row.header : "HEADER") << what;
                ASSERT_EQ(s.ShopCaption(), row.shopCaption ? row.shopCaption : "CAPTION") << what;
                ASSERT_EQ(s.ui->isFirstOpening,
                          row.firstOpening < 0 ? !before : row.firstOpening == 1)
                    << what;
                // The std::string makes this a comparison of text; two const char pointers would
                // be compared by address.
                ASSERT_EQ(s.ui->adButton->interactable, row.screenType == std::string("EndLevel"))
                    << what;
                ASSERT_TRUE(s.OverlayShown());
                ASSERT_TRUE(s.ui->paused);
                ASSERT_EQ(s.world.time.timeScale, 0.0f);
                ASSERT_FALSE(s.world.screen.cursorLocked);
                ASSERT_TRUE(s.world.screen.cursorVisible);
            }
            // Equality of the sets works both ways: a story from another group fails the row, and
            // so does one that never came up.
            EXPECT_EQ(drawn, row.stories) << what;
        }
    }
}

// The win story praising a level with no escape is drawn only when none escaped.
TEST(UIManagerScreens, AWinWithFugitivesNeverClaimsThatNoneGotThrough) {
    for (const int fugitives : {0, 1}) {
        HudScene s;
        s.gm->levelFugitives = fugitives;
        std::set<int> drawn;
        for (int i = 0; i < 100; ++i) {
            // The screen is opened again without being closed; each call draws a new story, and
            // the fugitive count set above stays in force for all 100.
            s.ui->EndLevel();
            drawn.insert(s.StoryShown());
        }
        // Story 92 is the one that depends on the count, so a single fugitive removes it from the
        // draw.
        const std::set<int> expected =
            fugitives == 0 ? std::set<int>{90, 91, 92} : std::set<int>{90, 91};
        EXPECT_EQ(drawn, expected) << fugitives << " fugitives";
    }
}

TEST(UIManagerScreens, ClosingHidesSixButtonsAfterItsFadeAndKeepsTheStory) {
    HudScene s;
    s.ui->ToggleScreen("StartLevelStory", true, true, false, 2);
    // Everything is switched on by hand, so a button found hidden after closing was hidden by the
    // close.
    for (const ButtonField field : kOverlayButtons) {
        (s.ui->*field)->gameObject().SetActive(true);
    }
    s.Run(0.6f);
    EXPECT_FLOAT_EQ(s.ui->pauseScreen->alpha, 1.0f);  // the fade ran on real time while paused

    // Closing with another screen type and story 4 must not redraw anything: story 2 and its
    // picture are still there at the end. Play, time and cursor return at once, before the fade is
    // over.
    s.ui->ToggleScreen("Tutorial", false, false, false, 4);
    EXPECT_FALSE(s.ui->paused);
    EXPECT_EQ(s.world.time.timeScale, 1.0f);
    EXPECT_TRUE(s.world.screen.cursorLocked);
    EXPECT_FALSE(s.world.screen.cursorVisible);
    // The fade is still running after 0.1 s and has finished by 0.25 s. The buttons go with the
    // overlay at its end, so they do not vanish while it is still visible.
    s.Run(0.1f);
    EXPECT_TRUE(s.OverlayShown());  // still fading
    EXPECT_TRUE(HudScene::Shown(s.ui->continueButton));
    s.Run(0.15f);
    EXPECT_FALSE(s.OverlayShown());
    for (const ButtonField field : kOverlayButtons) {
        // Closing leaves these two as they were, so the screen opened next has to set them itself
        // or it inherits their state.
        const bool kept = field == &UIManager::quitButton || field == &UIManager::turretAdButton;
        EXPECT_EQ(HudScene::Shown(s.ui->*field), kept);
    }
    EXPECT_EQ(s.StoryShown(), 2);
    EXPECT_EQ(s.ui->storyImage->sprite, "picture-2");
}

TEST(UIManagerScreens, ReopeningWhileTheCloseFadeRunsKeepsTheOverlayUp) {
    HudScene s;
    s.ui->PauseGame();
    s.Run(0.6f);
    s.ui->ToggleScreen("pauseScreen", false, false, false, 1);
    // The closing fade is only part of the way through here. If its final step still ran after the
    // reopening, it would hide the overlay and the buttons of a game that is paused again.
    s.Run(0.1f);
    s.ui->PauseGame();
    s.Run(0.6f);
    EXPECT_TRUE(s.OverlayShown());
    EXPECT_TRUE(HudScene::Shown(s.ui->continueButton));
    EXPECT_FLOAT_EQ(s.ui->pauseScreen->alpha, 1.0f);
}

TEST(UIManagerScreens, MissingStoryKeepsTheOneShownBefore) {
    HudScene s;
    s.ui->StartLevel(3);
    EXPECT_EQ(s.StoryShown(), 3);
    // There is no story 42. The text and picture of story 3 stay on screen, yet currentStoryData
    // becomes null, so it cannot be relied on to describe what is shown.
    s.ui->StartLevel(42);
    EXPECT_EQ(s.StoryShown(), 3);
    EXPECT_EQ(s.ui->storyImage->sprite, "picture-3");
    EXPECT_EQ(s.ui->currentStoryData, nullptr);
}

TEST(UIManagerContinue, FirstContinueShowsTheTutorialOnce) {
    HudScene s;
    s.gm->StartLevel(2);
    EXPECT_EQ(s.ui->headerText->text, "GET READY!");
    EXPECT_EQ(s.StoryShown(), 2);
    // The first continue does not resume play: it swaps in the tutorial with story 1, stores the
    // mark and stays paused. The tutorial's own button then closes the overlay.
    s.ui->ResumeGame();
    EXPECT_TRUE(s.ui->paused);
    EXPECT_TRUE(HudScene::Shown(s.ui->tutorialScreenButton));
    EXPECT_EQ(s.StoryShown(), 1);
    EXPECT_EQ(s.world.prefs.GetInt(PreferenceKeys::FirstPlay), 1);
    s.ui->tutorialScreenButton->Click();
    EXPECT_FALSE(s.ui->paused);
    EXPECT_EQ(s.world.time.timeScale, 1.0f);
}

TEST(UIManagerContinue, TurretOfferOncePerLevelFromMapLevelFour) {
    for (const int mapLevel : {3, 4}) {
        HudScene s;
        // With the mark already stored, the tutorial does not take up the first continue, and the
        // click below goes straight to the question of the offer.
        s.world.prefs.SetInt(PreferenceKeys::FirstPlay, 1);
        s.data().maxMapLevel = mapLevel;
        s.gm->StartLevel(2);
        s.ui->continueButton->Click();
        if (mapLevel < 4) {
            EXPECT_FALSE(s.ui->paused);
            EXPECT_TRUE(s.ui->isFirstOpening);  // stays set all level, to no effect
        } else {
            EXPECT_TRUE(s.ui->paused);
            EXPECT_TRUE(HudScene::Shown(s.ui->turretAdButton));
            EXPECT_FALSE(HudScene::Shown(s.ui->quitButton));
            EXPECT_TRUE(s.StoryShown() == 50 || s.StoryShown() == 51);
            s.ui->continueButton->Click();
            EXPECT_FALSE(s.ui->paused);
        }
        // A second pause in the same level must lead straight back to play. At map level 4 the
        // offer has been used up; at 3 the flag is still set, but the level requirement keeps the
        // offer away.
        s.ui->pauseButton->Click();
        EXPECT_TRUE(s.ui->paused);
        s.ui->continueButton->Click();
        EXPECT_FALSE(s.ui->paused) << mapLevel;
    }
}

TEST(UIManagerContinue, GateOpensFromElevenRounds) {
    struct Case {
        int ammo;
        bool continueOn;
    };
    // The limit itself counts as out: 10 rounds keep the button off and 11 turn it on. The flag
    // and the badges are the reverse of the button and must change together with it.
    for (const Case c : {Case{9, false}, Case{10, false}, Case{11, true}}) {
        HudScene s;
        s.data().ammoCount = c.ammo;
        s.hub().CheckContinueButton.Raise();
        EXPECT_EQ(s.ui->continueButton->interactable, c.continueOn) << c.ammo;
        EXPECT_EQ(s.ui->isOutOfAmmo, !c.continueOn) << c.ammo;
        for (const Ref<Image>& badge : s.ui->ammoBadgeList) {
            EXPECT_EQ(HudScene::Shown(badge), !c.continueOn) << c.ammo;
        }
    }
}

TEST(UIManagerContinue, ShotThatLeavesNineOpensTheAmmoScreenWithContinueOff) {
    HudScene s;
    // The event carries a change and not a total. The game manager takes 19 to 9 before the
    // interface looks at the count, which is why the label reads 9 and the ammunition screen
    // opens.
    s.data().ammoCount = 19;
    s.hub().OnAmmoChanged.Raise(-10, 1.0f, EntityChangeType::Spend);
    EXPECT_TRUE(s.ui->paused);
    EXPECT_EQ(s.ui->headerText->text, "You are out of ammo!");
    EXPECT_EQ(s.ShopCaption(), "Get Ammo");
    EXPECT_EQ(s.ui->ammoText->text, "9");
    EXPECT_FALSE(s.ui->continueButton->interactable);
    EXPECT_TRUE(s.ui->isOutOfAmmo);
    // Buying takes the count from 9 to 509, and the same event is enough to turn the continue
    // button back on.
    s.hub().OnAmmoChanged.Raise(500, 1.0f, EntityChangeType::Buy);
    EXPECT_TRUE(s.ui->continueButton->interactable);
    EXPECT_FALSE(s.ui->isOutOfAmmo);
}

TEST(UIManagerHud, LabelsFollowTheRecordAfterTheGameManager) {
    HudScene s;
    s.data().baseIncome = 30;
    // The kill pays 1.5 times the base income of 30, which gives the 45 gold below; its last
    // argument, 40, goes to the score.
    s.hub().OnEnemyDied(1.5f, 3, 40);
    s.hub().OnAmmoChanged.Raise(-10, 1.0f, EntityChangeType::Spend);
    s.hub().OnRocketChanged.Raise(-1, EntityChangeType::Spend);
    EXPECT_EQ(s.ui->goldText->text, "45");
    EXPECT_EQ(s.ui->ammoText->text, "990");
    EXPECT_EQ(s.ui->rocketText->text, "4");
    EXPECT_EQ(s.ui->scoreText->text, "40");

    s.data().totalKills = 12;
    // The menu prints the stored number as it is, with no floor at zero. The game data is written
    // directly here, so the labels need the event that follows.
    s.data().gold = -5;
    s.hub().MainMenuUIChanged.Raise();
    EXPECT_EQ(s.ui->goldTextMainMenu->text, "-5");
    EXPECT_EQ(s.ui->ammoTextMainMenu->text, "990");
    EXPECT_EQ(s.ui->rocketTextMainMenu->text, "4");
    EXPECT_EQ(s.ui->totalKillsText->text, "Kills: 12");
    EXPECT_EQ(s.ui->totalScoreText->text, "Score: 40");
}

TEST(UIManagerHud, ScoreIsAllTimeAndStatusLinesMoveOnlyWithTheirEvents) {
    HudScene s;
    s.data().totalScore = 700;
    s.gm->StartLevel(7);
    EXPECT_EQ(s.ui->scoreText->text, "700");
    EXPECT_EQ(s.ui->levelText->text, "Level: 7");
    EXPECT_EQ(s.ui->timerText->text, "Time: 00:00");
    // No first-play mark is stored, so the first call only brings up the tutorial and the second
    // one starts play.
    s.ui->ResumeGame();
    s.ui->ResumeGame();
    // The event counts waves from zero while the label counts from one, so 2 of 5 is shown as 3 /
    // 5.
    s.hub().OnWaveUpdate.Raise(2, 5);
    EXPECT_EQ(s.ui->waveText->text, "3 / 5");
    s.Run(2.5f);
    EXPECT_EQ(s.ui->timerText->text, "Time: 00:00");  // no event, no tick
    // One event stands for one fugitive, and its value is the damage. It also refreshes the timer
    // label, where the 2.5 s played are cut to whole seconds.
    s.hub().OnFugitiveUpdated.Raise(35);
    EXPECT_EQ(s.ui->timerText->text, "Time: 00:02");
    EXPECT_EQ(s.ui->fugitiveText->text, "Fugitives: 1");
    EXPECT_EQ(s.ui->totalDamageText->text, "Total Damage: 35");

    s.ui->UpdateDebugText(12, 7, 1, 4);
    EXPECT_EQ(s.ui->debugScreen->text, "Spawned: 12\nDestroyed: 7\nFugitive: 1\nActive: 4");
}

TEST(UIManagerEndScreens, WonScreenShowsTheLevelStatistics) {
    HudScene s;
    s.gm->StartLevel(4);
    // 83.4 s is one minute and 23 s with the fraction dropped, shown as 01:23.
    s.gm->SetLevelTime(83.4f);
    s.gm->totalWaveNumber = 5;
    s.gm->levelKills = 31;
    s.gm->levelScore = 2480;
    s.gm->levelFugitives = 2;
    s.gm->levelGoldEarned = 1395;
    s.gm->levelAmmoEarned = 60;
    s.gm->levelRocketEarned = 1;
    s.hub().OnLevelComplete.Raise();
    EXPECT_EQ(s.ui->headerText->text, "\nLevel 4 Completed!");
    EXPECT_EQ(s.ui->levelStatsText->text,
              "\n\nTime: 01:23\nWaves: 5\nKills: 31\nLevel Score: 2480\nFugitives: 2"
              "\nGold Earned: 1395\nAmmo Earned: 60\nRocket Earned: 1");
    EXPECT_TRUE(HudScene::Shown(s.ui->nextLevelButton));
    EXPECT_FALSE(HudScene::Shown(s.ui->quitButton));
}

TEST(UIManagerEndScreens, LostScreenCountsTheCats) {
    HudScene s;
    s.gm->StartLevel(4);
    // Each event adds one fugitive and its own damage, so two events make 2 fugitives and 120 + 80
    // = 200 cats.
    s.hub().OnFugitiveUpdated.Raise(120);
    s.hub().OnFugitiveUpdated.Raise(80);
    s.hub().OnLevelFail.Raise();
    EXPECT_EQ(s.ui->headerText->text, "You can't let enemies go!!!");
    EXPECT_EQ(s.ui->levelStatsText->text, "\nThere are 2 fugitives!!\nThey would kill 200 cats!");
    EXPECT_TRUE(HudScene::Shown(s.ui->replayButton));
    EXPECT_TRUE(s.ui->paused);
}

TEST(UIManagerEndScreens, OneRewardedAdPerEndScreen) {
    HudScene s;
    ASSERT_FALSE(s.ui->adButton->interactable);  // the start-up announcement turned it off
    s.gm->StartLevel(1);
    s.hub().OnLevelComplete.Raise();
    // The end screen opens twice, but the ad button must keep a single listener; with two, one
    // click would ask for two ads.
    s.hub().OnLevelComplete.Raise();
    EXPECT_EQ(s.ui->adButton->onClick.listenerCount(), 1u);
    EXPECT_TRUE(s.ui->adButton->interactable);

    ASSERT_TRUE(s.ui->adButton->Click());
    ASSERT_FALSE(s.sdk->rewardeds.empty());
    // The amount in the SDK's reward, 10, is not what the player receives: the gold comes from the
    // game's own calculation. The fake SDK is built on world.mainThread, and the result is read
    // only after a frame has run.
    s.sdk->rewardeds.back()->GrantReward({"coins", 10});
    s.Frame();
    EXPECT_EQ(s.data().gold, 1200);  // level gold 0 at base income 30
    EXPECT_FALSE(s.ui->adButton->interactable);
    s.Frame();
    // The button is spent until another end screen opens. The losing screen turns it on again, so
    // the limit applies to each screen and not to the session.
    s.hub().OnLevelFail.Raise();
    EXPECT_TRUE(s.ui->adButton->interactable);
}

TEST(UIManagerEndScreens, TurretOfferButtonGoesOnceTheTurretIsBought) {
    HudScene s;
    s.world.prefs.SetInt(PreferenceKeys::FirstPlay, 1);
    s.data().maxMapLevel = 5;
    s.gm->StartLevel(5);
    // The stored mark and map level 5 mean that this one call brings up the turret offer, whose
    // button is clicked below.
    s.ui->ResumeGame();
    int turrets = 0;
    s.hub().OnTurretActivated.Subscribe([&] { ++turrets; });
    ASSERT_TRUE(s.ui->turretAdButton->Click());
    // The same reward as on the end screen leads to a turret here and leaves the gold at 0, so
    // what is granted depends on the button that asked for the ad.
    s.sdk->rewardeds.back()->GrantReward({"coins", 10});
    s.Frame();
    EXPECT_EQ(turrets, 1);
    EXPECT_FALSE(HudScene::Shown(s.ui->turretAdButton));
    EXPECT_EQ(s.data().gold, 0);
}

TEST(UIManagerEndScreens, PauseLogsTheGunAndCompleteLevelKeepsTheCursorFree) {
    HudScene s;
    s.ui->PauseGame();
    EXPECT_TRUE(s.log->Contains(LogLevel::Info,
                                "Ammo Damage: 10 RPM: 400 Accuracy: 50 Bullet Speed: 60 Base "
                                "Income: 30"));
    // Play and time resume as with an ordinary close, but the cursor stays free and visible, where
    // closing through ToggleScreen would lock and hide it.
    s.ui->CompleteLevel();
    EXPECT_FALSE(s.ui->paused);
    EXPECT_EQ(s.world.time.timeScale, 1.0f);
    EXPECT_FALSE(s.world.screen.cursorLocked);
    EXPECT_TRUE(s.world.screen.cursorVisible);
}

TEST(UIManagerMessages, MessageOutlivesAPauseOnGameTime) {
    HudScene s;
    s.hub().TempScreenTextMessage.Raise("Wow Gold", 2.0f);
    EXPECT_TRUE(s.ui->messageBox->gameObject().activeSelf());
    EXPECT_EQ(s.ui->messageBox->text, "Wow Gold");
    // The two seconds are counted in game time: 1.0 s before the pause, nothing during the 5 s of
    // it, then 0.9 s makes 1.9 and the message still stands; another 0.2 s passes the limit.
    s.Run(1.0f);
    s.ui->PauseGame();
    s.Run(5.0f);
    EXPECT_TRUE(s.ui->messageBox->gameObject().activeSelf());
    // Closed directly, because ResumeGame would show the tutorial here and leave the game paused.
    s.ui->ToggleScreen("pauseScreen", false, false, false, 1);
    s.Run(0.9f);
    EXPECT_TRUE(s.ui->messageBox->gameObject().activeSelf());
    s.Run(0.2f);
    EXPECT_FALSE(s.ui->messageBox->gameObject().activeSelf());
}

TEST(UIManagerMessages, EarlierShortMessageHidesALaterOneAndLevelStartStopsTheLast) {
    HudScene s;
    s.hub().TempScreenTextMessage.Raise("Wow Rocket!", 2.0f);
    s.Run(1.0f);
    // A new message replaces the text but does not cancel the wait of the earlier one. That wait
    // ends at 2.0 s, so Double Damage is gone at 2.1 s after only 1.1 of its 7 s.
    s.hub().TempScreenTextMessage.Raise("Double Damage", 7.0f);
    s.Run(1.1f);
    EXPECT_FALSE(s.ui->messageBox->gameObject().activeSelf());  // the first one's wait ended

    s.hub().TempScreenTextMessage.Raise("Oh Yeah Ammo", 2.0f);
    // Starting a level hides the box and also stops the latest wait, which leaves the handle
    // empty. Otherwise the old wait could run out during the new level and hide a message that
    // does not belong to it.
    s.gm->StartLevel(1);
    EXPECT_FALSE(s.ui->messageBox->gameObject().activeSelf());
    EXPECT_FALSE(s.ui->messageCoroutine);
    s.ui->ToggleScreen("pauseScreen", false, false, false, 1);
    s.hub().TempScreenTextMessage.Raise("Wow Gold", 5.0f);
    s.Run(3.0f);  // the stopped one would have hidden it after 2 s
    EXPECT_TRUE(s.ui->messageBox->gameObject().activeSelf());
}

TEST(UIManagerMap, ButtonsFollowTheUnlockedLevels) {
    HudScene s;
    const auto enabled = [&s] {
        int n = 0;
        for (const Ref<Button>& b : s.ui->mapLevelButtons) {
            n += b->interactable ? 1 : 0;
        }
        return n;
    };
    ASSERT_EQ(s.ui->mapLevelButtons.size(), 20u);
    EXPECT_EQ(enabled(), 1);
    EXPECT_TRUE(s.ui->mapLevelButtons[0]->interactable);

    s.data().maxMapLevel = 3;
    s.gm->StartLevel(3);
    EXPECT_EQ(enabled(), 0);
    // Starting a level had switched every map button off. Completing level 3, the highest reached
    // so far, raises the limit to 4 and turns on entries 0 to 3.
    s.hub().OnLevelComplete.Raise();  // unlocks level 4 and updates the map
    EXPECT_EQ(enabled(), 4);
    EXPECT_TRUE(s.ui->mapLevelButtons[3]->interactable);
    EXPECT_FALSE(s.ui->mapLevelButtons[4]->interactable);
    s.gm->StartLevel(4);
    // Ending a level without completing it restores the same four buttons and unlocks nothing
    // further.
    s.hub().OnLevelEnd.Raise();
    EXPECT_EQ(enabled(), 4);
    // This call takes no account of progress and turns on all twenty; the reset afterwards brings
    // the map back to the first level alone.
    s.ui->EnableMapButtons();
    EXPECT_EQ(enabled(), 20);
    s.gm->ResetGameData();
    s.hub().OnGameReset.Raise();
    EXPECT_EQ(enabled(), 1);
}

TEST(UIManagerWiring, BareManagerSkipsChildrenWithoutButtonsAndLoadsTheFirstAds) {
    World world;
    auto sdk = std::make_shared<FakeAdvertisingSdk>(world.mainThread);
    GameManager& gm = world.CreateObject("Game Manager").AddComponent<GameManager>();
    // Set before the interface is activated, because the map buttons are checked right after
    // activation, with no frame in between.
    gm.gameData.maxMapLevel = 2;
    GameObject& shop = world.CreateObject(GameManager::AdManagerObjectName);
    shop.SetActive(false);
    shop.AddComponent<AdManager>().sdk = sdk;
    shop.SetActive(true);

    GameObject& map = world.CreateObject("Map");
    Button& first = world.CreateObject("Level 1", &map).AddComponent<Button>();
    // This child has no Button and must not take up a place in the list. If it did, entry 1 would
    // be the path and the levels after it would be unlocked one position off.
    world.CreateObject("Path", &map).AddComponent<RectTransform>();
    Button& second = world.CreateObject("Level 2", &map).AddComponent<Button>();
    Button& third = world.CreateObject("Level 3", &map).AddComponent<Button>();
    GameObject& host = world.CreateObject("UI Manager");
    // Inactive until mapImage is set, since activation is when the children of the map are
    // collected.
    host.SetActive(false);
    UIManager& ui = host.AddComponent<UIManager>();
    ui.mapImage = &map;
    host.SetActive(true);

    ASSERT_EQ(ui.mapLevelButtons.size(), 3u);
    EXPECT_EQ(ui.mapLevelButtons[1].get(), &second);
    EXPECT_TRUE(first.interactable);
    EXPECT_TRUE(second.interactable);
    EXPECT_FALSE(third.interactable);
    EXPECT_EQ(world.Instance<UIManager>(), &ui);

    // The first frame requests exactly two ads, the rewarded one before the interstitial.
    world.Step(0.0f);
    ASSERT_EQ(sdk->loads.size(), 2u);
    EXPECT_EQ(sdk->loads[0].kind, FakeAdvertisingSdk::Kind::Rewarded);
    EXPECT_EQ(sdk->loads[1].kind, FakeAdvertisingSdk::Kind::Interstitial);

    // A second one is left alone and is not the one others reach.
    world.CreateObject("Another").AddComponent<UIManager>();
    EXPECT_EQ(world.Instance<UIManager>(), &ui);
}

}  // namespace
}  // namespace dg
