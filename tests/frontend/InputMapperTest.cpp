/*
 * Feeds made-up device events through the input mapper into a real world and checks the keys,
 * touches, attitude and aim that come out. Mouse motion in play becomes a made-up finger, which
 * the aiming rig reads as a swipe; out of play the mouse becomes a pointer for the widgets. A
 * frame has a fixed order: Handle takes the events, Apply writes the world's input, Step lets the
 * rig read it, and EndFrame drops what lasts a single frame. Most aim checks use a sensitivity of
 * 0.2 degrees per screen unit, so expected angles can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frontend/input/DeviceAttitude.h"
#include "frontend/input/InputMapper.h"
#include "persistence/PreferenceKeys.h"
#include "platform/engine/World.h"
#include "weapons/CombinedAimingAndFiring.h"

namespace dg {
namespace {

// Motion is relative, in window pixels, with y growing downwards: a negative dy is the mouse
// moving up.
InputEvent Motion(float dx, float dy) {
    InputEvent e;
    e.type = InputEventType::MouseMotion;
    e.motion = {dx, dy};
    return e;
}

InputEvent MouseButtonEvent(MouseButton b, bool down) {
    InputEvent e;
    e.type = InputEventType::MouseButton;
    e.button = b;
    e.down = down;
    return e;
}

InputEvent KeyEvent(Key k, bool down) {
    InputEvent e;
    e.type = InputEventType::Key;
    e.key = k;
    e.down = down;
    return e;
}

InputEvent Wheel(float y) {
    InputEvent e;
    e.type = InputEventType::MouseWheel;
    e.wheel = {0.0f, y};
    return e;
}

InputEvent Pad(PadAxis axis, float value) {
    InputEvent e;
    e.type = InputEventType::PadAxis;
    e.axis = axis;
    e.value = value;
    return e;
}

// A world in play (cursor locked) with the game's own aiming rig, fed through the mapper.
struct AimScene {
    // The preferences and the screen are set before the rig is added, so they are in place
    // whenever it first reads them. The cursor is locked because that is what the mapper takes as
    // being in play.
    explicit AimScene(float sensitivity = 0.2f, int width = 1280, int height = 720,
                      bool gyroOpen = false) {
        world.prefs.SetFloat(PreferenceKeys::SwipeAiming, sensitivity);
        world.prefs.SetInt(PreferenceKeys::IsGyroOpen, gyroOpen ? 1 : 0);
        viewport = Viewport::For(width, height);
        world.screen.width = viewport.screenWidth;
        world.screen.height = viewport.screenHeight;
        world.screen.cursorLocked = true;
        mapper.SetViewport(viewport);
        aim = &world.CreateObject("Aim").AddComponent<CombinedAimingAndFiring>();
    }
    // EndFrame comes last, so a test can still read this frame's key presses and touches from the
    // world after the call.
    void Frame(const std::vector<InputEvent>& events = {}) {
        for (const InputEvent& e : events) {
            mapper.Handle(e, world.screen);
        }
        mapper.Apply(world.input, world.screen, 1.0f / 60.0f);
        world.Step(1.0f / 60.0f);
        mapper.EndFrame();
    }

    World world;
    Viewport viewport;
    InputMapper mapper;
    CombinedAimingAndFiring* aim = nullptr;
};

TEST(InputMapper, MouseMotionInPlayAimsAsASwipeDoes) {
    AimScene s;
    s.Frame({Motion(100.0f, 0.0f)});  // the finger goes down at the anchor
    s.Frame();                        // and moves the next frame
    // 100 pixels at 0.2 give 20. At 720 high, one window pixel is one screen unit.
    EXPECT_FLOAT_EQ(s.aim->yRotation, 20.0f);
    // Mouse up is a swipe up: the pitch value falls, the view rises.
    s.Frame({Motion(0.0f, -50.0f)});
    s.Frame();
    EXPECT_FLOAT_EQ(s.aim->xRotation, -10.0f);
}

// The sum is 16 * 90 = 1440 units, more than the 1280 of the screen's width, so the finger must be
// lifted and put down again on the way.
TEST(InputMapper, LongSwingsLiftAndReplaceTheFingerWithoutLosingMotion) {
    // 16 moves of 90 pixels carry the made-up finger across the screen several times.
    AimScene s(0.02f);
    for (int i = 0; i < 16; ++i) {
        s.Frame({Motion(90.0f, 0.0f)});
        for (const Touch& t : s.world.input.touches()) {
            // Never where a touch would press the fire or zoom button instead of aiming.
            EXPECT_FALSE(s.aim->IsInFireButtonArea(t.position));
            EXPECT_FALSE(s.aim->IsInZoomButtonArea(t.position));
        }
    }
    // Motion that came in while the finger was lifted is still owed. These empty frames let it be
    // delivered before the total is compared: 1440 * 0.02 = 28.8, with a small tolerance for
    // adding up floats.
    for (int i = 0; i < 20; ++i) {
        s.Frame();
    }
    EXPECT_NEAR(s.aim->yRotation, 16 * 90 * 0.02f, 1e-3f);
}

TEST(InputMapper, MotionIsMeasuredInScreenUnitsAtAnyWindowSize) {
    // A window twice the reference height: 200 mouse pixels are 100 screen units.
    AimScene s(0.2f, 2560, 1440);
    // The scale is 1440 / 720 = 2, so 200 pixels become 100 units, and 100 * 0.2 = 20.
    s.Frame({Motion(200.0f, 0.0f)});
    s.Frame();
    EXPECT_FLOAT_EQ(s.aim->yRotation, 20.0f);
}

// Each row gives one frame of events, the game key that must go down in it, and whether that key
// stays held. The wheel has no release of its own, so its key must not stay held. The Z row
// presses and releases within one frame, and the press must still be seen.
TEST(InputMapper, ControlsBecomeTheGameKeys) {
    struct Case {
        const char* what;
        std::vector<InputEvent> events;
        KeyCode down;  // GetKeyDown this frame
        bool held;     // GetKey still true afterwards
    };
    const std::vector<Case> cases = {
        {"left button holds fire",
         {MouseButtonEvent(MouseButton::Left, true)},
         KeyCode::Mouse0,
         true},
        {"right button launches",
         {MouseButtonEvent(MouseButton::Right, true)},
         KeyCode::Mouse1,
         true},
        {"R launches", {KeyEvent(Key::R, true)}, KeyCode::Mouse1, true},
        {"wheel toggles the zoom", {Wheel(1.0f)}, KeyCode::Z, false},
        {"Z toggles the zoom",
         {KeyEvent(Key::Z, true), KeyEvent(Key::Z, false)},
         KeyCode::Z,
         false},
        {"P pauses", {KeyEvent(Key::P, true)}, KeyCode::Escape, true},
        {"Esc pauses", {KeyEvent(Key::Escape, true)}, KeyCode::Escape, true},
        {"S saves", {KeyEvent(Key::S, true)}, KeyCode::S, true},
        {"right trigger fires", {Pad(PadAxis::RightTrigger, 0.8f)}, KeyCode::Mouse0, true},
        {"left trigger launches", {Pad(PadAxis::LeftTrigger, 0.9f)}, KeyCode::Mouse1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each row, so that a key left held by one cannot hide the press of the
        // next.
        AimScene s;
        s.Frame(c.events);
        EXPECT_TRUE(s.world.input.GetKeyDown(c.down));
        EXPECT_EQ(s.world.input.GetKey(c.down), c.held);
        // With no new events the press is over, even for a key that is still held.
        s.Frame();
        EXPECT_FALSE(s.world.input.GetKeyDown(c.down));
    }
}

// A letter without a named key: the key is Other and the character tells which one it is. Bindings
// chosen by the player are compared with this character.
InputEvent Letter(char c, bool down = true) {
    InputEvent e;
    e.type = InputEventType::Key;
    e.key = Key::Other;
    e.character = c;
    e.down = down;
    return e;
}

TEST(InputMapper, TheMouseAimsAtThePlayersSpeed) {
    AimScene s;
    ControlSettings& controls = ControlSettings::Of(s.world);
    controls.mouseAimScale = 2.0f;
    s.mapper.SetControls(&controls);
    s.Frame({Motion(50.0f, 0.0f)});
    s.Frame();
    // 50 pixels, doubled by the player's scale and then multiplied by 0.2, give 20.
    EXPECT_FLOAT_EQ(s.aim->yRotation, 20.0f);
}

TEST(InputMapper, ARechosenKeyTakesItsControlAndTheOldLetterGoesQuiet) {
    AimScene s;
    ControlSettings& controls = ControlSettings::Of(s.world);
    controls.keyboard = true;
    s.mapper.SetControls(&controls);
    // The settings wait for a key: the next letter is bound, never handed to the game.
    controls.capturing = true;
    // Pause is the control being rebound; its key reaches the game as Escape.
    controls.captureAction = ControlSettings::Action::Pause;
    EXPECT_FALSE(CaptureKey(controls, KeyEvent(Key::F11, true)));  // no letter: not taken
    EXPECT_TRUE(CaptureKey(controls, Letter('k')));
    EXPECT_FALSE(controls.capturing);
    EXPECT_EQ(controls.Key(ControlSettings::Action::Pause), 'k');
    s.Frame({Letter('k')});
    EXPECT_TRUE(s.world.input.GetKeyDown(KeyCode::Escape));
    // The new key is let go before the old one is tried. If Escape were still held, a press by 'p'
    // would make no new key down, and the check below would pass for the wrong reason.
    s.Frame({Letter('k', false)});
    s.Frame({Letter('p')});
    EXPECT_FALSE(s.world.input.GetKeyDown(KeyCode::Escape));
    // Escape gives up waiting and changes nothing.
    controls.capturing = true;
    EXPECT_TRUE(CaptureKey(controls, KeyEvent(Key::Escape, true)));
    EXPECT_FALSE(controls.capturing);
    EXPECT_EQ(controls.Key(ControlSettings::Action::Pause), 'k');
}

// The left button and the right trigger both feed Mouse0, which stays down while either holds it.
// A trigger at 0.1 counts as let go.
TEST(InputMapper, ReleasingFireLetsGoOnlyWhenNoOtherHandHoldsIt) {
    AimScene s;
    s.Frame({MouseButtonEvent(MouseButton::Left, true), Pad(PadAxis::RightTrigger, 1.0f)});
    s.Frame({MouseButtonEvent(MouseButton::Left, false)});
    EXPECT_TRUE(s.world.input.GetKey(KeyCode::Mouse0));
    s.Frame({Pad(PadAxis::RightTrigger, 0.1f)});
    EXPECT_FALSE(s.world.input.GetKey(KeyCode::Mouse0));
}

// The steps of a frame are called one by one here, because the pointer's press must be read before
// EndFrame clears it. Pressed lasts one frame, held lasts until the button is released.
TEST(InputMapper, OutOfPlayTheMouseDrivesTheWidgets) {
    AimScene s;
    s.world.screen.cursorLocked = false;
    InputEvent press = MouseButtonEvent(MouseButton::Left, true);
    press.position = {300.0f, 200.0f};
    s.mapper.Handle(Motion(40.0f, 0.0f), s.world.screen);
    s.mapper.Handle(press, s.world.screen);
    EXPECT_TRUE(s.mapper.pointer().pressed);
    EXPECT_EQ(s.mapper.pointer().position, (Vector2{300.0f, 200.0f}));
    s.mapper.Apply(s.world.input, s.world.screen, 1.0f / 60.0f);
    s.world.Step(1.0f / 60.0f);
    EXPECT_FALSE(s.world.input.GetKey(KeyCode::Mouse0));
    EXPECT_EQ(s.world.input.touchCount(), 0);
    s.mapper.EndFrame();
    EXPECT_FALSE(s.mapper.pointer().pressed);
    EXPECT_TRUE(s.mapper.pointer().held);
}

TEST(InputMapper, LosingFocusInPlayPausesAndLetsGo) {
    AimScene s;
    // The motion puts the made-up finger down, so that there is a touch to cancel when the focus
    // goes.
    s.Frame({MouseButtonEvent(MouseButton::Left, true), Motion(30.0f, 0.0f)});
    InputEvent lost;
    lost.type = InputEventType::FocusLost;
    s.Frame({lost});
    EXPECT_TRUE(s.world.input.GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(s.world.input.GetKey(KeyCode::Mouse0));
    ASSERT_EQ(s.world.input.touchCount(), 1);
    // The touch ends as Canceled and not as Ended, so the rig can tell an interruption from a
    // finger lifted on purpose.
    EXPECT_EQ(s.world.input.GetTouch(0).phase, TouchPhase::Canceled);

    // Out of play a lost focus asks for nothing.
    s.world.screen.cursorLocked = false;
    s.Frame({lost});
    EXPECT_FALSE(s.world.input.GetKeyDown(KeyCode::Escape));
}

TEST(InputMapper, FingersAreTouchesInScreenUnitsFromTheBottomLeft) {
    AimScene s;
    InputEvent down;
    down.type = InputEventType::TouchDown;
    down.finger = 7;
    down.position = {0.25f, 0.75f};  // window fractions from the top-left
    s.Frame({down});
    ASSERT_EQ(s.world.input.touchCount(), 1);
    EXPECT_EQ(s.world.input.GetTouch(0).phase, TouchPhase::Began);
    // x is 0.25 * 1280 = 320. y is turned over to count from the bottom: (1 - 0.75) * 720 = 180.
    EXPECT_EQ(s.world.input.GetTouch(0).position, (Vector2{320.0f, 180.0f}));

    InputEvent move = down;
    move.type = InputEventType::TouchMove;
    move.position = {0.5f, 0.5f};
    s.Frame({move});
    ASSERT_EQ(s.world.input.touchCount(), 1);
    EXPECT_EQ(s.world.input.GetTouch(0).phase, TouchPhase::Moved);
    // The middle of the window is (640, 360), which is (320, 180) away from where the finger
    // began.
    EXPECT_EQ(s.world.input.GetTouch(0).deltaPosition, (Vector2{320.0f, 180.0f}));

    InputEvent up = move;
    up.type = InputEventType::TouchUp;
    s.Frame({up});
    ASSERT_EQ(s.world.input.touchCount(), 1);
    EXPECT_EQ(s.world.input.GetTouch(0).phase, TouchPhase::Ended);
    // A lifted finger is reported as Ended for one frame and is gone in the next.
    s.Frame();
    EXPECT_EQ(s.world.input.touchCount(), 0);
}

TEST(InputMapper, RightStickAimsAndAGyroscopeFeedsTheAttitude) {
    AimScene s;
    s.Frame({Pad(PadAxis::RightX, 1.0f)});
    // The stick sends an event only when it changes, so one full push must keep turning the aim
    // through frames without events.
    for (int i = 0; i < 30; ++i) {
        s.Frame();
    }
    EXPECT_GT(s.aim->yRotation, 10.0f);
    s.Frame({Pad(PadAxis::RightX, 0.1f)});  // inside the dead zone: the aim holds
    // Read after the frame that brought the stick back, since motion from the push may still
    // arrive in it. From here on nothing may move.
    const float held = s.aim->yRotation;
    s.Frame();
    s.Frame();
    EXPECT_FLOAT_EQ(s.aim->yRotation, held);

    InputEvent pad;
    pad.type = InputEventType::PadConnected;
    pad.hasGyro = true;
    InputEvent turn;
    turn.type = InputEventType::PadGyro;
    turn.angularVelocity = {0.0f, 1.5f, 0.0f};
    // The connection event comes first, so the gyroscope is known before its first reading. One
    // frame at 1.5 radians per second turns 1.5 / 60 = 0.025 radians, about 1.4 degrees, just over
    // the limit checked below.
    s.Frame({pad, turn});
    EXPECT_TRUE(s.world.input.gyroSupported);
    EXPECT_GT(Quaternion::Angle(s.world.input.attitude, Quaternion::identity()), 1.0f);
}

// The first angle stays at 30 throughout, so the aim has to come from the change since calibration
// and not from the absolute attitude.
InputEvent Orientation(float beta, float gamma, float screenAngle) {
    InputEvent e;
    e.type = InputEventType::DeviceAttitude;
    e.attitude = AttitudeFromOrientation(30.0f, beta, gamma, screenAngle);
    return e;
}

// The aim after the device, calibrated at rest, is tilted by (beta, gamma) in one screen
// orientation; the attitude is sent every frame, as a browser sends its events.
Vector2 AimAfterTilt(float beta, float gamma, float screenAngle) {
    AimScene s(0.2f, 1280, 720, true);
    // The rig looks for the sensor when it is enabled, as at a level's start.
    s.Frame({Orientation(0.0f, 0.0f, screenAngle)});
    s.aim->gameObject().SetActive(false);
    s.aim->gameObject().SetActive(true);
    // 70 frames are a little over a second at rest, so that calibration is done before the device
    // is tilted.
    for (int i = 0; i < 70; ++i) {
        s.Frame({Orientation(0.0f, 0.0f, screenAngle)});
    }
    for (int i = 0; i < 3; ++i) {
        s.Frame({Orientation(beta, gamma, screenAngle)});
    }
    return {s.aim->xRotation, s.aim->yRotation};
}

TEST(InputMapper, DeviceOrientationAimsTheSameWayInBothLandscapes) {
    // Turned the other way round, the same tilt of the screen is the opposite tilt of the
    // device's own axes.
    for (const Vector2 tilt : {Vector2{0.0f, 15.0f}, Vector2{12.0f, 0.0f}}) {
        const Vector2 left = AimAfterTilt(tilt.x, tilt.y, 90.0f);
        const Vector2 right = AimAfterTilt(-tilt.x, -tilt.y, 270.0f);
        // Two aims that never moved would also be equal, so the tilt must first be shown to have
        // an effect.
        EXPECT_GT(std::abs(left.x) + std::abs(left.y), 5.0f);
        EXPECT_NEAR(left.x, right.x, 0.01f);
        EXPECT_NEAR(left.y, right.y, 0.01f);
    }
    // Held still, the calibrated pose aims straight ahead in either landscape.
    EXPECT_NEAR(AimAfterTilt(0.0f, 0.0f, 270.0f).y, 0.0f, 0.01f);
}

TEST(InputMapper, AStreamOfWheelEventsTogglesTheZoomOnce) {
    AimScene s;
    // Three wheel events in one frame make a single press of Z.
    s.Frame({Wheel(1.0f), Wheel(1.0f), Wheel(0.5f)});
    EXPECT_TRUE(s.world.input.GetKeyDown(KeyCode::Z));
    int toggles = 0;
    for (int i = 0; i < 5; ++i) {
        // The wheel keeps turning with no pause between frames, so these events belong to the same
        // stream and must not toggle again.
        s.Frame({Wheel(1.0f)});
        toggles += s.world.input.GetKeyDown(KeyCode::Z);
    }
    EXPECT_EQ(toggles, 0);
    // Only a quiet stretch of this many frames ends the stream. The next turn then toggles, in
    // whichever direction it goes.
    for (int i = 0; i < InputMapper::kWheelZoomFrames; ++i) {
        s.Frame();
    }
    s.Frame({Wheel(-1.0f)});
    EXPECT_TRUE(s.world.input.GetKeyDown(KeyCode::Z));
}

TEST(InputMapper, F11AsksForTheOtherWindowModeOnce) {
    AimScene s;
    s.mapper.Handle(KeyEvent(Key::F11, true), s.world.screen);
    EXPECT_TRUE(s.mapper.ConsumeFullScreenToggle());
    // Reading the request also clears it, so one key press cannot switch the window twice.
    EXPECT_FALSE(s.mapper.ConsumeFullScreenToggle());
}

}  // namespace
}  // namespace dg
