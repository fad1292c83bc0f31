/*
 * Feeds scripted touches and gyroscope attitudes to an aiming rig frame by frame and checks the
 * resulting pitch and yaw, then covers the camera zoom and a gun that follows the player. AimScene
 * stores preferences, gyroscope support and screen size before it adds the component; tests that
 * change a preference later switch the rig off and on to have it read again. Swipes and gyroscope
 * tilt go into separate accumulators, and their sum is limited before it turns the rig. The aim
 * then changes only as the world is stepped, apart from one test that applies it directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/GameManager.h"
#include "persistence/PreferenceKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "ui/UIManager.h"
#include "weapons/CombinedAimingAndFiring.h"
#include "weapons/FollowPlayer.h"
#include "weapons/ZoomToggle.h"

namespace dg {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The platform's attitude that the aim reads as this scene rotation.
Quaternion SceneToGyro(Quaternion q) {
    // Flipping the signs of z and w is its own inverse: applied twice, it gives back the original
    // rotation. The same formula therefore serves for both directions.
    return {q.x, q.y, -q.z, -q.w};
}

// Positions are pixels counted from the bottom left corner. Calls that leave out the finger
// describe the same finger 0 from frame to frame.
Touch At(TouchPhase phase, float x, float y, int finger = 0) {
    Touch t;
    t.fingerId = finger;
    t.position = {x, y};
    t.phase = phase;
    return t;
}

// A rig on a 1000 x 500 screen. With the default areas the fire button covers x 400-650,
// y 0-125 in pixels; (100, 300) and beyond lie outside both areas.
struct AimScene {
    explicit AimScene(bool gyroOpen = false, bool gyroSupported = false) {
        world.prefs.SetInt("isGyroOpen", gyroOpen ? 1 : 0);
        world.input.gyroSupported = gyroSupported;
        world.screen.width = 1000;
        world.screen.height = 500;
        ui = &world.CreateObject("Canvas").AddComponent<UIManager>();
        rig = &world.CreateObject("Rig");
        aim = &rig->AddComponent<CombinedAimingAndFiring>();
        world.Step(kFrame);
    }

    // Replaces the touch list before the step, so a call without arguments is a frame with no
    // finger on the screen.
    void Frame(std::vector<Touch> touches = {}) {
        world.input.SetTouches(std::move(touches));
        world.Step(kFrame);
    }
    // A one-finger swipe outside the areas, from `from` by `delta`.
    void Swipe(Vector2 from, Vector2 delta) {
        // One frame per phase. The Ended touch repeats the moved position, so the whole delta is
        // counted once, in the Moved frame.
        Frame({At(TouchPhase::Began, from.x, from.y)});
        Frame({At(TouchPhase::Moved, from.x + delta.x, from.y + delta.y)});
        Frame({At(TouchPhase::Ended, from.x + delta.x, from.y + delta.y)});
    }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            world.Step(kFrame);
        }
    }
    Vector3 Aim() const { return {aim->xRotation, aim->yRotation, 0.0f}; }

    World world;
    std::shared_ptr<CaptureSink> log = world.log.Capture();
    UIManager* ui = nullptr;
    GameObject* rig = nullptr;
    CombinedAimingAndFiring* aim = nullptr;
};

TEST(Aiming, EnableLoadsSettingsKeepsTheDisplayOnAndLogs) {
    AimScene scene;
    // No SwipeAiming value is stored, so this is the default. The other swipe expectations rest on
    // it: 100 pixels times 0.2 make 20 degrees.
    EXPECT_FLOAT_EQ(scene.aim->swipeSensitivity, 0.2f);
    EXPECT_FALSE(scene.aim->isGyroOpen);
    EXPECT_EQ(scene.world.screen.sleepTimeout, CombinedAimingAndFiring::NeverSleep);
    EXPECT_TRUE(scene.log->Contains(LogLevel::Info, "Is gyro open False isGyroEnabled False"));
}

// The deltas are pixels, made as separate swipes one after another; pitch and yaw are the degrees
// after the last of them.
struct SwipeCase {
    std::vector<Vector2> deltas;
    float pitch;
    float yaw;
};

TEST(Aiming, SwipesTurnTheRigInsideTheCone) {
    // The last case shows swipes adding up: 50 pixels right give yaw 10, then 100 left take off 20
    // and leave -10, while the pitch of 10 from the first swipe stays.
    const std::vector<SwipeCase> cases = {
        {{{100, 0}}, 0, 20},             // right turns right
        {{{100, 0}, {300, 0}}, 0, 60},   // and stops at the yaw limit
        {{{-400, 0}}, 0, -60},           // likewise to the left
        {{{0, 100}}, -20, 0},            // up raises the view: a smaller pitch
        {{{0, 300}, {0, 200}}, -75, 0},  // which never passes -75
        {{{0, -450}}, 75, 0},            // nor 75 downwards
        {{{50, -50}, {-100, 0}}, 10, -10},
    };
    for (const SwipeCase& c : cases) {
        // A new scene for each case, since the swipe aim would otherwise carry over.
        AimScene scene;
        for (const Vector2 d : c.deltas) {
            scene.Swipe({300, 300}, d);
        }
        EXPECT_FLOAT_EQ(scene.aim->xRotation, c.pitch);
        EXPECT_FLOAT_EQ(scene.aim->yRotation, c.yaw);
        const Vector3 applied = scene.rig->transform.localEulerAngles();
        // Euler angles can read back as 340 where -20 is meant. DeltaAngle from 0 turns both into
        // the signed value.
        EXPECT_NEAR(Mathf::DeltaAngle(0, applied.x), c.pitch, 1e-3f);
        EXPECT_NEAR(Mathf::DeltaAngle(0, applied.y), c.yaw, 1e-3f);
    }
}

TEST(Aiming, ATouchBegunOnAButtonNeverAims) {
    AimScene scene;
    // Begins on the fire button, slides out: the swipe never started.
    scene.Frame({At(TouchPhase::Began, 500, 50)});
    scene.Frame({At(TouchPhase::Moved, 500, 300)});
    scene.Frame({At(TouchPhase::Moved, 800, 300)});
    EXPECT_FALSE(scene.aim->isTouching);
    EXPECT_EQ(scene.Aim(), Vector3::zero());

    // The zoom area is skipped on its own, even away from the fire button.
    scene.aim->zoomButtonArea = {0.0f, 0.8f, 0.2f, 0.2f};
    // The area is given in fractions of the screen: here x 0-200 and y 400-500 in pixels. The
    // touch begins inside it and moves outside.
    scene.Frame({At(TouchPhase::Began, 100, 450)});
    scene.Frame({At(TouchPhase::Moved, 150, 300)});
    EXPECT_FALSE(scene.aim->isTouching);
    EXPECT_EQ(scene.Aim(), Vector3::zero());

    // Another finger that is swiping lets the first one's moves count from its position.
    scene.Frame({At(TouchPhase::Began, 200, 300, 1)});
    // The swipe state is shared by all fingers: finger 1 left the position at x 200, finger 0
    // moves to 250, and 50 pixels times 0.2 make 10 degrees.
    scene.Frame({At(TouchPhase::Moved, 250, 300, 0)});
    EXPECT_FLOAT_EQ(scene.aim->yRotation, 10.0f);
}

TEST(Aiming, AreaEdges) {
    AimScene scene;
    // Powers of two make the edges exact in floating point, so the cases test the comparison and
    // not rounding. The left and bottom edges belong to the area, the right and top edges do not.
    scene.world.screen.width = 1024;
    scene.world.screen.height = 512;
    scene.aim->fireButtonArea = {0.25f, 0.25f, 0.5f, 0.25f};  // 256-768 x, 128-256 y
    struct Case {
        Vector2 p;
        bool inside;
    };
    for (const Case& c : std::vector<Case>{{{256, 200}, true},   // left edge
                                           {{768, 200}, false},  // right edge
                                           {{500, 128}, true},   // bottom edge
                                           {{500, 256}, false},  // top edge
                                           {{767.5f, 255.5f}, true},
                                           {{255.5f, 200}, false}}) {
        EXPECT_EQ(scene.aim->IsInFireButtonArea(c.p), c.inside) << c.p.ToString();
    }
    // A resting finger also counts as pressing the fire button, not just one that has newly
    // touched it.
    scene.Frame({At(TouchPhase::Stationary, 256, 128)});
    EXPECT_TRUE(scene.aim->IsFiringButtonPressed());
    scene.Frame({At(TouchPhase::Stationary, 768, 128)});
    EXPECT_FALSE(scene.aim->IsFiringButtonPressed());
}

TEST(Aiming, ACancelledTouchLeavesTheSwipeOpenAtItsLastPosition) {
    AimScene scene;
    scene.Frame({At(TouchPhase::Began, 100, 300)});
    // The cancelled touch reports x 150, but the remembered position stays at 100.
    scene.Frame({At(TouchPhase::Canceled, 150, 300)});
    EXPECT_TRUE(scene.aim->isTouching);
    EXPECT_EQ(scene.aim->lastTouchPosition, Vector2(100, 300));
    // A new finger's first move is measured from the stale position.
    scene.Frame({At(TouchPhase::Moved, 300, 300, 1)});
    // From x 100 to 300 are 200 pixels, which make 40 degrees.
    EXPECT_FLOAT_EQ(scene.aim->yRotation, 40.0f);
    // An ended touch on a button does not close it either; one outside does.
    scene.Frame({At(TouchPhase::Ended, 500, 50, 1)});
    EXPECT_TRUE(scene.aim->isTouching);
    scene.Frame({At(TouchPhase::Ended, 300, 300, 1)});
    EXPECT_FALSE(scene.aim->isTouching);
}

TEST(Aiming, BothSourcesAreClampedAloneAndTogether) {
    struct Case {
        float gyro;
        float swipe;
        float applied;
    };
    // One scene serves all cases, because each case overwrites both accumulators before applying
    // them.
    AimScene scene;
    // The cases surround the limit: 70 + 5 just reaches 75, 70 + 4 stays at 74, and 70 + 10 is cut
    // back. Opposite signs cancel before the limit applies, so 30 - 40 gives -10.
    for (const Case& c : std::vector<Case>{{70, 20, 75},
                                           {70, 10, 75},
                                           {70, 5, 75},
                                           {70, 4, 74},
                                           {-70, -20, -75},
                                           {30, -40, -10}}) {
        scene.aim->gyroRotationAccumulator = {c.gyro, 0};
        scene.aim->swipeRotationAccumulator = {c.swipe, 0};
        scene.aim->ApplyCombinedAiming();
        EXPECT_FLOAT_EQ(scene.aim->xRotation, c.applied) << c.gyro << " + " << c.swipe;
    }
}

TEST(Aiming, ReEnablingReloadsTheSettingsAndKeepsTheSwipeAim) {
    AimScene scene;
    scene.Swipe({300, 300}, {100, 0});
    scene.world.prefs.SetFloat("SwipeAiming", 0.1f);
    scene.rig->SetActive(false);
    scene.rig->SetActive(true);
    scene.Swipe({300, 300}, {100, 0});
    // The first swipe gave 20 degrees at 0.2, the second adds 10 at 0.1. A lost swipe aim would
    // leave 10, and an unchanged sensitivity would give 40.
    EXPECT_FLOAT_EQ(scene.aim->yRotation, 30.0f);
}

TEST(Aiming, TheInvertedVerticalAimTurnsUpSwipesDownAndLeavesTheSidesAlone) {
    AimScene scene;
    scene.world.prefs.SetInt(PreferenceKeys::InvertAim, 1);
    scene.rig->SetActive(false);
    scene.rig->SetActive(true);
    scene.Swipe({300, 300}, {100, 100});
    // The same 100 pixels upwards would give -20 without the preference.
    EXPECT_FLOAT_EQ(scene.aim->xRotation, 20.0f);
    EXPECT_FLOAT_EQ(scene.aim->yRotation, 20.0f);
}

TEST(Aiming, GyroscopeMeasuresTheTiltFromTheCalibratedPose) {
    AimScene scene(true, true);
    // A factor of 2 makes measured tilts differ from the raw ones, so the expected values below
    // are twice the tilt, up to the limits.
    scene.world.prefs.SetFloat("GyroAiming", 2.0f);
    scene.rig->SetActive(false);
    const Quaternion rest = Quaternion::Euler(10, 30, 0);
    scene.world.input.attitude = SceneToGyro(rest);
    scene.rig->SetActive(true);
    EXPECT_TRUE(scene.world.input.gyroEnabled);
    EXPECT_TRUE(scene.log->Contains(LogLevel::Info, "Is gyro open True isGyroEnabled True"));

    // Before the first calibration the tilt has nothing to be measured from.
    scene.world.input.attitude = SceneToGyro(rest * Quaternion::Euler(40, 0, 0));
    // Half a second is too short for the first calibration, while the two runs together are long
    // enough. The phone returns to the rest pose before the second run, since the pose held at
    // calibration becomes the reference.
    scene.Run(0.5f);
    EXPECT_FALSE(scene.aim->isCalibrated());
    EXPECT_EQ(scene.aim->gyroRotationAccumulator, Vector2::zero());

    scene.world.input.attitude = SceneToGyro(rest);
    scene.Run(0.5f);
    ASSERT_TRUE(scene.aim->isCalibrated());
    EXPECT_TRUE(scene.log->Contains(LogLevel::Info, "Gyro calibrated: (10.00, 30.00, 0.00)"));

    struct Case {
        Quaternion tilt;
        Vector2 expected;
    };
    // With the factor 2, a pitch of 40 becomes 80 and is cut to 75, and a yaw of 45 becomes 90 and
    // is cut to 60.
    for (const Case& c :
         std::vector<Case>{{Quaternion::Euler(40, 0, 0), {75, 0}},    // 80 clamped
                           {Quaternion::Euler(-20, 0, 0), {-40, 0}},  // signed, not 340
                           {Quaternion::Euler(0, -20, 0), {0, -40}},
                           {Quaternion::Euler(0, 45, 0), {0, 60}},
                           {Quaternion::identity(), {0, 0}}}) {
        // With the tilt on the right, it turns about the axes of the rest pose, so measuring from
        // that pose gives the tilt alone.
        scene.world.input.attitude = SceneToGyro(rest * c.tilt);
        scene.Frame();
        EXPECT_NEAR(scene.aim->gyroRotationAccumulator.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(scene.aim->gyroRotationAccumulator.y, c.expected.y, 1e-3f);
    }
}

TEST(Aiming, NothingMovesWhileTheOverlayPauses) {
    AimScene scene(true, true);
    // Calibrates on the default attitude, so the later turn of 30 degrees counts in full.
    scene.Run(1.0f);
    ASSERT_TRUE(scene.aim->isCalibrated());
    scene.ui->paused = true;
    scene.world.input.attitude = SceneToGyro(Quaternion::Euler(0, 30, 0));
    scene.Swipe({300, 300}, {100, 0});
    EXPECT_EQ(scene.Aim(), Vector3::zero());
    EXPECT_EQ(scene.rig->transform.localRotation, Quaternion::Euler(0, 0, 0));
    // On resume the rig jumps to where the phone points.
    scene.ui->paused = false;
    scene.Frame();
    // The swipe made during the pause is not caught up on: its 20 degrees would have brought the
    // yaw to 50.
    EXPECT_NEAR(scene.aim->yRotation, 30.0f, 1e-3f);
}

TEST(Zoom, EasesExponentiallyOnScaledTime) {
    World world;
    auto& gm = world.CreateObject("Game Manager").AddComponent<GameManager>();
    // Set before the zoom component is enabled, which takes its zoomed-in value from here.
    gm.FOV = 25;
    GameObject& cameraObject = world.CreateObject("Camera");
    auto& camera = cameraObject.AddComponent<Camera>();
    auto& button = world.CreateObject("Zoom Button").AddComponent<Button>();
    // Held inactive until the camera and the button are assigned, so that enabling finds both.
    cameraObject.SetActive(false);
    auto& zoom = cameraObject.AddComponent<ZoomToggle>();
    zoom.playerCamera = &camera;
    zoom.zoomButton = &button;
    cameraObject.SetActive(true);
    EXPECT_FLOAT_EQ(zoom.zoomedInFOV, 25.0f);

    world.Step(kFrame);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 60.0f);
    ASSERT_TRUE(button.Click());
    world.Step(kFrame);
    // Each frame closes a twelfth of the gap at speed 5 and 60 frames per second.
    EXPECT_NEAR(camera.fieldOfView, 60.0f - 35.0f / 12.0f, 1e-4f);
    for (int i = 0; i < 59; ++i) {
        world.Step(kFrame);
    }
    // After 60 frames the gap of 35 has shrunk by 11/12 each time, to about 0.19, so the view is
    // near 25.19. The tolerance is wider than for one frame because rounding adds up.
    EXPECT_NEAR(camera.fieldOfView, 25.0f + 35.0f * std::pow(11.0f / 12.0f, 60.0f), 1e-2f);

    world.time.timeScale = 0.0f;
    const float frozen = camera.fieldOfView;
    // At time scale 0 the scaled frame time is 0, so this step closes none of the gap.
    world.Step(kFrame);
    EXPECT_FLOAT_EQ(camera.fieldOfView, frozen);

    // Toggled twice more: back out again from wherever it was.
    world.time.timeScale = 1.0f;
    button.Click();
    button.Click();
    // Two clicks cancel each other out, so the third one is what starts the way back.
    EXPECT_TRUE(zoom.isZoomedIn);
    button.Click();
    world.Step(kFrame);
    EXPECT_GT(camera.fieldOfView, frozen);
}

// Turns its object during the frame's updates.
class Turner : public Behaviour<Turner> {
  public:
    // A turn in each frame makes a late copy visible: a gun one frame behind would be 10 degrees
    // short.
    void Update() override { transform().Rotate({0, 10, 0}); }
};

TEST(FollowPlayer, CopiesTheFrameAimAtAnUnturnedOffset) {
    World world;
    GameObject& rig = world.CreateObject("Rig");
    rig.transform.localPosition = {1, 2, 3};
    GameObject& gun = world.CreateObject("Gun");
    auto& follow = gun.AddComponent<FollowPlayer>();
    follow.player = &rig;
    // Added after the follower, so a follower that copied during the same updates could run before
    // the turn and miss it.
    rig.AddComponent<Turner>();
    world.Step(kFrame);
    world.Step(kFrame);
    // The rig has turned by now, but the offset is added as it stands and not rotated with the
    // rig.
    EXPECT_EQ(gun.transform.position(), Vector3(1, 2, 3) + follow.offset);
    // Two frames of 10 degrees each, so the gun already has the turn of the second frame.
    EXPECT_NEAR(gun.transform.eulerAngles().y, 20.0f, 1e-3f);
}

}  // namespace
}  // namespace dg
