/*
 * Plays level 1 without a window and sends finger, mouse and pad events through the input mapper,
 * then reads the gun, the rocket count, the zoom and the aim. Touched builds the scene, brings it
 * past its opening screens and steps it; each finger event is handed to the mapper and followed by
 * one frame, so its effect can be checked at once. Touch points on buttons are taken from the
 * laid-out rectangles, which lets the same test run in windows of different shapes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "content/CatalogueLoader.h"
#include "content/scene/GameScene.h"
#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "frontend/controls/TouchControls.h"
#include "frontend/input/InputMapper.h"
#include "frontend/input/Viewport.h"
#include "frontend/widgets/WidgetDrawer.h"
#include "persistence/PreferenceKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/UIManager.h"
#include "ui/menus/PanelManager.h"
#include "weapons/CombinedAimingAndFiring.h"
#include "weapons/MachineGun.h"
#include "weapons/ZoomToggle.h"

namespace dg {
namespace {

constexpr float kTouchFrame = 1.0f / 60.0f;
// Two wide windows, a 4:3 one and an upright one, so that the layout and the touch areas are tried
// at quite different proportions.
constexpr std::pair<int, int> kTouchWindows[] = {
    {1280, 720}, {2340, 1080}, {800, 600}, {720, 1280}};

// Level 1 in play in a window of the given size, fed through the input mapper as a
// platform layer feeds it.
struct Touched {
    // The preferences are written before the scene is built, so that code reading them during
    // start-up already finds them. The viewport has to be set before the first frame because
    // Frames copies its screen size into the world.
    Touched(int width, int height) : world(WorldConfig{{}, 5}) {
        const char* env = std::getenv("DINOGUARD_DATA");
        world.prefs.SetInt(PreferenceKeys::IntroShown, 1);
        world.prefs.SetInt(PreferenceKeys::FirstPlay, 1);  // no tutorial screen
        scene = BuildGameScene(world, LoadCatalogues(env && *env ? env : "data"));
        viewport = Viewport::For(width, height);
        mapper.SetViewport(viewport);
        Frames(1);
        scene.gameManager->StartLevel(1);
        scene.panels->PlayGame();
        Frames(30);
        scene.ui->ResumeGame();  // past the level's story screen
        Frames(2);
    }
    // Shutdown runs while the scene and the mapper still exist, since members are destroyed only
    // after this body.
    ~Touched() { world.Shutdown(); }

    // The order matters: Apply turns the gathered events into the world's input, Step plays a
    // frame with it, and EndFrame closes the mapper's frame only after the world has read it.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.screen.width = viewport.screenWidth;
            world.screen.height = viewport.screenHeight;
            mapper.Apply(world.input, world.screen, kTouchFrame);
            world.Step(kTouchFrame);
            mapper.EndFrame();
        }
    }
    // A finger event at a window pixel.
    void Finger(InputEventType type, int finger, Vector2 windowPixel) {
        InputEvent e;
        e.type = type;
        e.finger = finger;
        e.position = {windowPixel.x / static_cast<float>(viewport.pixelWidth),
                      windowPixel.y / static_cast<float>(viewport.pixelHeight)};
        mapper.Handle(e, world.screen);
        Frames(1);
    }
    // The result is in window pixels, the unit Finger takes, and reflects the layout at the moment
    // of the call.
    Vector2 CentreOf(const Button* button) const {
        const Rect r = WidgetDrawer::WindowRect(button->gameObject(), viewport);
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    // Fractions count from the top left, so v = 0.95 lies near the bottom: (0.5, 0.95) in an 800 x
    // 600 window is the pixel (400, 570).
    Vector2 Window(float u, float v) const {
        return {u * static_cast<float>(viewport.pixelWidth),
                v * static_cast<float>(viewport.pixelHeight)};
    }
    UIManager& ui() { return *scene.ui; }
    CombinedAimingAndFiring& aiming() { return *scene.rig.aiming; }

    World world;
    GameScene scene;
    Viewport viewport;
    InputMapper mapper;
};

std::string WindowName(int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

TEST(TouchControls, FireIsHeldByItsFingerWhileAnotherAimsAndStopsWhereverItIsLifted) {
    for (const auto& [w, h] : kTouchWindows) {
        SCOPED_TRACE(WindowName(w, h));
        Touched t(w, h);
        MachineGun& gun = *t.scene.rig.gun;
        const Vector2 fire = t.CentreOf(t.ui().fireGunButton.get());
        t.Finger(InputEventType::TouchDown, 1, fire);
        EXPECT_TRUE(gun.isShooting);
        // A third of a second with no new event, so the shooting has to last on the hold alone.
        t.Frames(20);
        EXPECT_TRUE(gun.isShooting) << "one press, held: no second tap needed";
        // A second finger aims from the bottom centre, where no button lies, while the
        // first slides off FIRE and keeps firing.
        const float yaw = t.aiming().yRotation;
        t.Finger(InputEventType::TouchDown, 2, t.Window(0.5f, 0.95f));
        t.Finger(InputEventType::TouchMove, 2, t.Window(0.6f, 0.95f));
        // A slide to the right by a tenth of the width must turn the aim by more than one unit,
        // which rules out mere rounding noise.
        EXPECT_GT(t.aiming().yRotation, yaw + 1.0f);
        t.Finger(InputEventType::TouchUp, 2, t.Window(0.6f, 0.95f));
        t.Finger(InputEventType::TouchMove, 1, t.Window(0.5f, 0.5f));
        EXPECT_TRUE(gun.isShooting);
        // The lift happens at the centre of the window, away from FIRE. The button must follow the
        // finger that pressed it and not the place of the release, or the gun would go on firing.
        t.Finger(InputEventType::TouchUp, 1, t.Window(0.5f, 0.5f));
        EXPECT_FALSE(gun.isShooting);
        EXPECT_FALSE(t.ui().fireGunButton->isHeld());
    }
}

TEST(TouchControls, TheLevelEndingLetsGoOfAHeldFire) {
    Touched t(1280, 720);
    MachineGun& gun = *t.scene.rig.gun;
    t.Finger(InputEventType::TouchDown, 1, t.CentreOf(t.ui().fireGunButton.get()));
    ASSERT_TRUE(gun.isShooting);
    // Raising the event directly ends the level without having to play it to a loss.
    GameEventManager::Of(t.world).OnLevelFail.Raise();
    t.Frames(1);
    EXPECT_FALSE(gun.isShooting);
    EXPECT_FALSE(t.ui().fireGunButton->isHeld());
    // Into the replay with the finger still down: the gun stays quiet.
    t.ui().ResumeGame();
    // No lift and no new press is sent, so these frames show that a finger left over from before
    // the ending does not count as a fresh press.
    t.Frames(5);
    EXPECT_FALSE(gun.isShooting);
}

TEST(TouchControls, RocketAndZoomArePressedByTheirOwnTouches) {
    for (const auto& [w, h] : kTouchWindows) {
        SCOPED_TRACE(WindowName(w, h));
        Touched t(w, h);
        const int rockets = t.scene.gameManager->gameData.rocketCount;
        const Vector2 rocket = t.CentreOf(t.ui().launchRocketButton.get());
        t.Finger(InputEventType::TouchDown, 3, rocket);
        t.Finger(InputEventType::TouchUp, 3, rocket);
        // Exactly one rocket for a whole tap: counting both the press and the release would take
        // two.
        EXPECT_EQ(t.scene.gameManager->gameData.rocketCount, rockets - 1);

        ZoomToggle& zoom = *t.scene.rig.zoom;
        ASSERT_FALSE(zoom.isZoomedIn);
        const Vector2 at = t.CentreOf(t.ui().zoomButton.get());
        t.Finger(InputEventType::TouchDown, 4, at);
        t.Finger(InputEventType::TouchUp, 4, at);
        // If a tap were counted twice the zoom would flip and flip back, so the state is checked
        // after each tap.
        EXPECT_TRUE(zoom.isZoomedIn);
        t.Finger(InputEventType::TouchDown, 4, at);
        t.Finger(InputEventType::TouchUp, 4, at);
        EXPECT_FALSE(zoom.isZoomedIn);
    }
}

TEST(TouchControls, TheAimingSkipsExactlyTheButtonsAtEverySize) {
    for (const auto& [w, h] : kTouchWindows) {
        SCOPED_TRACE(WindowName(w, h));
        Touched t(w, h);
        UIManager& ui = t.ui();
        for (const Button* button :
             {ui.fireGunButton.get(), ui.launchRocketButton.get(), ui.zoomButton.get()}) {
            SCOPED_TRACE(button->gameObject().name);
            // A drag that starts on the button never turns the aim.
            const Vector2 from = t.CentreOf(button);
            const float yaw = t.aiming().yRotation;
            const float pitch = t.aiming().xRotation;
            t.Finger(InputEventType::TouchDown, 7, from);
            // The drag is diagonal, so that a leak into the aiming would show in yaw, in pitch or
            // in both.
            t.Finger(InputEventType::TouchMove, 7, from + Vector2{-200.0f, -200.0f});
            t.Finger(InputEventType::TouchUp, 7, from + Vector2{-200.0f, -200.0f});
            EXPECT_FLOAT_EQ(t.aiming().yRotation, yaw);
            EXPECT_FLOAT_EQ(t.aiming().xRotation, pitch);
            // FIRE is let go explicitly so that no shooting carries over into the next button's
            // round.
            t.ui().fireGunButton->PointerUp();
            t.Frames(70);  // past the rocket's cooldown
        }
        const TouchControls& controls = *t.scene.touchControls;
        // The rectangles the aiming holds must equal the ones the controls compute. Were they to
        // drift apart, a drag on a button could turn the view, or a strip beside it could stop
        // aiming.
        EXPECT_EQ(t.aiming().fireButtonArea, controls.AreaOf(ui.fireGunButton.get()));
        EXPECT_EQ(t.aiming().rocketButtonArea, controls.AreaOf(ui.launchRocketButton.get()));
        EXPECT_EQ(t.aiming().zoomButtonArea, controls.AreaOf(ui.zoomButton.get()));
    }
}

TEST(TouchControls, DrawnOnlyWhileTouchPlaysAndWorkingEitherWay) {
    Touched t(1280, 720);
    UIManager& ui = t.ui();
    // True needs all three buttons to have some alpha; one at zero makes it false.
    const auto shown = [&] {
        return CanvasGroup::AlphaAt(ui.fireGunButton->gameObject()) > 0.0f &&
               CanvasGroup::AlphaAt(ui.launchRocketButton->gameObject()) > 0.0f &&
               CanvasGroup::AlphaAt(ui.zoomButton->gameObject()) > 0.0f;
    };
    // With touch support off, whether the buttons show is left to the device used last, which the
    // rest of the test changes step by step.
    t.world.input.touchSupported = false;
    t.Frames(1);
    EXPECT_FALSE(shown()) << "no touch screen, nothing used yet";

    InputEvent mouse;
    mouse.type = InputEventType::MouseMotion;
    mouse.motion = {5.0f, 0.0f};
    t.mapper.Handle(mouse, t.world.screen);
    t.Frames(1);
    EXPECT_FALSE(shown());
    // Undrawn, the widgets still work.
    const bool zoomed = t.scene.rig.zoom->isZoomedIn;
    // Click is called on the button itself, without a pointer, and must report success even at
    // zero alpha.
    EXPECT_TRUE(ui.zoomButton->Click());
    EXPECT_NE(t.scene.rig.zoom->isZoomedIn, zoomed);

    t.Finger(InputEventType::TouchDown, 1, t.Window(0.3f, 0.3f));
    // A single touch is enough to bring the buttons up, even with touch support reported as off
    // and the finger away from them.
    EXPECT_TRUE(shown());
    t.Finger(InputEventType::TouchUp, 1, t.Window(0.3f, 0.3f));

    InputEvent pad;
    pad.type = InputEventType::PadButton;
    pad.padButton = PadButton::South;
    pad.down = true;
    // The pad event goes to the mapper by hand because Finger makes touch events only. The pad is
    // now the latest device, so the buttons hide again.
    t.mapper.Handle(pad, t.world.screen);
    t.Frames(1);
    EXPECT_FALSE(shown());
}

}  // namespace
}  // namespace dg
