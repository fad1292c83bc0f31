/*
 * Drives GameManager mainly by raising events on the hub and reads the result in its saved record,
 * its counters for the current level, the screen and the ad SDK. A fresh SpineScene supplies the
 * manager together with the world, the hub and the log. Two sets of figures run side by side:
 * level counters that start from zero with each level, and totals in gameData, some raised at once
 * and others added when a level is closed. Ad rewards and the pause after them arrive in later
 * frames, so the number of s.Frame() calls matters, and tests set timeScale back to 1 where a
 * screen has paused the game.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SpineScene.h"

namespace dg {
namespace {

using testing::SpineScene;

// An empty behaviour that serves as the owner of a subscription in the test on handler order.
class Hud : public Behaviour<Hud> {};

struct GoldCase {
    int baseIncome;
    float multiplier;
    int paid;
};

// Halves go to the even neighbour: 35 x 0.5 = 17.5 pays 18, but 45 x 0.5 = 22.5 pays 22 and 25 x
// 0.5 = 12.5 pays 12. Rounding halves up would fail the last two.
TEST(GameManager, KillPaysGoldRoundedHalfToEven) {
    const GoldCase cases[] = {{30, 1.5f, 45}, {35, 0.5f, 18}, {45, 0.5f, 22},
                              {25, 0.5f, 12}, {30, 0.0f, 0},  {30, 3.0f, 90}};
    for (const GoldCase& c : cases) {
        // A new scene for each row, so that gold, kills and score start from zero.
        SpineScene s;
        s.gm->gameData.baseIncome = c.baseIncome;
        s.hub().OnEnemyDied(c.multiplier, 2, 10);
        EXPECT_EQ(s.gm->gameData.gold, c.paid) << c.baseIncome << " x " << c.multiplier;
        EXPECT_EQ(s.gm->levelGoldEarned, c.paid);
        EXPECT_EQ(s.gm->levelKills, 1);  // counted even when it pays nothing
        EXPECT_EQ(s.gm->levelScore, 10);
        EXPECT_EQ(s.gm->gameData.totalScore, 10);
    }
}

// The cause of a change decides which total it goes to and whether the player is told.
TEST(GameManager, GoldByCauseWithItsAnnouncement) {
    SpineScene s;
    std::vector<std::string> messages;
    s.hub().OnGoldEarnedInformed.Subscribe([&](const std::string& m) { messages.push_back(m); });
    // With an amount of 0 the sum comes from the base income: 30 x 16 = 480.
    s.hub().OnGoldChanged.Raise(0, 16.0f, EntityChangeType::DailyGift);
    EXPECT_EQ(s.gm->gameData.gold, 480);
    EXPECT_EQ(s.gm->gameData.totalGoldGifted, 480);
    s.hub().OnGoldChanged.Raise(1000, 1.0f, EntityChangeType::Buy);
    EXPECT_EQ(s.gm->gameData.totalGoldBought, 1000);
    s.hub().OnGoldChanged.Raise(-300, 1.0f, EntityChangeType::Spend);
    // Spending is summed with its sign, so this total runs below zero.
    EXPECT_EQ(s.gm->gameData.totalGoldSpent, -300);
    s.gm->ChangeGoldAmount(500, 1.0f, EntityChangeType::RewardedAd);
    EXPECT_EQ(s.gm->gameData.gold, 480 + 1000 - 300 + 500);
    // None of these four causes counts as gold earned in the level.
    EXPECT_EQ(s.gm->levelGoldEarned, 0);
    // Four changes but three messages, as spending is not announced. The gift's text ends in one
    // exclamation mark, the other two in two.
    EXPECT_EQ(messages, (std::vector<std::string>{"You earned\n\n480\n\nGold!",
                                                  "You earned\n\n1000\n\nGold!!",
                                                  "You earned\n\n500\n\nGold!!"}));
}

// Ammunition drops the fraction where gold rounds to even: 35 x 0.5 = 17.5 gives 17 rounds here
// but would give 18 gold. The count starts at 1000, then goes to 1017, to 1107 with the gift of 30
// x 3, and to 1207 with the purchase.
TEST(GameManager, AmmunitionRoundsDownAndBuyingChecksContinue) {
    SpineScene s;
    int checks = 0;
    s.hub().CheckContinueButton.Subscribe([&] { ++checks; });
    s.gm->gameData.baseIncome = 35;
    s.hub().OnAmmoChanged.Raise(0, 0.5f, EntityChangeType::Barrel);  // 17.5 rounds down
    EXPECT_EQ(s.gm->gameData.ammoCount, 1017);
    EXPECT_EQ(s.gm->levelAmmoEarned, 17);
    s.gm->gameData.baseIncome = 30;
    s.hub().OnAmmoChanged.Raise(0, 3.0f, EntityChangeType::DailyGift);
    EXPECT_EQ(s.gm->gameData.totalAmmoGifted, 90);
    // Neither the barrel nor the gift asks for the continue button to be checked; the purchase
    // below does.
    EXPECT_EQ(checks, 0);
    s.hub().OnAmmoChanged.Raise(100, 1.0f, EntityChangeType::Buy);
    EXPECT_EQ(s.gm->gameData.ammoCount, 1207);
    EXPECT_EQ(s.gm->gameData.totalAmmoBought, 100);
    EXPECT_EQ(checks, 1);
}

TEST(GameManager, SpendingDownToNineOpensOutOfAmmoScreen) {
    SpineScene s;
    std::vector<std::string> sounds;
    int checks = 0;
    s.hub().OnPlaySound.Subscribe([&](const std::string& id) { sounds.push_back(id); });
    s.hub().CheckContinueButton.Subscribe([&] { ++checks; });
    // From 29, two bursts of ten land on 19 and then 9, one on each side of the limit.
    s.gm->gameData.ammoCount = 29;
    s.hub().OnAmmoChanged.Raise(-10, 1.0f, EntityChangeType::Spend);
    EXPECT_EQ(s.gm->gameData.ammoCount, 19);
    EXPECT_FALSE(s.ui->paused);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(checks, 0);

    s.hub().OnAmmoChanged.Raise(-10, 1.0f, EntityChangeType::Spend);
    EXPECT_EQ(s.gm->gameData.ammoCount, 9);
    // Rounds spent are summed as negative numbers, whereas rockets spent are counted as positive
    // ones.
    EXPECT_EQ(s.gm->levelAmmoSpent, -20);
    EXPECT_TRUE(s.ui->paused);
    // The screen stops the game through the time scale and frees the cursor, so the player can
    // click on it.
    EXPECT_EQ(s.world.time.timeScale, 0.0f);
    EXPECT_TRUE(s.world.screen.cursorVisible);
    EXPECT_FALSE(s.world.screen.cursorLocked);
    EXPECT_EQ(sounds, std::vector<std::string>{"OutOfAmmo"});
    EXPECT_EQ(checks, 1);
}

// A barrel worth 3 rockets adds 3 to the stock but 1 to the level's figure. The stock runs 5, 8,
// 10, 14, 13.
TEST(GameManager, RocketsCountBarrelsNotRockets) {
    SpineScene s;
    s.hub().OnRocketChanged.Raise(3, EntityChangeType::Barrel);
    EXPECT_EQ(s.gm->gameData.rocketCount, 8);
    EXPECT_EQ(s.gm->levelRocketEarned, 1);
    s.hub().OnRocketChanged.Raise(2, EntityChangeType::DailyGift);
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "Daily Rocket Earned"));
    EXPECT_EQ(s.gm->gameData.totalRocketGifted, 2);
    s.hub().OnRocketChanged.Raise(4, EntityChangeType::Buy);
    s.hub().OnRocketChanged.Raise(-1, EntityChangeType::Spend);
    EXPECT_EQ(s.gm->gameData.totalRocketBought, 4);
    EXPECT_EQ(s.gm->levelRocketSpent, 1);
    EXPECT_EQ(s.gm->gameData.rocketCount, 13);  // no capacity applies here
}

// The HUD reads the record in its handlers, so it must see the change already applied.
TEST(GameManager, HandlersRunBeforeLaterSubscribers) {
    SpineScene s;
    auto& hud = s.world.CreateObject("HUD").AddComponent<Hud>();
    // Neither 0 nor 30, so a handler that did not run is told apart from one that ran too early
    // and saw no gold.
    int shown = -1;
    s.hub().OnGoldChanged.Subscribe(
        hud, [&](int, float, EntityChangeType) { shown = s.gm->gameData.gold; });
    s.hub().OnEnemyDied(1.0f, 1, 5);
    EXPECT_EQ(shown, 30);
}

// A level can be closed by a restart, a win, a loss, leaving or quitting, and several of these may
// follow one another. Whichever comes first adds the level's figures to the totals, and a later
// one must not add them again.
TEST(GameManager, LevelLifecycleZeroesStatsAndAddsEveryLevelsTotalsExactlyOnce) {
    SpineScene s;
    std::vector<int> started;
    s.hub().OnLevelStart.Subscribe([&](int id) { started.push_back(id); });
    // One kill (gold 30 x multiplier), one escape carrying `escaped` health, ten rounds and
    // one rocket spent.
    const auto play = [&](float multiplier, int escaped) {
        s.hub().OnEnemyDied(multiplier, 1, 7);
        s.hub().OnFugitiveUpdated.Raise(escaped);
        s.hub().OnAmmoChanged.Raise(-10, 1.0f, EntityChangeType::Spend);
        s.hub().OnRocketChanged.Raise(-1, EntityChangeType::Spend);
    };
    s.gm->StartLevel(3);
    play(1.0f, 40);
    s.hub().OnWaveUpdate.Raise(2, 5);
    EXPECT_EQ(s.gm->CurrentWave(), 2);
    EXPECT_EQ(s.gm->TotalWave(), 5);
    // Damage sums the health of those that escaped, while the fugitive counter rises by one for
    // each of them.
    EXPECT_EQ(s.gm->levelDamage, 40);
    EXPECT_EQ(s.gm->levelFugitives, 1);
    EXPECT_EQ(s.gm->gameData.totalKills, 0) << "nothing counts while the level runs";

    s.gm->PlayGame();  // straight into the same level again: the first try still counts
    EXPECT_EQ(s.gm->levelKills, 0);
    EXPECT_EQ(s.gm->levelDamage, 0);
    EXPECT_EQ(s.gm->gameData.totalKills, 1);
    // The score reached the record with the kill itself, so closing the level must not add it a
    // second time.
    EXPECT_EQ(s.gm->gameData.totalScore, 7);

    play(2.0f, 15);
    s.hub().OnLevelComplete.Raise();  // won: counted at once ...
    EXPECT_EQ(s.gm->gameData.totalKills, 2);
    // ... with the last kill, which the death event counts after the victory it caused.
    s.hub().OnScoreUpdated.Raise(3);
    // The late kill arrives when the level has already been counted, and the total has taken it up
    // by the end of this frame: 2 becomes 3.
    s.Frame();
    EXPECT_EQ(s.gm->gameData.totalKills, 3);
    s.gm->StartLevel(4);  // ... and not again by the next level ...
    play(1.0f, 5);
    s.hub().OnLevelFail.Raise();  // lost: counted at once ...
    s.hub().OnLevelEnd.Raise();   // ... and not again when left
    EXPECT_FALSE(s.gm->isLevelStarted);
    s.hub().OnLevelEnd.Raise();
    // A reference to the live record, so the check after quitting sees the new figure through it.
    const GameData& d = s.gm->gameData;
    // One kill in the first try, two in the won one with the late kill, one in the lost one. Gold
    // follows the multipliers 1, 2 and 1.
    EXPECT_EQ(d.totalKills, 4);
    EXPECT_EQ(d.totalGoldEarned, 30 + 60 + 30);
    EXPECT_EQ(d.totalDamage, 40 + 15 + 5);
    EXPECT_EQ(d.totalFugitives, 3);
    EXPECT_EQ(d.totalAmmoSpent, -30);
    EXPECT_EQ(d.totalRocketSpent, 3);
    EXPECT_EQ(started, (std::vector<int>{3, 3, 4}));
    EXPECT_EQ(s.gm->totalLevelPlayCount, 3);

    // A level in play when the application quits counts too, once.
    s.gm->StartLevel(5);
    play(1.0f, 0);
    s.world.ApplicationQuit();
    s.world.ApplicationQuit();
    EXPECT_EQ(d.totalKills, 5);
    s.gm->PlayTestLevel();
    EXPECT_EQ(s.gm->currentLevelId, GameManager::TestLevelId);
}

// Completing the highest open level opens the next one and updates the map; completing it again
// changes nothing.
TEST(GameManager, CompletingUnlocksNextLevelOnceAndLevelTwentyOnEnds) {
    SpineScene s;
    int mapUpdates = 0;
    int endings = 0;
    s.hub().OnLevelMapUpdate.Subscribe([&] { ++mapUpdates; });
    s.hub().OnGameEnd.Subscribe([&] { ++endings; });
    s.gm->gameData.maxMapLevel = 3;
    s.gm->StartLevel(3);
    s.hub().OnLevelComplete.Raise();
    EXPECT_EQ(s.gm->gameData.maxMapLevel, 4);
    EXPECT_EQ(mapUpdates, 1);
    s.gm->StartLevel(3);
    s.hub().OnLevelComplete.Raise();
    EXPECT_EQ(s.gm->gameData.maxMapLevel, 4);
    EXPECT_EQ(mapUpdates, 1);
    EXPECT_EQ(endings, 0);
    s.gm->PlayTestLevel();
    s.hub().OnLevelComplete.Raise();
    // Finishing the test level raises the ending and moves the map to 88, whereas level 3 raised
    // none.
    EXPECT_EQ(s.gm->gameData.maxMapLevel, 88);
    EXPECT_EQ(endings, 1);
}

TEST(GameManager, InterstitialOnEveryFifthLevelPlayedOnly) {
    SpineScene s;
    s.hub().OnInterstitialAdWatchCompleted.Raise();  // as the HUD does before its first frame
    s.Frame();
    std::vector<int> shownAt;
    for (int level = 1; level <= 11; ++level) {
        // Taken before the level is played. Closing an ad can make the SDK's list grow, and the
        // loop below must stay with the ads that were there already.
        const size_t before = s.sdk->interstitials.size();
        s.gm->StartLevel(level);
        if (level == 11) {
            s.hub().OnLevelEnd.Raise();  // left for the menu: no interstitial check at all
            break;
        }
        // Odd levels are won and even ones lost, so the ad due at 5 follows a win and the one at
        // 10 a loss.
        level % 2 ? s.hub().OnLevelComplete.Raise() : s.hub().OnLevelFail.Raise();
        for (size_t i = 0; i < before; ++i) {
            // Shown but not yet destroyed means that this ad is on the screen now.
            if (s.sdk->interstitials[i]->shownCount > 0 && !s.sdk->interstitials[i]->destroyed) {
                shownAt.push_back(level);
                s.sdk->interstitials[i]->Close();
            }
        }
        // The reward is paid in the first frame and the game is paused in the second; time is then
        // set running again for the next level.
        s.Frame();
        s.Frame();
        s.world.time.timeScale = 1.0f;
    }
    EXPECT_EQ(shownAt, (std::vector<int>{5, 10}));
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "Play Count: 5"));
    EXPECT_EQ(s.gm->gameData.interstitialAdsWatchCount, 2);
}

TEST(GameManager, ClosedInterstitialPaysAmmoAndGoldThenPausesNextFrame) {
    SpineScene s;
    s.Frame();  // the interface asked for the first ads before its first frame
    // The play count rises with each start, even of the same level, so five starts make an ad due
    // at the next result.
    for (int i = 0; i < 5; ++i) {
        s.gm->StartLevel(1);
    }
    s.hub().OnLevelFail.Raise();
    s.world.time.timeScale = 1.0f;  // the lost screen's own pause is not the ad's
    ASSERT_EQ(s.sdk->interstitials.size(), 1u);
    EXPECT_EQ(s.sdk->interstitials[0]->shownCount, 1);
    EXPECT_EQ(s.gm->gameData.gold, 0);  // nothing until the player closes it
    int paidWithGold = -1;
    // Keeps the gold as it was at the moment of the announcement; -1 would mean that none came.
    s.hub().OnAdRewardPaid.Subscribe([&] { paidWithGold = s.gm->gameData.gold; });
    s.sdk->interstitials[0]->Close();
    s.Frame();
    EXPECT_EQ(paidWithGold, 500) << "announced once the reward is in the record";
    EXPECT_EQ(s.gm->gameData.ammoCount, 1060);
    EXPECT_EQ(s.gm->levelAmmoEarned, 60);
    EXPECT_EQ(s.gm->gameData.gold, 500);
    // Reward and pause are a frame apart: time still runs after the first frame and stands still
    // after the second.
    EXPECT_EQ(s.world.time.timeScale, 1.0f);
    s.Frame();
    EXPECT_EQ(s.world.time.timeScale, 0.0f);
}

TEST(GameManager, RewardedAdPaysByTypeAfterTheReward) {
    struct Case {
        std::string type;
        int levelGold;
        int gold;
        int turrets;
    };
    // "Win" and "Lose" pay by the level's gold: 0 gives 1200 and 5000 gives 6000. "Shop" pays 900
    // whatever the level earned, "Cat" starts the turret and pays no gold, and an unknown type is
    // paid like "Win".
    const Case cases[] = {{"Win", 0, 1200, 0},
                          {"Lose", 5000, 6000, 0},
                          {"Shop", 5000, 900, 0},
                          {"Cat", 0, 0, 1},
                          {"Other", 0, 1200, 0}};
    for (const Case& c : cases) {
        SpineScene s;
        int turrets = 0;
        int completed = 0;
        int paid = 0;
        // Adds 1 if announced before the ad counts as completed and 100 if after, so a final value
        // of 1 proves both the order and the single call.
        s.hub().OnAdRewardPaid.Subscribe([&] { paid += completed == 0 ? 1 : 100; });
        s.hub().OnTurretActivated.Subscribe([&] { ++turrets; });
        s.hub().OnRewardedAdWatchCompleted.Subscribe([&] { ++completed; });
        // Raised by hand to get an ad loaded. It also bumps the local counter, which is why that
        // is zeroed before the ad under test.
        s.hub().OnRewardedAdWatchCompleted.Raise();
        s.Frame();
        completed = 0;
        s.gm->levelGoldEarned = c.levelGold;
        s.gm->WatchRewardedAd(c.type);
        ASSERT_FALSE(s.sdk->rewardeds.empty());
        // The SDK's own 10 coins do not show up in the expected gold; the manager works out the
        // reward from the type.
        s.sdk->rewardeds.back()->GrantReward({"coins", 10});
        s.Frame();
        EXPECT_EQ(s.gm->gameData.gold, c.gold) << c.type;
        EXPECT_EQ(turrets, c.turrets) << c.type;
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(paid, 1) << "announced once, before the ad counts as completed";
        EXPECT_EQ(s.gm->gameData.rewardedAdsWatchCount, 1);
        s.Frame();
        EXPECT_EQ(s.world.time.timeScale, 0.0f);
    }
}

// No frame has run yet, so no ad is loaded. The five starts make an interstitial due as well, and
// both kinds must log an error, pay nothing and leave the time scale alone.
TEST(GameManager, RewardedAdThatIsNotReadyGrantsNothing) {
    SpineScene s;
    s.gm->WatchRewardedAd("Win");
    s.gm->StartLevel(5);
    s.gm->StartLevel(5);
    s.gm->StartLevel(5);
    s.gm->StartLevel(5);
    s.gm->StartLevel(5);
    s.hub().OnLevelComplete.Raise();
    s.world.time.timeScale = 1.0f;  // the end screen's own pause is not the ad's
    s.Frame();
    s.Frame();
    EXPECT_TRUE(s.log->Contains(LogLevel::Error, "Rewarded ad is not ready."));
    EXPECT_TRUE(s.log->Contains(LogLevel::Error, "Interstitial ad is not ready yet."));
    EXPECT_EQ(s.gm->gameData.gold, 0);
    EXPECT_EQ(s.gm->gameData.rewardedAdsWatchCount, 0);
    EXPECT_EQ(s.world.time.timeScale, 1.0f);
}

// The cases sit on both sides of the edges at 5000, 10000 and 30000. Up to 4999 the reward is the
// level's gold plus 1200; from 5000 on it grows more slowly, for example by 1000 between 5000 and
// 9999.
TEST(GameManager, RewardedAdCalculatorBands) {
    const std::pair<int, int> cases[] = {{0, 1200},      {4999, 6199},   {5000, 6000},
                                         {9999, 7000},   {10000, 8000},  {29999, 10000},
                                         {30000, 10500}, {100000, 14000}};
    SpineScene s;
    for (const auto& [earned, reward] : cases) {
        EXPECT_EQ(s.gm->RewardedAdCalculator(earned), reward) << earned;
        EXPECT_TRUE(s.log->Contains(LogLevel::Info, std::to_string(reward)));
    }
}

TEST(GameManager, LevelClockRunsOnlyWhileStartedAndUnpaused) {
    // Fractions of a second are cut off, so 59.9 shows 00:59. Hours are not shown: 3665 s is one
    // hour, one minute and five seconds and reads 01:05.
    const std::pair<float, const char*> formats[] = {{0.0f, "00:00"},
                                                     {59.9f, "00:59"},
                                                     {60.0f, "01:00"},
                                                     {3599.5f, "59:59"},
                                                     {3665.0f, "01:05"}};
    SpineScene s;
    for (const auto& [seconds, text] : formats) {
        s.gm->SetLevelTime(seconds);
        EXPECT_EQ(s.gm->GetLevelTimeFormatted(), text) << seconds;
    }
    s.gm->StartLevel(1);
    s.world.time.timeScale = 1.0f;  // the player continues past the level-start story
    // The clock was left at 3665 by the loop above, so this shows that starting a level sets it
    // back.
    EXPECT_EQ(s.gm->levelTimeSeconds(), 0.0f);
    for (int i = 0; i < 10; ++i) {
        s.world.Step(0.1f);
    }
    EXPECT_NEAR(s.gm->levelTimeSeconds(), 1.0f, 1e-4f);
    s.world.time.timeScale = 0.0f;
    s.world.Step(0.1f);
    // A time scale of 0 stops the clock although the step itself took 0.1 s.
    EXPECT_NEAR(s.gm->levelTimeSeconds(), 1.0f, 1e-4f);
    s.world.time.timeScale = 1.0f;
    s.hub().OnLevelEnd.Raise();
    s.world.Step(0.1f);
    // After the level has ended the clock keeps its last value, even with time running.
    EXPECT_NEAR(s.gm->levelTimeSeconds(), 1.0f, 1e-4f);
}

// The upgrades in the record hold callbacks that change the record, so a reset must connect those
// of the new one too, or bought upgrades would have no effect.
TEST(GameManager, ResetInstallsANewBoundRecord) {
    SpineScene s;
    s.gm->gameData.gold = 999;
    s.gm->ResetGameData();
    EXPECT_EQ(s.gm->gameData, GameData());
    int announced = 0;
    s.hub().OnRPMUpgrade.Subscribe([&] { ++announced; });
    s.gm->gameData.upgrades[1].functionToCall(500);
    // 500 rounds a minute is one round every 60 / 500 = 0.12 s.
    EXPECT_EQ(s.gm->gameData.fireRate, 0.12f);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(s.world.Instance<GameManager>(), s.gm);
}

}  // namespace
}  // namespace dg
