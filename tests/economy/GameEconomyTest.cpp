/*
 * Checks the shop economy from request to saved result: items and upgrades bought with gold, paid
 * gold packs, store price labels, the failure popup and the shortcuts that fill everything up.
 * Most tests set the gold and stocks directly in the live record, clear the trace, make one call
 * and compare the record, the ordered events and often the save file. Refusals get equal weight,
 * since a refused purchase must leave gold and stocks alone. The price map test builds a bare
 * world instead, because it needs lists of unequal length.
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

// Types count from 1 and the vector from 0, so type 5 is upgrades[4]. Pass 1 to 8 only; the index
// is not checked. The reference points into the live record, so later purchases show through it.
UpgradeData& Track(EconomyScene& s, int type) {
    return s.data().upgrades[static_cast<size_t>(type - 1)];
}

// The recorder is in place before the first frame, so this count includes the update made at
// start-up.
TEST(GameEconomy, StartResizesTheCollidersForTheLoadedRecord) {
    EconomyFolder folder;
    EconomyScene s(folder.path());
    EXPECT_EQ(s.trace->Count("ColliderUpdate"), 1u);
}

// The ceiling of 20000 is tested before the purchase and does not cut it short: 19800 is below it,
// so all 500 rounds are added and 20300 results. Spending is totalled as a negative number, here
// -300.
TEST(GameEconomy, AmmoJustBelowTheCeilingBringsTheWholeItemAndSaves) {
    EconomyFolder folder;
    EconomyScene s(folder.path());
    s.data().ammoCount = 19800;
    s.data().gold = 400;
    s.trace->Clear();

    s.economy->BuyItem(6);
    EXPECT_EQ(s.data().ammoCount, 20300);
    EXPECT_EQ(s.data().gold, 100);
    EXPECT_EQ(s.data().totalAmmoBought, 500);
    EXPECT_EQ(s.data().totalGoldSpent, -300);
    // The events carry the change, 500 and -300, rather than the new totals.
    EXPECT_EQ(s.trace->names, (Names{"OnAmmoChanged 500", "OnGoldChanged -300", "Sound AmmoEarn",
                                     "MainMenuUIChanged", "OnShopBuy"}));
    EXPECT_EQ(s.SavedRecord()["ammoCount"], 20300);
}

// A new record holds 5 rockets with room for 10, so a pack of 5 fills it exactly.
TEST(GameEconomy, RocketPurchaseBelowCapacity) {
    EconomyFolder folder;
    EconomyScene s(folder.path());
    s.data().gold = 1000;
    s.trace->Clear();
    s.economy->BuyItem(10);
    EXPECT_EQ(s.data().rocketCount, 10);
    EXPECT_EQ(s.data().totalRocketBought, 5);
    EXPECT_EQ(s.data().gold, 600);
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "Rocket purchased."));
    EXPECT_EQ(s.trace->names, (Names{"OnRocketChanged 5", "OnGoldChanged -400", "Sound RocketEarn",
                                     "MainMenuUIChanged", "OnShopBuy"}));
}

// There are two kinds of refusal. Too little gold or an unknown id ends the call at once, with no
// event and no save. A full stock or an unhandled name still refreshes the menu and saves,
// although nothing was bought.
TEST(GameEconomy, RefusedItemsChangeNothing) {
    struct Case {
        const char* what;
        int id;
        int gold;
        int ammo;
        int rockets;
        LogLevel level;
        const char* line;
        bool refreshesAndSaves;  // the menu refreshes and the record is saved all the same
    };
    // The figures sit on the limits: 20000 rounds and 10 rockets are already full, and 299 gold is
    // one short of the 300 that item 6 costs.
    const Case cases[] = {
        {"ammo at the ceiling", 6, 5000, 20000, 5, LogLevel::Info, "Your ammo capacity is full!.",
         true},
        {"rockets at capacity", 10, 5000, 1000, 10, LogLevel::Info,
         "Your rocket capacity is full!.", true},
        {"a name the shop does not sell", 20, 5000, 1000, 5, LogLevel::Info, "Something wrong",
         true},
        {"one gold short", 6, 299, 1000, 5, LogLevel::Info, "Not enough gold to buy the item.",
         false},
        {"an id not in the shop", 99, 5000, 1000, 5, LogLevel::Error,
         "Item not found in the shop list.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one folder path, since it comes from the test's name. A new folder
        // object per case wipes it, so no case loads the save of the one before.
        EconomyFolder folder;
        EconomyScene s(folder.path());
        s.data().gold = c.gold;
        s.data().ammoCount = c.ammo;
        s.data().rocketCount = c.rockets;
        s.trace->Clear();
        const size_t savesBefore = s.Saves();

        s.economy->BuyItem(c.id);
        EXPECT_TRUE(s.log->Contains(c.level, c.line));
        EXPECT_EQ(s.data().gold, c.gold);
        EXPECT_EQ(s.data().ammoCount, c.ammo);
        EXPECT_EQ(s.data().rocketCount, c.rockets);
        const Names refresh = {"MainMenuUIChanged", "OnShopBuy"};
        EXPECT_EQ(s.trace->names, c.refreshesAndSaves ? refresh : Names{});
        EXPECT_EQ(s.Saves(), savesBefore + (c.refreshesAndSaves ? 1 : 0));
    }
}

// The first step comes from the new record itself: cost 500, value 12, so 800 gold becomes 300.
// What follows it is then read from the catalogue. The expected 102 and 1002 name their row, type
// 1 and level 2.
TEST(GameEconomy, FirstAmmoDamageLevelTakesTheLevelTwoRow) {
    EconomyFolder folder;
    EconomyScene s(folder.path());
    s.data().gold = 800;
    s.trace->Clear();

    s.economy->BuyUpgrade(1);
    const UpgradeData& t = Track(s, 1);
    EXPECT_EQ(s.data().gold, 300);
    EXPECT_EQ(s.data().totalGoldSpent, -500);
    EXPECT_EQ(t.level, 1);
    EXPECT_EQ(t.currentValue, 12);
    EXPECT_EQ(s.data().ammoDamage, 12);
    EXPECT_EQ(t.nextUpgradeLevel, 2);
    EXPECT_EQ(t.nextUpgradeValue, 102);  // the catalogue's type 1, level 2
    EXPECT_EQ(t.nextUpgradeCost, 1002);
    // The label shows the next step and its price, not the level just bought, which is 1.
    EXPECT_EQ(s.ui->ammoDamageButton->text, "Level: 2\n\n   1002");
    EXPECT_EQ(s.trace->names,
              (Names{"OnGoldChanged -500", "MainMenuUIChanged", "OnUpgradeBuy", "Sound GoldEarn"}));
    EXPECT_EQ(s.SavedRecord()["upgrades"][0]["level"], 1);
}

// Going from 19 to 20 leaves the next value at 320 and the next cost at 9000. The catalogue does
// hold a row for level 21, with 521 and 5021, so the unchanged numbers show that the last step
// does not take from it.
TEST(GameEconomy, LastLevelTakesTheShortStepThenRefuses) {
    EconomyFolder folder;
    EconomyScene s(folder.path());
    UpgradeData& t = Track(s, 5);
    t.level = 19;
    t.currentValue = 300;
    t.nextUpgradeLevel = 20;
    t.nextUpgradeValue = 320;
    t.nextUpgradeCost = 9000;
    s.data().gold = 10000;

    s.economy->BuyUpgrade(5);
    EXPECT_EQ(t.level, 20);
    EXPECT_EQ(t.currentValue, 320);
    EXPECT_EQ(t.nextUpgradeLevel, 21);
    EXPECT_EQ(t.nextUpgradeValue, 320);
    EXPECT_EQ(t.nextUpgradeCost, 9000);
    EXPECT_EQ(s.data().rocketExplosionDamage, 320);
    EXPECT_EQ(s.data().gold, 1000);
    EXPECT_EQ(s.ui->rocketDamageButton->text, "Level: Max\n\n   ---");

    // Plenty of gold, so that the level is what causes the refusal and not the price.
    s.data().gold = 100000;
    s.trace->Clear();
    s.economy->BuyUpgrade(5);
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "You have reached the maximum level"));
    EXPECT_EQ(t.level, 20);
    EXPECT_EQ(s.data().gold, 100000);
    EXPECT_TRUE(s.trace->names.empty());
}

TEST(GameEconomy, OnlySpeedAndAreaUpgradesResizeColliders) {
    const int types[] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const int type : types) {
        SCOPED_TRACE(type);
        EconomyFolder folder;
        EconomyScene s(folder.path());
        s.data().gold = 5000;
        s.trace->Clear();
        s.economy->BuyUpgrade(type);
        EXPECT_EQ(Track(s, type).level, 1);
        // Types 4, 6 and 8 are the ones whose purchase must be followed by new collider sizes. The
        // update comes last, after the record has its new values.
        const bool resizes = type == 4 || type == 6 || type == 8;
        EXPECT_EQ(s.trace->Count("ColliderUpdate"), resizes ? 1u : 0u);
        if (resizes) {
            EXPECT_EQ(s.trace->names.back(), "ColliderUpdate");
        }
    }
}

// A refusal must leave the whole record as it was. That matters most for the missing catalogue
// row: the next step has to be found before gold is taken or the level raised, or the player would
// pay for a half-finished upgrade.
TEST(GameEconomy, RefusedUpgradesChangeNothing) {
    struct Case {
        const char* what;
        int type;
        int gold;
        bool dropCatalogueRow;
        LogLevel level;
        const char* line;  // empty: nothing is logged
    };
    const Case cases[] = {
        {"one gold short", 2, 499, false, LogLevel::Info,
         "Not enough gold or upgrade doesn't exist."},
        {"no catalogue row for the next step", 2, 5000, true, LogLevel::Error,
         "Upgrade step not found: type 2, level 2."},
        {"a type no track has", 9, 5000, false, LogLevel::Info, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EconomyFolder folder;
        EconomyScene s(folder.path());
        if (c.dropCatalogueRow) {
            // The economy points at this list rather than holding its own, so a row removed after
            // start-up is missing from its next lookup.
            std::erase_if(s.upgrades.upgradeLevels,
                          [](const UpgradeLevel& u) { return u.upgradeType == 2 && u.level == 2; });
        }
        s.data().gold = c.gold;
        // A full copy, taken after the gold is set, so any later change to a compared field shows
        // up.
        const GameData before = s.data();
        s.trace->Clear();
        const size_t linesBefore = s.log->lines.size();

        s.economy->BuyUpgrade(c.type);
        EXPECT_TRUE(s.data() == before);
        EXPECT_EQ(s.data().rpm, before.rpm);
        EXPECT_TRUE(s.trace->names.empty());
        if (*c.line) {
            EXPECT_TRUE(s.log->Contains(c.level, c.line));
        } else {
            // A type without a track is ignored silently, so the log must not grow at all.
            EXPECT_EQ(s.log->lines.size(), linesBefore);
        }
    }
}

TEST(GameEconomy, PaidGoldPackIsCreditedAndSaved) {
    EconomyFolder folder;
    EconomyScene s(folder.path());
    s.trace->Clear();
    // Raised through the hub, the way a completed store purchase reaches the economy. The argument
    // is the shop id, and pack 2 is worth 3000 gold.
    s.hub().OnIAPBuy.Raise(2);
    EXPECT_EQ(s.data().gold, 3000);
    EXPECT_EQ(s.data().totalGoldBought, 3000);
    EXPECT_EQ(s.trace->messages, (Names{"You earned\n\n3000\n\nGold!!"}));
    EXPECT_EQ(s.trace->names,
              (Names{"OnGoldChanged 3000", "MainMenuUIChanged", "OnShopBuy", "Sound GoldEarn"}));
    EXPECT_EQ(s.SavedRecord()["gold"], 3000);

    s.trace->Clear();
    // An id the list does not hold gives no gold and raises no recorded event; the error in the
    // log is the trace it leaves.
    s.economy->PurchaseGold(42);
    EXPECT_TRUE(s.log->Contains(LogLevel::Error,
                                "Paid gold pack 42 is not in the shop list; no gold was given."));
    EXPECT_TRUE(s.trace->names.empty());
    EXPECT_EQ(s.data().gold, 3000);
}

TEST(GameEconomy, StorePricesGoToTheirLabels) {
    EconomyFolder folder;
    EconomyScene s(folder.path());
    s.hub().OnProductPriceFetched.Raise("gold_medium", "2,99 €");
    EXPECT_EQ(s.priceLabels[1]->text, "2,99 €");
    EXPECT_EQ(s.priceLabels[0]->text, "");

    // A product without a label is reported as a warning, and the prices already shown stay as
    // they are.
    s.hub().OnProductPriceFetched.Raise("gold_huge", "99,99 €");
    EXPECT_TRUE(
        s.log->Contains(LogLevel::Warning, "[Price Update Failed] Unknown productId: gold_huge"));
    EXPECT_EQ(s.priceLabels[0]->text, "");
    EXPECT_EQ(s.priceLabels[1]->text, "2,99 €");
}

TEST(GameEconomy, PriceMapPairsTheShorterListAndKeepsTheLaterLabelOfARepeat) {
    World world;
    GameObject& host = world.CreateObject("Shop");
    host.SetActive(false);
    auto& economy = host.AddComponent<GameEconomy>();
    Text& a = world.CreateObject("A").AddComponent<Text>();
    Text& b = world.CreateObject("B").AddComponent<Text>();
    Text& c = world.CreateObject("C").AddComponent<Text>();
    // Pairing stops at the shorter list: p1 with a, p2 with b, p1 with c, and p4 is left out. The
    // second p1 replaces the first, so two entries remain and p1 writes to c.
    economy.productIds = {"p1", "p2", "p1", "p4"};
    economy.priceTexts = {&a, &b, &c};
    // The map is built on activation, which is why both lists are filled while the object is
    // inactive.
    host.SetActive(true);

    ASSERT_EQ(economy.priceLabels().size(), 2u);
    EXPECT_EQ(economy.priceLabels().at("p1").get(), &c);
    EXPECT_EQ(economy.priceLabels().at("p2").get(), &b);
    economy.UpdatePriceText("p1", "0,99 €");
    EXPECT_EQ(c.text, "0,99 €");
    EXPECT_EQ(a.text, "");
}

TEST(GameEconomy, StoreFailureShowsAPopupThatOkCloses) {
    EconomyFolder folder;
    EconomyScene s(folder.path());
    s.hub().OnIAPPurchaseFailed.Raise("Purchase failed: UserCancelled");

    GameObject* popup = s.world.Find("Message Popup(Clone)");
    ASSERT_NE(popup, nullptr);
    // The popup is placed under the economy object's parent, the main menu, and not under the
    // economy object itself.
    EXPECT_EQ(popup->parent(), s.world.Find("Main Menu"));
    // The player reads a plain sentence here, while the store's own wording goes to the log as a
    // warning.
    EXPECT_EQ(popup->FindChild("Message")->GetComponent<Text>()->text,
              "The purchase was cancelled.\nNo money was charged.");
    EXPECT_TRUE(s.log->Contains(LogLevel::Warning, "Purchase failed: UserCancelled"));
    EXPECT_EQ(popup->FindChild("OK/Label")->GetComponent<Text>()->text, "OK");
    EXPECT_EQ(s.popupTemplate->FindChild("Message")->GetComponent<Text>()->text, "")
        << "the template is never written to";

    EXPECT_TRUE(popup->FindChild("OK")->GetComponent<Button>()->Click());
    // The popup is looked for again after a frame has run, not straight after the click.
    s.Frame();
    EXPECT_EQ(s.world.Find("Message Popup(Clone)"), nullptr);
}

// Needs no scene, as the sentence depends on the message alone. Two known reasons have their own
// wording; an unfamiliar reason or text without the usual prefix gets the general sentence, so raw
// store text is not shown.
TEST(GameEconomy, AFailedPurchaseReadsAsASentenceWhateverTheStoreSays) {
    const std::pair<const char*, const char*> cases[] = {
        {"Purchase failed: UserCancelled", "The purchase was cancelled.\nNo money was charged."},
        {"Purchase failed: Another purchase is in progress",
         "Another purchase is still open.\nFinish it, then try again."},
        {"Purchase failed: BillingUnavailable",
         "The purchase could not be completed.\nNo money was charged; please try again later."},
        {"no reason at all",
         "The purchase could not be completed.\nNo money was charged; please try again later."}};
    for (const auto& [message, sentence] : cases) {
        EXPECT_EQ(GameEconomy::PurchaseFailureSentence(message), sentence) << message;
    }
}

// MaxAmmo fills rockets to 60 while the record's capacity is still 10; MaxUpgrade then raises the
// capacity to 60. The shortcuts set the gun's values directly and leave the upgrade tracks alone,
// so levels and prices stay as they were.
TEST(GameEconomy, ShortcutsFillTheStocksAndMaxTheGunWithoutSaving) {
    EconomyFolder folder;
    EconomyScene s(folder.path());
    // A copy, not a reference, or the comparison at the end would check the tracks against
    // themselves.
    const std::vector<UpgradeData> tracks = s.data().upgrades;
    s.trace->Clear();

    s.economy->MaxAmmo();
    EXPECT_EQ(s.data().ammoCount, 20000);
    EXPECT_EQ(s.data().rocketCount, 60);
    s.economy->MaxUpgrade();
    const GameData& d = s.data();
    EXPECT_EQ(d.ammoDamage, 50);
    EXPECT_FLOAT_EQ(d.fireRate, 0.0967f);
    EXPECT_FLOAT_EQ(d.gunPitchRate, 0.67f);
    EXPECT_EQ(d.bulletSpeed, 500);
    EXPECT_FLOAT_EQ(d.accuracySpread, 0.002f);
    EXPECT_EQ(d.rocketCapacity, 60);
    EXPECT_EQ(d.rocketSpeed, 300);
    EXPECT_EQ(d.rocketExplosionRadius, 45);
    EXPECT_EQ(d.rocketExplosionDamage, 500);
    EXPECT_EQ(d.rpm, 400);
    EXPECT_EQ(d.accuracy, 50);
    EXPECT_TRUE(d.upgrades == tracks);
    EXPECT_EQ(s.trace->names, (Names{"MainMenuUIChanged", "ColliderUpdate"}));
    // Counted from the building of the scene, so this also shows that start-up alone does not
    // save.
    EXPECT_EQ(s.Saves(), 0u);
}

}  // namespace
}  // namespace dg
