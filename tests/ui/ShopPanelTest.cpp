/*
 * Checks when the upgrade and shop buttons can be pressed, what the upgrade labels say and where
 * the scroll views come to rest. The tests write gold, levels and stock straight into the game
 * data, which changes no widget by itself; a hub event or a direct call on the interface then
 * makes it read the data again. Button states are collected into a list of flags in a fixed order,
 * so one comparison covers a whole panel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ScrollRect.h"
#include "ui/HudScene.h"

namespace dg {
namespace {

using testing::HudScene;

// The interface keeps references to the labels only. Each label is a direct child of its button,
// so the button is found one step up.
Button& UpgradeButton(const Ref<Text>& label) {
    return *label->gameObject().parent()->GetComponent<Button>();
}

// The order matches the upgrades list in the game data: rpm is entry 1 in both, accuracy entry 2.
std::vector<bool> UpgradeStates(const HudScene& s) {
    const Ref<Text> labels[] = {s.ui->ammoDamageButton,     s.ui->rpmButton,
                                s.ui->accuracyButton,       s.ui->bulletSpeedButton,
                                s.ui->rocketDamageButton,   s.ui->rocketAreaButton,
                                s.ui->rocketCapacityButton, s.ui->rocketSpeedButton};
    std::vector<bool> states;
    for (const Ref<Text>& label : labels) {
        states.push_back(UpgradeButton(label).interactable);
    }
    return states;
}

std::vector<bool> ShopStates(const HudScene& s) {
    std::vector<bool> states;
    for (const UIManager::ShopButton& b : s.ui->shopButtons) {
        states.push_back(b.shopButton->interactable);
    }
    return states;
}

TEST(UpgradePanel, LabelsShowTheNextLevelAndPriceOrMax) {
    HudScene s;
    EXPECT_EQ(s.ui->ammoDamageButton->text,
              "Level: 1\n\n   500");  // written before the first frame
    EXPECT_EQ(s.ui->rocketDamageButton->text, "Level: 1\n\n   2000");

    UpgradeData& rpm = s.data().upgrades[1];
    rpm.level = 7;
    rpm.nextUpgradeLevel = 8;
    rpm.nextUpgradeCost = 4100;
    s.ui->UpdateUpgradeButton(rpm);
    EXPECT_EQ(s.ui->rpmButton->text, "Level: 8\n\n   4100");
    rpm.level = rpm.maxLevel;
    s.ui->UpdateUpgradeButton(rpm);
    EXPECT_EQ(s.ui->rpmButton->text, "Level: Max\n\n   ---");

    // Copied from rpm while that track is at its maximum, so the unknown name passes silently at
    // first. Only below the maximum, at level 3, is the missing label reported, and the rpm label
    // is left as it was.
    UpgradeData laser = rpm;
    laser.name = "Laser";
    s.ui->UpdateUpgradeButton(laser);  // at its maximum: no label, no complaint
    EXPECT_FALSE(s.log->Contains(LogLevel::Error, "Upgrade button for Laser not found!"));
    laser.level = 3;
    s.ui->UpdateUpgradeButton(laser);
    EXPECT_TRUE(s.log->Contains(LogLevel::Error, "Upgrade button for Laser not found!"));
    EXPECT_EQ(s.ui->rpmButton->text, "Level: Max\n\n   ---");

    s.gm->ResetGameData();
    s.hub().OnGameReset.Raise();
    EXPECT_EQ(s.ui->rpmButton->text, "Level: 1\n\n   500");
}

TEST(UpgradePanel, ButtonsAndBadgeAtTheCostAndOneBelow) {
    struct Case {
        int gold;
        std::vector<bool> buttons;  // in track order; the first four cost 500, the rest more
        bool badge;
    };
    // Gold equal to the price is enough: 500 turns on the first four, 499 turns them off again,
    // and 2000 also reaches the rocket tracks. The badge is lit as soon as one track can be
    // bought.
    const Case cases[] = {
        {500, {true, true, true, true, false, false, false, false}, true},
        {499, {false, false, false, false, false, false, false, false}, false},
        {2000, {true, true, true, true, true, true, true, true}, true},
    };
    for (const Case& c : cases) {
        HudScene s;
        s.data().gold = c.gold;
        s.hub().OnUpgradeBuy.Raise();
        EXPECT_EQ(UpgradeStates(s), c.buttons) << c.gold;
        // The badge starts as the opposite of what is expected, so the event has to change it for
        // the check to pass.
        s.ui->upgradeBadge->gameObject().SetActive(!c.badge);
        s.hub().OnLevelEnd.Raise();
        EXPECT_EQ(HudScene::Shown(s.ui->upgradeBadge), c.badge) << c.gold;
        s.hub().OnUpgradeScreenActivate.Raise();
        EXPECT_FALSE(HudScene::Shown(s.ui->upgradeBadge)) << c.gold;
    }
}

TEST(UpgradePanel, TrackAtItsMaximumIsOffWhateverTheGold) {
    HudScene s;
    s.data().gold = 1000000;
    for (UpgradeData& track : s.data().upgrades) {
        track.level = track.maxLevel;
    }
    // Only accuracy is below its maximum, so a million gold turns on that one button. Once it is
    // full as well, the badge goes out too.
    s.data().upgrades[2].level = 5;
    s.hub().OnUpgradeScreenActivate.Raise();
    EXPECT_EQ(UpgradeStates(s),
              (std::vector<bool>{false, false, true, false, false, false, false, false}));
    s.data().upgrades[2].level = s.data().upgrades[2].maxLevel;
    s.hub().OnLevelEnd.Raise();
    EXPECT_FALSE(HudScene::Shown(s.ui->upgradeBadge));
}

TEST(ShopPanel, ButtonsFollowGoldAndTheCeilings) {
    struct Case {
        int gold, ammo, rockets, capacity;
        std::vector<bool> buttons;  // items 6 (300), 7 (550), 8 (1000), 10 (400), 11 (700)
    };
    // Item 7 costs 550, so 549 gold turns it off. The ceilings look at the stock before buying:
    // 19999 rounds still allow the pack of 2000, and 9 rockets of 10 allow the pack of ten. At the
    // ceiling or beyond it, gold no longer helps.
    const Case cases[] = {
        {550, 1000, 5, 10, {true, true, false, true, false}},
        {549, 1000, 5, 10, {true, false, false, true, false}},
        {5000, 19999, 9, 10, {true, true, true, true, true}},
        {5000, 20000, 10, 10, {false, false, false, false, false}},
        {5000, 25000, 12, 10, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        HudScene s;
        s.data().gold = c.gold;
        s.data().ammoCount = c.ammo;
        s.data().rocketCount = c.rockets;
        s.data().rocketCapacity = c.capacity;
        s.hub().OnShopScreenActivate.Raise();
        EXPECT_EQ(ShopStates(s), c.buttons) << c.gold << " gold, " << c.ammo << " rounds";
        EXPECT_EQ(s.ui->rewardedAdText->text, "900");
    }
}

TEST(ShopPanel, ItemMissingFromTheCatalogueIsGovernedByItsLimitAlone) {
    // Neither 9 nor 12 is in the test catalogue, so there is no price to hold against the empty
    // purse and both stay on until the stock is full.
    HudScene s({9, 12});
    ASSERT_EQ(s.ui->shopButtons.size(), 2u);
    s.data().gold = 0;
    s.hub().OnShopBuy.Raise();
    EXPECT_EQ(ShopStates(s), (std::vector<bool>{true, true}));
    s.data().ammoCount = 20000;
    s.data().rocketCount = 10;
    s.hub().OnGameReset.Raise();
    EXPECT_EQ(ShopStates(s), (std::vector<bool>{false, false}));
}

TEST(ShopPanel, AmmoLimitCheckTouchesOnlyItemsSixToEight) {
    HudScene s;
    s.data().gold = 0;
    // Item 11 is switched off by hand and must stay off, while item 10 must stay on. With no gold
    // at all items 6 to 8 are still on, because this check looks at the ammunition and not at the
    // price.
    s.ui->shopButtons.back().shopButton->interactable = false;
    s.ui->CheckAmmoLimit();
    EXPECT_EQ(ShopStates(s), (std::vector<bool>{true, true, true, true, false}));
    s.data().ammoCount = 20000;
    s.ui->CheckAmmoLimit();
    EXPECT_EQ(ShopStates(s), (std::vector<bool>{false, false, false, true, false}));
}

TEST(ShopPanel, ShortOfAmmoTheShopScrollsToTheAmmoItem) {
    HudScene s;
    ScrollRect& scroll = *s.ui->shopScrollRect;
    s.hub().OnShopScreenActivate.Raise();
    EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), 0.0f);

    // Ten rounds count as short. The continue check is raised before the shop opens again, since
    // that check is what marks the player as out of ammunition.
    s.data().ammoCount = 10;
    s.hub().CheckContinueButton.Raise();
    s.hub().OnShopScreenActivate.Raise();
    // The ammunition card's centre over the content's width, as the cards are laid out.
    const RectTransform& item = *s.ui->targetAmmoItem;
    const float centre = item.localPosition().x + 0.5f * item.rect().width;
    const float expected = centre / s.ui->shopScrollContent->rect().width;
    // Guards the test itself: a target near 0 could not be told from a shop that never scrolled.
    EXPECT_GT(expected, 0.1f);
    EXPECT_NEAR(scroll.horizontalNormalizedPosition(), expected, 1e-4f);
}

TEST(ShopPanel, MapScrollsToItsTarget) {
    HudScene s;
    // The content is 20 * 96 + 21 * 16 = 2256 high and 1 means the top, so the expected position
    // is about 0.986.
    s.ui->FocusOnMapItem();
    // Twenty levels of 96 with 16 around and between; the first level's centre lies 32
    // below the top, reckoned as the map's formula does.
    EXPECT_NEAR(s.ui->mapScrollRect->verticalNormalizedPosition(), 1.0f - 32.0f / 2256.0f, 1e-4f);
}

}  // namespace
}  // namespace dg
