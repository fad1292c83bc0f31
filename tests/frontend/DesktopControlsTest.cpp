/*
 * Drives a full game scene with simulated keys and the mouse, and checks what reaches the gun, the
 * rockets, the zoom and the pause state. The fixture loads the catalogues, starts level 1 and
 * steps past the opening screens, so a test begins in play with the cursor locked. Input is set on
 * the world and takes effect when frames are stepped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "content/CatalogueLoader.h"
#include "content/assembly/WeaponsAssembly.h"
#include "content/scene/GameScene.h"
#include "core/GameManager.h"
#include "frontend/controls/DesktopControls.h"
#include "persistence/PreferenceKeys.h"
#include "platform/engine/World.h"
#include "ui/UIManager.h"
#include "ui/menus/PanelManager.h"
#include "weapons/MachineGun.h"
#include "weapons/ZoomToggle.h"

namespace dg {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Played {
    Played() : world(WorldConfig{{}, 3}) {
        // A variable that is set but empty counts as unset, and the catalogues then load from
        // "data" under the working directory.
        const char* env = std::getenv("DINOGUARD_DATA");
        world.prefs.SetInt(PreferenceKeys::IntroShown, 1);
        world.prefs.SetInt(PreferenceKeys::FirstPlay, 1);  // no tutorial screen
        scene = BuildGameScene(world, LoadCatalogues(env && *env ? env : "data"));
        auto& controls = world.CreateObject("Desktop Controls").AddComponent<DesktopControls>();
        controls.gun = scene.rig.gun;
        controls.zoom = scene.rig.zoom;
        controls.ui = scene.ui;
        world.Step(kFrame);
        scene.gameManager->StartLevel(1);
        scene.panels->PlayGame();
        Frames(30);
        scene.ui->ResumeGame();  // past the level's story screen
        Frames(2);
    }
    // Shutdown runs before the members are destroyed, while both the world and the scene's
    // pointers into it still exist.
    ~Played() { world.Shutdown(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(kFrame);
        }
    }
    // The key is down for one frame and up for the next, so two taps in a row are two separate
    // presses.
    void Tap(KeyCode key) {
        world.input.PressKey(key);
        Frames(1);
        world.input.ReleaseKey(key);
        Frames(1);
    }

    World world;
    GameScene scene;
};

TEST(DesktopControls, HeldMouseFiresKeysLaunchZoomAndPauseOnlyInPlay) {
    Played p;
    MachineGun& gun = *p.scene.rig.gun;
    ASSERT_TRUE(p.world.screen.cursorLocked);
    ASSERT_FALSE(p.scene.ui->paused);

    p.world.input.PressKey(KeyCode::Mouse0);
    p.Frames(10);
    EXPECT_TRUE(gun.isShooting);
    p.world.input.ReleaseKey(KeyCode::Mouse0);
    p.Frames(1);
    EXPECT_FALSE(gun.isShooting);

    const int rockets = p.scene.gameManager->gameData.rocketCount;
    p.Frames(60);  // past the shared cooldown
    p.Tap(KeyCode::Mouse1);
    EXPECT_EQ(p.scene.gameManager->gameData.rocketCount, rockets - 1);

    // Compared with the state before the tap, so the test does not depend on whether the level
    // opens zoomed in.
    const bool zoomed = p.scene.rig.zoom->isZoomedIn;
    p.Tap(KeyCode::Z);
    EXPECT_NE(p.scene.rig.zoom->isZoomedIn, zoomed);

    p.Tap(KeyCode::Escape);
    EXPECT_TRUE(p.scene.ui->paused);
    // Paused, the mouse belongs to the widgets: a held button fires nothing.
    p.world.input.PressKey(KeyCode::Mouse0);
    // The same held button fired during play above, so only the pause can be what keeps the gun
    // silent.
    p.Frames(5);
    EXPECT_FALSE(gun.isShooting);
}

}  // namespace
}  // namespace dg
