/*
 * Checks timed power-ups from the event hub to the game record: raising a name changes the gun
 * values and draws a tint at once, and stepping the world past seven seconds takes both back. Each
 * test but the last builds a PowerupScene, raises a name on its hub, reads the record through
 * data() and uses RunTo to stop just before and just after a deadline. Some tests cut a boost
 * short with a second name, a level end or a direct call, and one writes the record out in
 * mid-boost. The last test uses the assembled manager with its HUD label instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/assembly/WeaponsAssembly.h"
#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "persistence/GameDataJson.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/FullScreenPass.h"
#include "platform/ui/Text.h"
#include "weapons/PowerupManager.h"

namespace dg {
namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

struct PowerupScene {
    PowerupScene() {
        gm = &world.CreateObject("Game Manager").AddComponent<GameManager>();
        // The record is built with the world's own hub, so what it announces reaches the handlers
        // a test subscribes through hub().
        gm->gameData = GameData(&hub());
        pass = &world.CreateObject("Full Screen Tint").AddComponent<FullScreenPass>();
        GameObject& obj = world.CreateObject("Powerup Manager");
        manager = &obj.AddComponent<PowerupManager>();
        manager->fullScreenFeature = pass;
        world.Step(0.0f);  // subscribes before its first frame
    }

    GameEventManager& hub() { return GameEventManager::Of(world); }
    GameData& data() { return gm->gameData; }
    // Steps to `seconds` of game time since the world began.
    void RunTo(double seconds) {
        // The target is absolute, so a time already passed steps nothing. The tolerance keeps a
        // rounding error just short of the target from costing an extra frame. The clock can still
        // overshoot by up to a frame, about 0.017 s, so the tests leave wider margins around a
        // deadline.
        while (world.time.timeExact < seconds - 1e-9) {
            world.Step(kFrameSeconds);
        }
    }

    World world;
    GameManager* gm = nullptr;
    FullScreenPass* pass = nullptr;
    PowerupManager* manager = nullptr;
};

struct Boost {
    std::string name;
    int rpm;
    float fireRate;
    int ammoDamage;
    int accuracy;
    float accuracySpread;
    int bulletSpeed;
    Color tint;
};

TEST(Powerups, EachBoostsTheRecordForSevenSecondsUnderItsTint) {
    // Every row lists the full expected gun, including the values its boost leaves alone. The rate
    // of fire is the number of seconds between shots and must agree with the rpm: 60 / 500 = 0.12
    // and 60 / 400 = 0.15.
    const std::vector<Boost> boosts = {
        {"Increased RPM", 500, 0.12f, 10, 50, 0.05f, 60, {1, 0.843f, 0, 1}},
        {"Higher Damage", 400, 0.15f, 30, 50, 0.05f, 60, {1, 0.5f, 0, 1}},
        {"Super Accuracy", 400, 0.15f, 10, 10, 0.01f, 160, {1, 0.2f, 0, 1}},
        {"Super Hero", 500, 0.12f, 30, 10, 0.01f, 160, {0.2509804f, 0.8784314f, 0.8156863f, 1}},
    };
    for (const Boost& b : boosts) {
        // A new world for each row starts the clock at zero, so the 6.9 and 7.05 below are also
        // the times since the boost began.
        PowerupScene scene;
        int rpmEvents = 0;
        scene.hub().OnRPMUpgrade.Subscribe([&] { ++rpmEvents; });
        scene.hub().OnPowerUpActivated.Raise(b.name);
        // A reference, not a copy: the same d shows the boosted values now and the restored ones
        // after the wait.
        const GameData& d = scene.data();
        EXPECT_EQ(d.rpm, b.rpm) << b.name;
        EXPECT_FLOAT_EQ(d.fireRate, b.fireRate) << b.name;
        EXPECT_EQ(d.ammoDamage, b.ammoDamage) << b.name;
        EXPECT_EQ(d.accuracy, b.accuracy) << b.name;
        EXPECT_FLOAT_EQ(d.accuracySpread, b.accuracySpread) << b.name;
        EXPECT_EQ(d.bulletSpeed, b.bulletSpeed) << b.name;
        EXPECT_TRUE(scene.pass->isDrawn()) << b.name;
        EXPECT_NEAR(scene.pass->color.r, b.tint.r, 1e-6f);
        EXPECT_NEAR(scene.pass->color.g, b.tint.g, 1e-6f);
        EXPECT_NEAR(scene.pass->color.b, b.tint.b, 1e-6f);

        // 6.9 and 7.05 enclose the seven-second end with more than a frame to spare on either
        // side.
        scene.RunTo(6.9);
        EXPECT_TRUE(scene.manager->isPowerupActive) << b.name;
        scene.RunTo(7.05);
        EXPECT_FALSE(scene.manager->isPowerupActive) << b.name;
        EXPECT_FALSE(scene.pass->isDrawn()) << b.name;
        EXPECT_EQ(d.rpm, 400);
        EXPECT_FLOAT_EQ(d.fireRate, 0.15f);
        EXPECT_EQ(d.ammoDamage, 10);
        EXPECT_EQ(d.accuracy, 50);
        EXPECT_FLOAT_EQ(d.accuracySpread, 0.05f);
        EXPECT_EQ(d.bulletSpeed, 60);
        // The revert always resets the rate of fire, whatever ran.
        EXPECT_EQ(rpmEvents, b.rpm == 500 ? 2 : 1) << b.name;
    }
}

TEST(Powerups, ANewOneEndsTheRunningOneFirst) {
    PowerupScene scene;
    scene.hub().OnPowerUpActivated.Raise("Higher Damage");
    scene.RunTo(5.0);
    scene.hub().OnPowerUpActivated.Raise("Super Hero");
    // Applied on the restored values, not on top of the first boost.
    EXPECT_EQ(scene.data().ammoDamage, 30);
    // The saved value must be 10, the damage without a boost. A 30 here would mean the first boost
    // had been taken for the gun's own value, and the end would then leave it in place.
    EXPECT_EQ(scene.manager->tempVar2, 10);
    EXPECT_TRUE(scene.pass->isDrawn());
    EXPECT_NEAR(scene.pass->color.g, 0.8784314f, 1e-6f);
    // The first one's wait, which would have fallen due at 7 s, was stopped.
    scene.RunTo(11.9);
    // The second boost began at 5 s, so it ends at 5 + 7 = 12 s. Had the first wait survived, it
    // would have reverted the record at 7 s and the rpm would read 400 here.
    EXPECT_TRUE(scene.manager->isPowerupActive);
    EXPECT_EQ(scene.data().rpm, 500);
    scene.RunTo(12.05);
    EXPECT_FALSE(scene.manager->isPowerupActive);
    EXPECT_EQ(scene.data().ammoDamage, 10);
    EXPECT_EQ(scene.data().rpm, 400);
}

TEST(Powerups, RepeatedBoostsNeverStack) {
    PowerupScene scene;
    for (int i = 0; i < 3; ++i) {
        // Raised at 0, 1 and 2 s, each time while the previous boost still runs. With 20 added per
        // boost, stacking would show as 30, 50, 70.
        scene.hub().OnPowerUpActivated.Raise("Higher Damage");
        EXPECT_EQ(scene.data().ammoDamage, 30);
        scene.RunTo(1.0 + i);
    }
    // The last raise came at 2 s, so its end is due at 9 s. The loop has already run the clock to
    // 3 s.
    scene.RunTo(2.0 + 7.05);
    EXPECT_EQ(scene.data().ammoDamage, 10);
}

TEST(Powerups, ALevelEndRestoresTheRecordBeforeTheSave) {
    for (const bool failed : {false, true}) {
        PowerupScene scene;
        std::vector<int> damageAtSave;
        // Records the damage at the moment the total end is announced, which shows the order: the
        // restore has to come before the event, or 30 would be captured instead of 10.
        scene.hub().OnLevelTotallyEnd.Subscribe(
            [&] { damageAtSave.push_back(scene.data().ammoDamage); });
        scene.hub().OnPowerUpActivated.Raise("Super Hero");
        scene.RunTo(3.0);
        if (failed) {
            scene.hub().OnLevelFail.Raise();
        } else {
            scene.hub().OnLevelEnd.Raise();
        }
        // Read straight after the raise with no frame stepped, so restore and announcement must
        // both happen inside the level event. The single entry also proves that it was announced
        // once.
        EXPECT_EQ(damageAtSave, std::vector<int>{10});
        EXPECT_FALSE(scene.pass->isDrawn());
        EXPECT_FALSE(scene.manager->powerupCoroutine);
        // The stopped routine does not revert a second time later.
        scene.data().ammoDamage = 99;
        scene.RunTo(8.0);
        EXPECT_EQ(scene.data().ammoDamage, 99);
        // With nothing active the total end is still announced.
        scene.hub().OnLevelEnd.Raise();
        EXPECT_EQ(damageAtSave.size(), 2u);
    }
}

TEST(Powerups, NoSaveHoldsABoostAndATrackBoughtMeanwhileOutlivesIt) {
    // A track bought as the shop does it: the next step, then its value applied.
    const auto buy = [](GameData& d, int type, int nextValue) {
        // Track types count from 1 while the array counts from 0, so type 1 is upgrades[0]. A type
        // of 0 would wrap round to a huge index.
        UpgradeData& track = d.upgrades[static_cast<size_t>(type - 1)];
        // The value passed in is the step after the one being bought. Buying with 14 makes the
        // earlier next value, 12, the current one, and that is what gets applied below.
        track.IncreaseLevel(nextValue, 1000);
        track.functionToCall(track.currentValue);
    };
    const auto saved = [](const GameData& d) {
        std::string why;
        // Goes through the real writer and reader, so the result is what a later load would get
        // rather than the live record.
        return gamedata_json::Read(gamedata_json::Write(d), nullptr, &why).value();
    };
    PowerupScene scene;
    GameData& d = scene.data();
    scene.hub().OnPowerUpActivated.Raise("Super Hero");
    const GameData stored = saved(d);  // what a shop purchase now writes
    EXPECT_EQ(stored.rpm, 400);
    EXPECT_FLOAT_EQ(stored.fireRate, 0.15f);
    EXPECT_FLOAT_EQ(stored.gunPitchRate, 0.45f);
    EXPECT_EQ(stored.ammoDamage, 10);
    EXPECT_EQ(stored.accuracy, 50);
    EXPECT_FLOAT_EQ(stored.accuracySpread, 0.05f);
    EXPECT_EQ(stored.bulletSpeed, 60);

    buy(d, 1, 14);   // Ammo Damage 10 -> 12
    buy(d, 2, 440);  // RPM 400 -> 420
    buy(d, 3, 46);   // Accuracy 50 -> 48
    buy(d, 4, 90);   // Bullet Speed 60 -> 80
    // The boost stays on top of the bought values ...
    EXPECT_EQ(d.ammoDamage, 32);
    EXPECT_EQ(d.rpm, 520);
    // Damage, rpm and bullet speed keep their boost as a difference on the bought value (12 + 20,
    // 420 + 100, 80 + 100). Accuracy does not: 50 to 10 is a drop of 40, but 48 also ends at 10,
    // not 8.
    EXPECT_EQ(d.accuracy, 10);
    EXPECT_EQ(d.bulletSpeed, 180);
    // ... the save holds the bought values without it ...
    const GameData afterPurchase = saved(d);
    EXPECT_EQ(afterPurchase.ammoDamage, 12);
    EXPECT_EQ(afterPurchase.rpm, 420);
    EXPECT_FLOAT_EQ(afterPurchase.fireRate, 60.0f / 420.0f);
    EXPECT_EQ(afterPurchase.accuracy, 48);
    EXPECT_EQ(afterPurchase.bulletSpeed, 80);
    // ... and its end leaves them, as the tracks say.
    scene.RunTo(7.05);
    // ownGun holds no value once the boost is over, so from here the record's own fields are what
    // gets saved.
    EXPECT_FALSE(d.ownGun.has_value());
    EXPECT_EQ(d.ammoDamage, d.upgrades[0].currentValue);
    EXPECT_EQ(d.ammoDamage, 12);
    EXPECT_EQ(d.rpm, 420);
    EXPECT_EQ(d.accuracy, 48);
    // The spread is a thousandth of the accuracy: 48 / 1000 = 0.048.
    EXPECT_FLOAT_EQ(d.accuracySpread, 0.048f);
    EXPECT_EQ(d.bulletSpeed, 80);
    // With no boost left to take out, writing and reading must give back an equal record.
    EXPECT_EQ(saved(d), d);
}

TEST(Powerups, TheRevertDerivesTheSpreadFromTheSavedAccuracy) {
    PowerupScene scene;
    scene.data().accuracySpread = 0.001f;  // set on its own, as the maximal upgrade does
    scene.hub().OnPowerUpActivated.Raise("Higher Damage");
    scene.RunTo(7.05);
    // The end works the spread out again from the restored accuracy, 50 / 1000 = 0.05, so a spread
    // set separately from the accuracy does not come back.
    EXPECT_FLOAT_EQ(scene.data().accuracySpread, 0.05f);
}

TEST(Powerups, AnUnknownNameChangesNothingButStaysActiveUntilTheNextEnd) {
    PowerupScene scene;
    scene.hub().OnPowerUpActivated.Raise("Invisibility");
    EXPECT_TRUE(scene.manager->isPowerupActive);
    EXPECT_FALSE(scene.pass->isDrawn());
    // Well past seven seconds: an unknown name starts no timed end, so the flag stays set until
    // something ends the power-up explicitly.
    scene.RunTo(10.0);
    EXPECT_TRUE(scene.manager->isPowerupActive);
    scene.data().ammoDamage = 55;  // written meanwhile; the end writes the saved value back
    scene.manager->EndPowerup();
    EXPECT_FALSE(scene.manager->isPowerupActive);
    EXPECT_EQ(scene.data().ammoDamage, 10);
}

TEST(Powerups, WithoutATintPassTheRecordStillChanges) {
    PowerupScene scene;
    // The pass still exists in the world but the manager no longer points to it, so it must stay
    // undrawn while the record changes and reverts on time.
    scene.manager->fullScreenFeature = nullptr;
    scene.hub().OnPowerUpActivated.Raise("Increased RPM");
    EXPECT_EQ(scene.data().rpm, 500);
    EXPECT_FALSE(scene.pass->isDrawn());
    scene.RunTo(7.05);
    EXPECT_EQ(scene.data().rpm, 400);
}

// The scene's manager: a see-through wash, and the HUD naming the power-up with its time.
TEST(Powerups, TheSceneWashesTheScreenAndTheHudCountsTheSecondsDown) {
    World world;
    GameManager& gm = world.CreateObject("Game Manager").AddComponent<GameManager>();
    gm.gameData = GameData(&GameEventManager::Of(world));
    Text& label = world.CreateObject("Power-up").AddComponent<Text>();
    // Hidden from the start, so finding it active later proves that the manager switched it on.
    label.gameObject().SetActive(false);
    PowerupManager& manager = AddPowerupManager(world, &label);
    world.Step(kFrameSeconds);
    // An assertion that stops the test, because the next line dereferences the pass.
    ASSERT_NE(manager.fullScreenFeature.get(), nullptr);
    const FullScreenPass& pass = *manager.fullScreenFeature;

    GameEventManager::Of(world).OnPowerUpActivated.Raise("Super Hero");
    // The label is checked after a frame has run. By then slightly less than 7 s remain, and the
    // text still says 7.
    world.Step(kFrameSeconds);
    EXPECT_TRUE(pass.isDrawn());
    EXPECT_FLOAT_EQ(pass.color.a, 1.0f);
    // The tint colour itself is fully opaque; what limits the wash is its alpha multiplied by the
    // pass's opacity.
    EXPECT_LE(pass.color.a * pass.opacity, 0.3f) << "the scene stays readable under the tint";
    EXPECT_TRUE(label.gameObject().activeSelf());
    EXPECT_EQ(label.text, "Super Hero  7 s");
    EXPECT_FLOAT_EQ(label.color.g, PowerupManager::SuperHeroTint.g);

    while (world.time.time < 3.5f) {
        world.Step(kFrameSeconds);
    }
    // The boost started one frame into the world, so roughly 3.5 s remain here and the label shows
    // 4, not 3.
    EXPECT_EQ(label.text, "Super Hero  4 s");
    EXPECT_EQ(manager.activePowerup(), "Super Hero");
    while (world.time.time < 7.2f) {
        world.Step(kFrameSeconds);
    }
    EXPECT_FALSE(manager.isPowerupActive);
    EXPECT_FALSE(label.gameObject().activeSelf());
    // Once the boost has ended the remaining time reads zero and does not run on into negative
    // values.
    EXPECT_FLOAT_EQ(manager.RemainingSeconds(), 0.0f);
}

}  // namespace
}  // namespace dg
