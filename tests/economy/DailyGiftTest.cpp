/*
 * Drives the daily gifts and the rewarded-ad button through button clicks in an assembled scene,
 * then reads back the record, the button states, the raised events, the log and the save file. The
 * folder is declared before the scene in these tests, so the scene is destroyed first and the
 * folder it saves into is removed last. Time moves when a test sets the fake clock, which makes
 * the edges of a day exact to the second. Tests that compare whole event lists clear the trace
 * first, because start-up raises events too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/EconomyScene.h"

namespace dg {
namespace {

using testing::EconomyFolder;
using testing::EconomyScene;
using Names = std::vector<std::string>;
using States = std::vector<bool>;

// Counted in minutes, the same 60 that the scene's default start time uses, so both fall on one
// local calendar.
constexpr int Offset = 60;  // the player's clock runs at UTC+01:00

// The month is fixed, so a case names just the day and time: At(9, 23, 59) is 2024-03-09 23:59:00.
DateTime At(int day, int hour, int minute, int second = 0) {
    return DateTime::FromParts(2024, 3, day, hour, minute, second, 0, Offset);
}

// The comparison goes by date and not by elapsed time: the single minute from 23:59 to 0:00 makes
// a new day, while nearly 24 hours within the 9th do not. A current date before the last claim is
// not a new day either.
TEST(DailyGifts, NewDayGoesByTheLocalCalendarDateOnly) {
    struct Case {
        DateTime last;
        DateTime now;
        bool newDay;
    };
    const Case cases[] = {
        {At(9, 23, 59), At(10, 0, 0), true},
        {At(9, 0, 0), At(9, 23, 59, 59), false},
        {At(9, 12, 0), At(8, 12, 0), false},  // the clock was set back
        {DateTime::MinValue(), At(9, 0, 0), true},
        // Taken further east: still the 9th as that player saw it.
        {DateTime::FromParts(2024, 3, 9, 23, 30, 0, 0, 180), At(9, 23, 45), false},
    };
    EconomyFolder folder;
    EconomyScene s(folder.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last.ToRoundTrip() + " -> " + c.now.ToRoundTrip());
        // IsNewDay is given the last claim alone and takes the current time from this clock, so
        // the clock has to be set first.
        s.clock->Set(c.now);
        EXPECT_EQ(s.gifts->IsNewDay(c.last), c.newDay);
    }
}

TEST(DailyGifts, ANewRecordOffersAllThreeAndLightsTheBadgeOnce) {
    EconomyFolder folder;
    EconomyScene s(folder.path());
    // The states follow the order of giftButtons: ammunition, rockets, gold.
    EXPECT_EQ(s.GiftStates(), (States{true, true, true}));
    EXPECT_EQ(s.log->Count("Daily is active"), 1u);
    EXPECT_EQ(s.trace->Count("OnShopBadgeActivated"), 1u);
    EXPECT_TRUE(s.ui->shopBadge->gameObject().activeSelf());
}

TEST(DailyGifts, GoldGiftPaysAnnouncesClearsTheBadgeAndSaves) {
    EconomyFolder folder;
    EconomyScene s(folder.path(), At(9, 15, 30));
    s.trace->Clear();

    EXPECT_TRUE(s.giftButtons[2]->Click());
    EXPECT_EQ(s.data().gold, 480);
    EXPECT_EQ(s.data().totalGoldGifted, 480);
    EXPECT_EQ(s.trace->messages, (Names{"You earned\n\n480\n\nGold!"}));
    // The gold event carries 0 although 480 was credited, so a listener cannot learn the amount
    // from its argument.
    EXPECT_EQ(s.trace->names, (Names{"OnGoldChanged 0", "Sound GoldEarn", "OnShopBadgeDeactivated",
                                     "OnShopBuy", "MainMenuUIChanged"}));
    EXPECT_FALSE(s.ui->shopBadge->gameObject().activeSelf());
    EXPECT_EQ(s.GiftStates(), (States{true, true, false}));
    // The claim is stored with its UTC offset, which keeps the local date it was made on.
    EXPECT_EQ(s.data().lastGoldClaimTime, "2024-03-09T15:30:00.0000000+01:00");
    EXPECT_EQ(s.SavedRecord()["gold"], 480);
    EXPECT_EQ(s.SavedRecord()["lastGoldClaimTime"], "2024-03-09T15:30:00.0000000+01:00");

    // OnLevelEnd makes the buttons be judged again at the new time. The last second of the 9th
    // still keeps gold closed; midnight opens it.
    s.clock->Set(At(9, 23, 59, 59));
    s.hub().OnLevelEnd.Raise();
    EXPECT_EQ(s.GiftStates(), (States{true, true, false}));
    s.clock->Set(At(10, 0, 0));
    s.hub().OnLevelEnd.Raise();
    EXPECT_EQ(s.GiftStates(), (States{true, true, true}));
}

// A new record holds 1000 rounds, so the gift of 90 gives 1090. The second click on the same day
// returns false and pays nothing.
TEST(DailyGifts, AmmunitionAloneLeavesTheBadgeLit) {
    EconomyFolder folder;
    EconomyScene s(folder.path());
    s.trace->Clear();
    EXPECT_TRUE(s.giftButtons[0]->Click());
    EXPECT_EQ(s.data().ammoCount, 1090);
    EXPECT_EQ(s.data().totalAmmoGifted, 90);
    EXPECT_EQ(s.trace->Count("OnShopBadgeDeactivated"), 0u);
    EXPECT_TRUE(s.ui->shopBadge->gameObject().activeSelf());
    EXPECT_EQ(s.GiftStates(), (States{false, true, true}));
    EXPECT_FALSE(s.giftButtons[0]->Click()) << "claimed for today";
    EXPECT_EQ(s.data().ammoCount, 1090);
}

// Capacity is 10 in a new record, so the gift of 2 ends at 12. A purchase is refused at that same
// point.
TEST(DailyGifts, RocketsAreGivenEvenAtCapacity) {
    EconomyFolder folder;
    EconomyScene s(folder.path());
    s.data().rocketCount = s.data().rocketCapacity;
    EXPECT_TRUE(s.giftButtons[1]->Click());
    EXPECT_EQ(s.data().rocketCount, 12);
    EXPECT_EQ(s.data().totalRocketGifted, 2);
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "Daily Rocket Earned"));
}

// The inner scopes end one scene before the next opens the same folder, so a claim can reach the
// next start through the save file alone.
TEST(DailyGifts, AGiftTakenAt2359ComesBackAfterMidnightAtTheNextStart) {
    EconomyFolder folder;
    {
        EconomyScene s(folder.path(), At(9, 23, 59));
        for (Button* b : s.giftButtons) {
            EXPECT_TRUE(b->Click());
        }
        EXPECT_EQ(s.GiftStates(), (States{false, false, false}));
    }
    {
        EconomyScene s(folder.path(), At(9, 23, 59, 59));
        EXPECT_EQ(s.GiftStates(), (States{false, false, false}));
        EXPECT_EQ(s.trace->Count("OnShopBadgeActivated"), 0u);
    }
    // One second past midnight, so the claims made on the 9th no longer hold.
    EconomyScene s(folder.path(), At(10, 0, 0, 1));
    EXPECT_EQ(s.GiftStates(), (States{true, true, true}));
    EXPECT_EQ(s.trace->Count("OnShopBadgeActivated"), 1u);
}

TEST(DailyGifts, AdButtonFollowsTheAdCycleAndSavesBeforeTheAdPlays) {
    EconomyFolder folder;
    EconomyScene s(folder.path());
    // The interface's first "watched" announcement turned the button off and asked for an ad.
    EXPECT_FALSE(s.adButton->interactable);
    s.Frame();
    ASSERT_EQ(s.sdk->rewardeds.size(), 1u);
    EXPECT_TRUE(s.adButton->interactable) << "on once the ad has loaded";

    // Written straight into the record without saving, so finding 100 in the file later proves
    // that the click itself saved.
    s.data().gold = 100;
    s.trace->Clear();
    EXPECT_TRUE(s.adButton->Click());
    EXPECT_FALSE(s.adButton->interactable);
    EXPECT_EQ(s.trace->names, (Names{"OnRewardedAdWatch Shop", "Sound GoldEarn", "OnShopBuy",
                                     "MainMenuUIChanged"}));
    EXPECT_EQ(s.sdk->rewardeds[0]->shownCount, 1);
    EXPECT_EQ(s.SavedRecord()["gold"], 100) << "saved while the ad plays, before its reward";

    const size_t saves = s.Saves();
    // The amount of 1 reported here does not set the payout: gold goes from 100 to 1000, a gain of
    // 900.
    s.sdk->rewardeds[0]->GrantReward({"coins", 1.0});
    s.Frame();
    EXPECT_EQ(s.data().gold, 1000);
    EXPECT_EQ(s.SavedRecord()["gold"], 1000) << "the reward is saved once it is paid";
    EXPECT_EQ(s.Saves(), saves + 1);
    EXPECT_FALSE(s.adButton->interactable);
    // The button stayed off in the frame that paid the reward; the next ad is ready after one
    // more.
    s.Frame();
    EXPECT_EQ(s.sdk->rewardeds.size(), 2u);
    EXPECT_TRUE(s.adButton->interactable) << "on again when the next ad has loaded";
}

}  // namespace
}  // namespace dg
