/*
 * Pins the player record that the game saves: its start values, its eight upgrade tracks and the
 * text form of its claim times. A track's change takes two steps here: IncreaseLevel alters the
 * track's own numbers, and functionToCall then carries the current value into the record. Bind
 * supplies those operations where they are missing, and UpdateSkills runs them for the tracks that
 * have one. Only the fire rate test builds a world, to give the record an event hub; the others
 * show that a record works without one.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GameData.h"
#include "core/GameEventManager.h"
#include "platform/engine/World.h"
#include "platform/text/FloatText.h"

namespace dg {
namespace {

TEST(GameData, NewRecordHoldsStartValuesAndDerivedGun) {
    const GameData d;
    EXPECT_EQ(d.gold, 0);
    EXPECT_EQ(d.ammoCount, 1000);
    EXPECT_EQ(d.rocketCount, 5);
    EXPECT_EQ(d.baseIncome, 30);
    EXPECT_EQ(d.maxMapLevel, 1);
    EXPECT_EQ(d.ammoDamage, 10);
    EXPECT_EQ(d.rpm, 400);
    // Both rates fit the rpm: 60 / 400 = 0.15 and 400 / 1000 + 0.05 = 0.45.
    EXPECT_EQ(d.fireRate, 0.15f);
    EXPECT_FLOAT_EQ(d.gunPitchRate, 0.45f);  // 0.4f + 0.05f is one step above 0.45f
    EXPECT_EQ(d.accuracy, 50);
    EXPECT_EQ(d.accuracySpread, 0.05f);
    EXPECT_EQ(d.bulletSpeed, 60);
    EXPECT_EQ(d.rocketExplosionDamage, 10);
    EXPECT_EQ(d.rocketExplosionRadius, 5);
    EXPECT_EQ(d.rocketCapacity, 10);
    EXPECT_EQ(d.rocketSpeed, 30);
    ASSERT_EQ(d.upgrades.size(), 8u);
    const char* names[] = {"Ammo Damage",   "RPM",         "Accuracy",        "Bullet Speed",
                           "Rocket Damage", "Rocket Area", "Rocket Capacity", "Rocket Speed"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(d.upgrades[i].id, i + 1);
        EXPECT_EQ(d.upgrades[i].type, i + 1);
        EXPECT_EQ(d.upgrades[i].name, names[i]);
        EXPECT_TRUE(d.upgrades[i].functionToCall);
    }
    // These tracks have just been shown to hold an operation, yet they equal ones built with
    // nullptr, so equality ignores functionToCall.
    EXPECT_EQ(d.upgrades[0], UpgradeData(1, 1, "Ammo Damage", 0, 10, 1, 12, 500, 20, nullptr));
    EXPECT_EQ(d.upgrades[2], UpgradeData(3, 3, "Accuracy", 0, 50, 1, 48, 500, 24, nullptr));
    EXPECT_EQ(d.upgrades[4], UpgradeData(5, 5, "Rocket Damage", 0, 10, 1, 14, 2000, 20, nullptr));
}

TEST(GameData, FireRateInFloatArithmeticAnnouncesTheChange) {
    World world;
    auto& hub = GameEventManager::Of(world);
    GameData d(&hub);
    int announced = 0;
    hub.OnRPMUpgrade.Subscribe([&] { ++announced; });
    d.UpdateFireRate(500);
    EXPECT_EQ(d.rpm, 500);
    EXPECT_EQ(text::ShortestFloat(d.fireRate), "0.12");
    EXPECT_EQ(text::ShortestFloat(d.gunPitchRate), "0.55");
    EXPECT_EQ(announced, 1);
}

TEST(GameData, IncreaseLevelThenApplyChangesTheMatchingGunValue) {
    GameData d;
    UpgradeData& speed = d.upgrades[3];
    speed.IncreaseLevel(100, 700);
    EXPECT_EQ(speed.level, 1);
    EXPECT_EQ(speed.currentValue, 80);
    EXPECT_EQ(speed.nextUpgradeLevel, 2);
    EXPECT_EQ(speed.nextUpgradeValue, 100);
    EXPECT_EQ(speed.nextUpgradeCost, 700);
    speed.functionToCall(speed.currentValue);
    EXPECT_EQ(d.bulletSpeed, 80);
}

// A copied or replaced record must never drive the record it came from.
TEST(GameData, CopiesAndMovesBindTracksToThemselves) {
    GameData original;
    GameData copy = original;
    copy.upgrades[0].functionToCall(77);
    EXPECT_EQ(copy.ammoDamage, 77);
    EXPECT_EQ(original.ammoDamage, 10);

    GameData live;
    // The temporary dies at the end of this statement; a track still bound to it would write into
    // a dead object.
    live = GameData();
    live.upgrades[6].functionToCall(30);
    EXPECT_EQ(live.rocketCapacity, 30);

    GameData moved = std::move(copy);
    moved.upgrades[1].functionToCall(600);
    EXPECT_EQ(moved.rpm, 600);
    EXPECT_EQ(moved.fireRate, 0.1f);
}

TEST(GameData, BindGivesLoadedTracksTheirOperationsWithoutApplyingThem) {
    GameData d;
    for (UpgradeData& t : d.upgrades) {
        t.functionToCall = nullptr;
    }
    d.upgrades[7].currentValue = 55;
    d.UpdateSkills();  // unbound tracks are skipped
    EXPECT_EQ(d.rocketSpeed, 30);
    // A null hub is accepted, and binding alone leaves rocketSpeed at 30 until UpdateSkills passes
    // the 55 on.
    d.Bind(nullptr);
    EXPECT_EQ(d.rocketSpeed, 30);
    d.UpdateSkills();
    EXPECT_EQ(d.rocketSpeed, 55);
}

TEST(GameData, ClaimTimesRoundTripAndUnreadableOnesAreTheMinimumDate) {
    GameData d;
    EXPECT_EQ(d.GetLastAmmoClaimTime(), DateTime::MinValue());
    const DateTime when = DateTime::FromParts(2024, 3, 9, 17, 5, 22, 1234567, 60);
    d.SetLastGoldClaimTime(when);
    EXPECT_EQ(d.lastGoldClaimTime, "2024-03-09T17:05:22.1234567+01:00");
    EXPECT_EQ(d.GetLastGoldClaimTime(), when);

    // Offsets are in minutes, so -330 is written as -05:30, and a zero fraction still takes seven
    // digits.
    const DateTime west = DateTime::FromParts(1999, 12, 31, 23, 59, 0, 0, -330);
    d.SetLastRocketClaimTime(west);
    EXPECT_EQ(d.lastRocketClaimTime, "1999-12-31T23:59:00.0000000-05:30");
    EXPECT_TRUE(d.GetLastRocketClaimTime().SameInstant(west));

    // The dated ones each break one rule: month 13, 30 February, hour 25, and an offset sign
    // without digits.
    for (const char* bad : {"", "yesterday", "2024-13-01", "2024-02-30T10:00", "2024-01-01T25:00",
                            "2024-01-01T10:00:00+"}) {
        d.lastAmmoClaimTime = bad;
        EXPECT_EQ(d.GetLastAmmoClaimTime(), DateTime::MinValue()) << bad;
    }
    // Outer spaces, a space in place of the T and missing seconds are all accepted.
    d.lastAmmoClaimTime = " 2024-01-02 08:30 ";
    EXPECT_EQ(d.GetLastAmmoClaimTime(), DateTime::FromParts(2024, 1, 2, 8, 30));
    d.lastAmmoClaimTime = "2024-01-02T08:30:00Z";
    // Only the day is compared, which leaves the clock time and offset of the Z form open.
    EXPECT_EQ(d.GetLastAmmoClaimTime().DayNumber(), DateTime::FromParts(2024, 1, 2).DayNumber());
}

}  // namespace
}  // namespace dg
