/*
 * Checks the small functions that turn game numbers into what the player reads: shares of a limit,
 * banner texts, map marks and scroll positions, upgrade previews and the controls card. Most take
 * plain values and return a result, so tables of inputs and expected outputs are enough. The tests
 * of controls need a world, because the key bindings belong to it and the stored keys are loaded
 * from its preferences.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameData.h"
#include "persistence/PreferenceKeys.h"
#include "platform/engine/World.h"
#include "platform/input/ControlSettings.h"
#include "ui/feedback/ControlsCard.h"
#include "ui/feedback/ControlsPage.h"
#include "ui/feedback/MenuGuide.h"
#include "ui/feedback/PlayFeedback.h"

namespace dg {
namespace {

// A share is the escaped amount divided by its limit and held to at most 1: 50 of 200 gives 0.25,
// and 450 of 200 would be 2.25 but gives 1. A limit of zero or less gives 0, which also avoids the
// division.
TEST(Feedback, TheStakesBarsShowHowMuchOfEachLimitHasEscaped) {
    struct Case {
        int fugitives, maxFugitives, damage, maxDamage;
        float fugitiveShare, damageShare;
    };
    const std::vector<Case> cases = {
        {0, 6, 0, 200, 0.0f, 0.0f},   {3, 6, 50, 200, 0.5f, 0.25f},
        {6, 6, 200, 200, 1.0f, 1.0f}, {9, 6, 450, 200, 1.0f, 1.0f},  // past the limit: full
        {2, 0, 30, -1, 0.0f, 0.0f},  // no limit set: nothing at stake
    };
    for (const Case& c : cases) {
        const Stakes s = StakesOf(c.fugitives, c.maxFugitives, c.damage, c.maxDamage);
        EXPECT_FLOAT_EQ(s.fugitives, c.fugitiveShare) << c.fugitives << " of " << c.maxFugitives;
        EXPECT_FLOAT_EQ(s.damage, c.damageShare) << c.damage << " of " << c.maxDamage;
    }
}

// The wave argument is an index from zero, so 1 reads as wave 2 and index 4 is the last of five.
// The level number, in contrast, is shown as it is passed.
TEST(Feedback, TheWaveBannerCountsFromOneAndCallsTheLastWave) {
    EXPECT_EQ(WaveBannerText(1, 5), "Wave 2 / 5");
    EXPECT_EQ(WaveBannerSubText(1, 5), "");
    EXPECT_EQ(WaveBannerText(4, 5), "Wave 5 / 5");
    EXPECT_EQ(WaveBannerSubText(4, 5), "The last wave!");
    EXPECT_EQ(LevelLimitsText(3, 6, 200),
              "Level 3\nEscapes allowed: 6\nEscaped damage allowed: 200");
}

TEST(Feedback, TheMapMarksLevelsAndScrollsToTheNextOne) {
    EXPECT_EQ(MapMarkOf(1, 4), MapMark::Won);
    EXPECT_EQ(MapMarkOf(3, 4), MapMark::Won);
    EXPECT_EQ(MapMarkOf(4, 4), MapMark::Next);
    EXPECT_EQ(MapMarkOf(5, 4), MapMark::Locked);
    // Past the last level the last one is the one to play again.
    EXPECT_EQ(NextLevelToPlay(4, 20), 4);
    // Results are held within 1 and the number of levels, so both 21 of 20 and 0 still name a
    // level that exists.
    EXPECT_EQ(NextLevelToPlay(21, 20), 20);
    EXPECT_EQ(NextLevelToPlay(0, 20), 1);
    struct Case {
        // The position runs from 1 at the top to 0 at the foot. With 1000 of content in a view of
        // 400 the travel is 600. Centring a point at 500 means scrolling 500 - 200 = 300, so the
        // position is 1 - 300 / 600 = 0.5, and results beyond either end are clamped.
        float content, view, centreFromTop, position;
    };
    const std::vector<Case> cases = {
        {1000, 400, 100, 1.0f},  // near the top: no scrolling
        {1000, 400, 500, 0.5f},  // the middle of the travel
        {1000, 400, 950, 0.0f},  // near the foot: as far as it goes
        {300, 400, 250, 1.0f},   // content that fits does not scroll
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(MapScrollTarget(c.content, c.view, c.centreFromTop), c.position)
            << c.centreFromTop;
    }
}

TEST(Feedback, AnUpgradePreviewReadsTheCurrentAndNextValueWithItsUnit) {
    GameData data;
    const UpgradeData& damage = data.upgrades.front();
    // The expected text is built from the upgrade's own values, so rebalancing the numbers does
    // not break the test. The unit is fixed, though, so the first upgrade in the list has to
    // remain the one measured in dmg.
    EXPECT_EQ(UpgradePreviewText(damage), std::to_string(damage.currentValue) + " \u2192 " +
                                              std::to_string(damage.nextUpgradeValue) + " dmg");
    UpgradeData top = damage;
    // At the maximum level there is no next value to offer, so the arrow and the second number
    // give way to the note.
    top.level = top.maxLevel;
    EXPECT_EQ(UpgradePreviewText(top), std::to_string(top.currentValue) + " dmg (max)");
}

TEST(Feedback, TheControlsCardExplainsTheInputsAtHandWithThePlayersKeys) {
    World world;
    ControlSettings& controls = ControlSettings::Of(world);
    // Rebinding before the text is made shows that the card reads the current binding. The key is
    // bound in lower case and shown as a capital.
    controls.Bind(ControlSettings::Action::Rocket, 'q');
    const std::string desktop = ControlsCardText({true, false, false}, controls);
    EXPECT_NE(desktop.find("Keyboard and mouse"), std::string::npos);
    EXPECT_NE(desktop.find("Q: rocket"), std::string::npos);
    EXPECT_EQ(desktop.find("Touch"), std::string::npos);
    const std::string phone = ControlsCardText({false, true, true}, controls);
    EXPECT_EQ(phone.find("Keyboard"), std::string::npos);
    EXPECT_NE(phone.find("Swipe to aim, or tilt the phone"), std::string::npos);
    EXPECT_NE(phone.find("Gamepad"), std::string::npos);
}

TEST(Feedback, StoredKeysThatClashStillLeaveEveryControlAKeyOfItsOwn) {
    World world;
    // Both actions ask for the same key, so loading can leave it to just one of them and must find
    // another for the other.
    world.prefs.SetInt(PreferenceKeys::KeyRocket, 'x');
    world.prefs.SetInt(PreferenceKeys::KeyZoom, 'x');
    world.prefs.SetInt(PreferenceKeys::KeyPause, '#');  // not a key the settings can bind
    world.prefs.SetFloat(PreferenceKeys::UiScale, 9.0f);
    LoadControlPreferences(world);
    const ControlSettings& controls = ControlSettings::Of(world);
    std::vector<int> keys;
    // The positions checked below follow the order of Actions, so reordering that list moves the
    // expected keys as well.
    for (const ControlSettings::Action a : ControlSettings::Actions) {
        keys.push_back(controls.Key(a));
    }
    EXPECT_EQ(keys[1], 'x');
    EXPECT_EQ(keys[2], 'p');
    // Compares each pair once, which also catches a replacement key that collides with a third
    // action.
    for (size_t i = 0; i < keys.size(); ++i) {
        for (size_t j = i + 1; j < keys.size(); ++j) {
            EXPECT_NE(keys[i], keys[j]) << i << " and " << j;
        }
    }
    // The stored scale of 9 is above the allowed range and is brought down to the maximum rather
    // than dropped for a default.
    EXPECT_FLOAT_EQ(controls.uiScale, MaxUiScale);
}

}  // namespace
}  // namespace dg
