/*
 * Plays whole levels through the weapons scene and checks how they end. Fight sets up one wave,
 * subscribes to the level's events and starts it; Play then steps the world until an event sets
 * the outcome or the time limit passes. The aim is steered through touch input and the trigger
 * through the gun's own switch, so aiming, firing, enemies and level rules run together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "weapons/WeaponsScene.h"

namespace dg::testing {
namespace {

enum class Outcome { None, Won, Lost };

// A started level played headless: a player who swipes the aim onto the nearest dinosaur
// and holds the fire control, or one who only watches.
struct Fight {
    // Subscribes before StartLevel so that no event of the level can be missed. The handlers
    // capture this, so a Fight must stay where it was built.
    explicit Fight(int enemies, int maxMapLevel = 1) {
        scene.catalogues->enemyWavesList.enemyWaves = {{1, 1, 1, enemies}};
        scene.data().maxMapLevel = maxMapLevel;  // from 4 on the turret waits for its offer
        scene.hub().OnLevelComplete.Subscribe([this] { outcome = Outcome::Won; });
        scene.hub().OnLevelFail.Subscribe([this] { outcome = Outcome::Lost; });
        scene.hub().OnLevelTotallyEnd.Subscribe([this] { ++totalEnds; });
        scene.gm->StartLevel(1);
    }

    // Returns None if neither event came in time. The limit is compared with the world's clock,
    // not with the time since this call, and a fight already decided returns at once.
    Outcome Play(bool shooting, double limitSeconds = 30.0) {
        CombinedAimingAndFiring& aim = *scene.rig.aiming;
        Vector2 finger{100, 300};
        scene.world.input.SetTouches({Touch{0, finger, {}, TouchPhase::Began}});
        scene.world.Step(kFrame);
        scene.gun->ToggleIsShooting(shooting);
        while (outcome == Outcome::None && scene.world.time.timeExact < limitSeconds) {
            if (shooting) {
                if (const Enemy* target = Nearest()) {
                    // The swipe that turns the aim from where it is to the target.
                    const Vector3 from = scene.rig.firePoint->transform.position();
                    const Vector3 to = target->transform().position() + Vector3(0, 0.9f, 0);
                    const Vector3 d = (to - from).normalized();
                    // World yaw minus the player's own heading, because the aim is kept relative
                    // to the player.
                    const float yaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg -
                                      scene.player->transform.eulerAngles().y;
                    const float pitch = std::asin(-d.y) * Mathf::Rad2Deg;
                    // Undoes the aiming formula: degrees still missing divided by degrees per
                    // pixel. At a sensitivity of 0.2, 10 degrees to the right need 50 pixels. The
                    // vertical part is negated because moving up lowers the pitch.
                    finger += Vector2((yaw - aim.yRotation) / aim.swipeSensitivity,
                                      -(pitch - aim.xRotation) / aim.swipeSensitivity);
                }
                // Sent even without a target. The finger then rests where it was and the aim stays
                // put.
                scene.world.input.SetTouches({Touch{0, finger, {}, TouchPhase::Moved}});
            }
            scene.world.Step(kFrame);
        }
        return outcome;
    }

    // Distance is measured from the player, while the aim starts at the fire point. Dead enemies
    // are passed over, a tie keeps the first one found, and null means that nobody is left to
    // shoot at.
    const Enemy* Nearest() {
        const Enemy* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        const Vector3 from = scene.player->transform.position();
        for (GameObject* o : scene.world.FindGameObjectsWithTag("Enemy")) {
            const auto* e = o->GetComponent<Enemy>();
            const float d = Vector3::Distance(from, o->transform.position());
            if (e && !e->isDead && d < bestDistance) {
                best = e;
                bestDistance = d;
            }
        }
        return best;
    }

    WeaponsScene scene;
    Outcome outcome = Outcome::None;
    int totalEnds = 0;
};

TEST(Fight, AimedFireWinsALevel) {
    Fight fight(6);
    EXPECT_EQ(fight.Play(true), Outcome::Won);
    EXPECT_TRUE(fight.scene.log->Contains(LogLevel::Info, "YOU WIN!"));
    EXPECT_EQ(fight.scene.gm->levelKills, 6);
    EXPECT_EQ(fight.scene.gm->levelFugitives, 0);
    // Ammunition starts at 1000 and is charged in tens, so a lower count shows that at least one
    // block was paid for.
    EXPECT_LT(fight.scene.data().ammoCount, 1000);
}

TEST(Fight, HoldingFireWithoutTheTurretLosesALevel) {
    Fight fight(5, 4);
    fight.scene.hub().OnPowerUpActivated.Raise("Higher Damage");
    // Played with the trigger released, so no dinosaur is killed and the level is lost.
    EXPECT_EQ(fight.Play(false), Outcome::Lost);
    EXPECT_TRUE(fight.scene.log->Contains(LogLevel::Info, "ACTUALLY YOU LOSE!"));
    EXPECT_EQ(fight.scene.gm->levelKills, 0);
    // The failure ended the power-up before the save it announces.
    EXPECT_EQ(fight.totalEnds, 1);
    // The boost raises the damage to 30; 10 is the normal value.
    EXPECT_EQ(fight.scene.data().ammoDamage, 10);
}

}  // namespace
}  // namespace dg::testing
