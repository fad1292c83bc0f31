/*
 * Drops bonus barrels from the level's pool and checks what collecting, shooting or losing one
 * does. A barrel draws its reward when it is activated, so tests that need a certain reward set it
 * after Drop. Collect then announces the reward on the hub, where Announcements records the events
 * in order, and the manager's game data changes with them. Pool reuse matters throughout, since a
 * drop can return a barrel that was used before.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "level/Barrel.h"
#include "level/play/LevelPlayScene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/services/FakeVibrationDevice.h"

namespace dg::testing {
namespace {

// Everything a collected barrel announces, in order.
struct Announcements {
    // The handlers write into this object through this, so it must stay in place while the hub can
    // still raise events.
    explicit Announcements(GameEventManager& hub) {
        hub.TempScreenTextMessage.Subscribe([this](const std::string& text, float seconds) {
            trace.push_back("message " + text + " " + std::to_string(static_cast<int>(seconds)));
        });
        // The factor is cut to a whole number to keep the trace text simple: 3.0 becomes x3.
        hub.OnGoldChanged.Subscribe([this](int amount, float m, EntityChangeType) {
            trace.push_back("gold " + std::to_string(amount) + " x" +
                            std::to_string(static_cast<int>(m)));
        });
        hub.OnAmmoChanged.Subscribe([this](int amount, float m, EntityChangeType) {
            trace.push_back("ammo " + std::to_string(amount) + " x" +
                            std::to_string(static_cast<int>(m)));
        });
        hub.OnRocketChanged.Subscribe([this](int amount, EntityChangeType) {
            trace.push_back("rockets " + std::to_string(amount));
        });
        hub.OnPowerUpActivated.Subscribe(
            [this](const std::string& type) { trace.push_back("power-up " + type); });
        hub.OnPlaySound.Subscribe([this](const std::string& s) { trace.push_back("sound " + s); });
        hub.OnBonusCollect.Subscribe([this](int kind, Vector3 at) {
            trace.push_back("pick-up " + std::to_string(kind));
            where = at;
        });
    }
    std::vector<std::string> trace;
    Vector3 where;
};

struct BarrelTest : ::testing::Test {
    // Has to come before the recorder, which subscribes to this scene's hub while it is being
    // constructed.
    LevelScene scene;
    Announcements said{scene.hub()};

    // Both pools must be started before a barrel or an explosion can be spawned. The base income
    // of 10 is what the expected gold is worked out from.
    void SetUp() override {
        scene.play.pooler->StartLevel(1);
        scene.play.effects->StartLevel(1);
        scene.gm->gameData.baseIncome = 10;
    }
    Barrel& Drop(Vector3 at = {2, 15, 3}) {
        GameObject* obj =
            scene.play.pooler->SpawnFromPool("BonusBarrel", at, Quaternion::identity());
        return *obj->GetComponent<Barrel>();
    }
    // A barrel reacts to the tag of what touches it, so a bare box with the right tag can stand
    // for a bullet or the finish.
    Collider& Other(const char* tag) {
        GameObject& o = scene.world.CreateObject(tag);
        o.tag = tag;
        return o.AddComponent<BoxCollider>();
    }
};

TEST_F(BarrelTest, CollectingPaysAnnouncesAndExplodes) {
    struct Case {
        Barrel::RewardType reward;
        std::vector<std::string> trace;
        int gold, ammo, rockets;
    };
    // The gold event carries amount 0 and factor 3, which pays three times the base income: 10 x 3
    // = 30.
    const std::vector<Case> cases{
        {Barrel::RewardType::Gold,
         {"message Wow Gold 2", "gold 0 x3", "sound GoldEarn", "pick-up 1"},
         30,
         0,
         0},
        {Barrel::RewardType::Ammo,
         {"message Oh Yeah Ammo 2", "ammo 0 x2", "sound AmmoEarn", "pick-up 2"},
         0,
         20,
         0},
        {Barrel::RewardType::Rockets,
         {"message Wow Rocket! 2", "rockets 1", "sound RocketEarn", "pick-up 3"},
         0,
         0,
         1},
    };
    for (const Case& c : cases) {
        said.trace.clear();
        // Totals carry over from case to case, so each reward is measured against a copy taken
        // just before it.
        const GameData before = scene.gm->gameData;
        Barrel& barrel = Drop();
        barrel.rewardType = c.reward;
        barrel.Collect();
        EXPECT_EQ(said.trace, c.trace);
        EXPECT_EQ(said.where, Vector3(2, 15, 3));
        EXPECT_EQ(scene.gm->gameData.gold - before.gold, c.gold);
        EXPECT_EQ(scene.gm->gameData.ammoCount - before.ammoCount, c.ammo);
        EXPECT_EQ(scene.gm->gameData.rocketCount - before.rocketCount, c.rockets);
        EXPECT_FALSE(barrel.gameObject().activeSelf());
        GameObject* boom = scene.world.Find("Barrel Explosion");
        ASSERT_NE(boom, nullptr);
        EXPECT_EQ(boom->transform.position(), Vector3(2, 15, 3));
    }
}

TEST_F(BarrelTest, PowerUpShowsItsNameForSevenSecondsWithoutAPickup) {
    Barrel& barrel = Drop();
    barrel.rewardType = Barrel::RewardType::PowerUp;
    barrel.powerUpType = "Super Hero";
    barrel.Collect();
    // The power-up is recorded without a pick-up entry, and its message lasts seven seconds where
    // the other rewards use two.
    EXPECT_EQ(said.trace, (std::vector<std::string>{"message Super Hero 7", "power-up Super Hero",
                                                    "sound Powerup"}));
}

TEST_F(BarrelTest, RewardIsDrawnAtEveryActivationOnly) {
    std::set<int> rewards;
    std::set<std::string> powerUps;
    // Enough draws that missing one of the four rewards or power-ups is very unlikely.
    for (int i = 0; i < 200; ++i) {
        Barrel& barrel = Drop();
        rewards.insert(static_cast<int>(barrel.rewardType));
        if (barrel.rewardType == Barrel::RewardType::PowerUp) {
            powerUps.insert(barrel.powerUpType);
        }
        // Put away so that the next drop is a real activation and draws again.
        barrel.gameObject().SetActive(false);
    }
    EXPECT_EQ(rewards, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(powerUps, (std::set<std::string>{"Higher Damage", "Increased RPM", "Super Accuracy",
                                               "Super Hero"}));

    // Handed out again while still active (more drops than the pool holds): no new draw.
    Barrel& kept = Drop();
    kept.rewardType = Barrel::RewardType::Rockets;
    // These five and the kept barrel use up the pool of six, so the next drop comes round to the
    // kept one.
    for (int i = 0; i < 5; ++i) {
        Drop();
    }
    EXPECT_EQ(&Drop(), &kept);
    EXPECT_EQ(kept.rewardType, Barrel::RewardType::Rockets);
}

TEST_F(BarrelTest, ShotsCollectAndVibrateAndTheFinishTakesItAway) {
    const auto device = FakeVibrationDevice::InstallIn(scene.world);
    Barrel& shot = Drop();
    shot.rewardType = Barrel::RewardType::Gold;
    // Calls the trigger handler directly, so no physics step is needed to bring the two together.
    shot.OnTriggerEnter(Other("Bullet"));
    EXPECT_FALSE(shot.gameObject().activeSelf());
    EXPECT_EQ(device->count(), 1);
    // Four entries are a full gold reward: message, gold, sound and pick-up.
    EXPECT_EQ(said.trace.size(), 4u);

    said.trace.clear();
    Barrel& lost = Drop();
    lost.OnTriggerEnter(Other("Finish"));
    EXPECT_FALSE(lost.gameObject().activeSelf());
    // A barrel lost at the finish goes without any announcement, so nothing is paid.
    EXPECT_TRUE(said.trace.empty());

    Barrel& blasted = Drop();
    blasted.Collect();  // a rocket's blast: the rocket vibrates on its own
    EXPECT_EQ(device->count(), 1);
}

TEST_F(BarrelTest, FirstDropIsPushedDownOnceAndReusesStartAtRest) {
    Barrel& barrel = Drop();
    scene.world.Step(0.0f);  // its first frame
    ASSERT_NE(barrel.rb(), nullptr);
    // The step lasts zero seconds, so gravity adds nothing and the speed is the push alone.
    EXPECT_FLOAT_EQ(barrel.rb()->velocity.y, -4.0f);
    barrel.gameObject().SetActive(false);
    // Five drops use the other barrels of the pool and the sixth takes this one again.
    for (int i = 0; i < 6; ++i) {
        Drop();
    }
    scene.world.Step(0.0f);
    // Reuse clears the old speed, and the push, given on the first frame only, is not repeated.
    EXPECT_EQ(barrel.rb()->velocity, Vector3::zero());
}

TEST_F(BarrelTest, FullExplosionPoolStillTakesTheBarrelAway) {
    // Ten running explosions use up that effect's pool, so the barrel gets none of its own.
    for (int i = 0; i < 10; ++i) {
        scene.play.effects->SpawnEffect("Barrel Explosion", {}, Quaternion::identity());
    }
    Barrel& barrel = Drop();
    barrel.rewardType = Barrel::RewardType::Ammo;
    barrel.Collect();
    // The reward is paid in full although no explosion could be shown.
    EXPECT_EQ(scene.gm->levelAmmoEarned, 20);
    EXPECT_FALSE(barrel.gameObject().activeSelf());
}

}  // namespace
}  // namespace dg::testing
