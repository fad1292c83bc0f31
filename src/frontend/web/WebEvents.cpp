/*
 * Browser events come in through callbacks the constructor registers with `this` as their user
 * data, and the handlers turn them into InputEvents that reach the mapper through Send. Gamepads
 * raise no callback here: PollPads samples them, compares each slot with the state kept in pads_
 * and sends the differences. Some state links the handlers: the first finger down owns the
 * widgets' pointer, and a real attitude reading switches the gyro fallback in Motion off. The
 * object must stay at one address until its destructor has taken the callbacks off again.
 */
#include "frontend/web/WebEvents.h"

#include <cstring>
#include <numbers>

#include "frontend/input/DeviceAttitude.h"
#include "platform/input/ControlSettings.h"
#include "platform/input/Input.h"

namespace dg {
namespace {

// Compares the whole code, so a near match gives Key::Other. A letter listed here also has a
// character: "KeyS" yields Key::S from this table and 's' from Character.
Key ToKey(const char* code) {
    struct Name {
        const char* code;
        Key key;
    };
    static constexpr Name kNames[] = {
        {"KeyS", Key::S},        {"KeyP", Key::P},  {"KeyR", Key::R},      {"KeyZ", Key::Z},
        {"Escape", Key::Escape}, {"F11", Key::F11}, {"Space", Key::Space}, {"Enter", Key::Return}};
    for (const Name& n : kNames) {
        if (std::strcmp(code, n.code) == 0) {
            return n.key;
        }
    }
    return Key::Other;
}

// A letter or digit key as its lower-case character, whatever the keyboard's layout prints.
int Character(const char* code) {
    // "KeyQ" gives 'q'. The tests run left to right, so a code of just "Key" stops at its
    // terminator in code[3], and the test of code[4] refuses longer names.
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && !code[4]) {
        return code[3] - 'A' + 'a';
    }
    // "Digit7" gives '7'; "Numpad7" fails the prefix and falls through to 0, which stands for no
    // character.
    if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && !code[6]) {
        return code[5];
    }
    return 0;
}

float ScreenAngle() {
    EmscriptenOrientationChangeEvent status{};
    // Without a reported orientation the page counts as unrotated, so attitude still works,
    // uncorrected for the screen.
    if (emscripten_get_orientation_status(&status) != EMSCRIPTEN_RESULT_SUCCESS) {
        return 0.0f;
    }
    return static_cast<float>(status.orientationAngle);
}

}  // namespace

// Keeps the canvas pointer and the references without copying what they point to, so the selector
// string, mapper, screen and settings must outlive this object.
WebEvents::WebEvents(const char* canvas, InputMapper& mapper, const Screen& screen,
                     ControlSettings& controls)
    : canvas_(canvas), mapper_(mapper), screen_(screen), controls_(controls) {
    // Captures nothing, which lets it convert to the plain function pointer the C interface takes;
    // the object comes back through `self`.
    const auto touch = [](int type, const EmscriptenTouchEvent* e, void* self) -> EM_BOOL {
        static_cast<WebEvents*>(self)->Touch(type, *e);
        return EM_TRUE;  // no scrolling, zooming or made-up mouse events
    };
    emscripten_set_touchstart_callback(canvas_, this, EM_TRUE, touch);
    emscripten_set_touchmove_callback(canvas_, this, EM_TRUE, touch);
    emscripten_set_touchend_callback(canvas_, this, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(canvas_, this, EM_TRUE, touch);
    const auto mouse = [](int type, const EmscriptenMouseEvent* e, void* self) -> EM_BOOL {
        static_cast<WebEvents*>(self)->Mouse(type, *e);
        return EM_TRUE;
    };
    emscripten_set_mousedown_callback(canvas_, this, EM_TRUE, mouse);
    // Listens on the window, not the canvas, so a button pressed on the canvas and released
    // outside it still gets its release.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(canvas_, this, EM_TRUE, mouse);
    emscripten_set_wheel_callback(canvas_, this, EM_TRUE,
                                  [](int, const EmscriptenWheelEvent* e, void* self) -> EM_BOOL {
                                      static_cast<WebEvents*>(self)->Wheel(*e);
                                      return EM_TRUE;
                                  });
    // Passes on Key's own answer: true suppresses the browser's default action, false leaves the
    // key to the page.
    const auto key = [](int type, const EmscriptenKeyboardEvent* e, void* self) -> EM_BOOL {
        return static_cast<WebEvents*>(self)->Key(type, *e);
    };
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, key);
    // The sensor events have no target element, and returning EM_FALSE leaves their default
    // handling alone.
    emscripten_set_deviceorientation_callback(
        this, EM_TRUE, [](int, const EmscriptenDeviceOrientationEvent* e, void* self) -> EM_BOOL {
            static_cast<WebEvents*>(self)->Orientation(*e);
            return EM_FALSE;
        });
    emscripten_set_devicemotion_callback(
        this, EM_TRUE, [](int, const EmscriptenDeviceMotionEvent* e, void* self) -> EM_BOOL {
            static_cast<WebEvents*>(self)->Motion(*e);
            return EM_FALSE;
        });
}

WebEvents::~WebEvents() {
    // A null callback removes the handler. Each call must name the same target as its
    // registration, so mouse-up and the two key events go to the window again. A registration
    // added to the constructor needs its counterpart here, or the browser would call into a
    // destroyed object.
    emscripten_set_touchstart_callback(canvas_, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(canvas_, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(canvas_, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(canvas_, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(canvas_, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(canvas_, nullptr, EM_TRUE, nullptr);
    emscripten_set_wheel_callback(canvas_, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_deviceorientation_callback(nullptr, EM_TRUE, nullptr);
    emscripten_set_devicemotion_callback(nullptr, EM_TRUE, nullptr);
}

// Sends up to two events per changed finger: a touch event positioned as a fraction of the canvas,
// and for the primary finger also a mouse-like event in drawing-buffer pixels.
void WebEvents::Touch(int type, const EmscriptenTouchEvent& event) {
    touchSeen_ = true;
    // Starting from 1 keeps the divisions below defined if the size query fails.
    double cssWidth = 1.0;
    double cssHeight = 1.0;
    emscripten_get_element_css_size(canvas_, &cssWidth, &cssHeight);
    const bool up = type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
    for (int i = 0; i < event.numTouches; ++i) {
        const EmscriptenTouchPoint& t = event.touches[i];
        // The list also holds fingers that are merely resting on the screen; sending those again
        // would repeat downs or moves that did not happen.
        if (!t.isChanged) {
            continue;
        }
        const Vector2 css{static_cast<float>(t.targetX), static_cast<float>(t.targetY)};
        InputEvent e;
        e.type = type == EMSCRIPTEN_EVENT_TOUCHSTART ? InputEventType::TouchDown
                 : up                                ? InputEventType::TouchUp
                                                     : InputEventType::TouchMove;
        e.finger = static_cast<int>(t.identifier);
        // A touch at (200, 150) on a canvas of 800 by 600 CSS pixels becomes (0.25, 0.25),
        // whatever the pixel ratio.
        e.position = {css.x / static_cast<float>(cssWidth), css.y / static_cast<float>(cssHeight)};
        Send(e);
        // The first finger down also moves and presses the widgets' pointer.
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART && primary_ < 0) {
            // A later finger cannot take the pointer while this one is down. When it lifts,
            // fingers still on the canvas do not inherit the pointer either, as claiming it takes
            // a new touch start.
            primary_ = t.identifier;
        }
        if (t.identifier != primary_) {
            continue;
        }
        InputEvent pointer;
        pointer.fromTouch = true;
        // With a pixel ratio of 2, CSS position (200, 150) becomes (400, 300).
        pointer.position = css * pixelRatio_;
        // Down and up share the MouseButton type and differ in `down`; a cancelled touch counts as
        // a release, so the widget is not left pressed.
        pointer.type = e.type == InputEventType::TouchMove ? InputEventType::MouseMotion
                                                           : InputEventType::MouseButton;
        pointer.down = e.type == InputEventType::TouchDown;
        Send(pointer);
        // Cleared after the release has been sent, since the identifier test above needs it until
        // then.
        if (up) {
            primary_ = -1;
        }
    }
}

void WebEvents::Mouse(int type, const EmscriptenMouseEvent& event) {
    InputEvent e;
    e.position =
        Vector2{static_cast<float>(event.targetX), static_cast<float>(event.targetY)} * pixelRatio_;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        e.type = InputEventType::MouseMotion;
        // Relative movement gets the same scale as the position, so both are in drawing-buffer
        // pixels.
        e.motion =
            Vector2{static_cast<float>(event.movementX), static_cast<float>(event.movementY)} *
            pixelRatio_;
    } else {
        // The DOM numbers the buttons 0 left, 1 middle, 2 right; the middle and extra buttons send
        // nothing.
        if (event.button != 0 && event.button != 2) {
            return;
        }
        e.type = InputEventType::MouseButton;
        e.button = event.button == 0 ? MouseButton::Left : MouseButton::Right;
        e.down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    }
    Send(e);
}

void WebEvents::Wheel(const EmscriptenWheelEvent& event) {
    InputEvent e;
    e.type = InputEventType::MouseWheel;
    // Pages scroll down for a positive delta; the game's wheel is positive upwards.
    const float notch = event.deltaMode == DOM_DELTA_PIXEL ? 100.0f : 1.0f;
    // A pixel delta of 200 downwards gives -2 notches; in line mode a delta of 3 gives -3. The
    // horizontal sign is kept.
    e.wheel = {static_cast<float>(event.deltaX) / notch, -static_cast<float>(event.deltaY) / notch};
    Send(e);
}

// Returns whether the game claims the key, which the callback hands to the browser.
bool WebEvents::Key(int type, const EmscriptenKeyboardEvent& event) {
    InputEvent e;
    e.type = InputEventType::Key;
    e.key = ToKey(event.code);
    e.character = Character(event.code);
    // "KeyQ" has no Key of its own but does have a character, so it passes; "F5" has neither and
    // still reloads the page.
    if (e.key == Key::Other && e.character == 0) {
        return false;  // the page keeps its own keys
    }
    keySeen_ = true;
    e.down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    e.repeat = event.repeat != 0;
    // A key the settings capture does not reach the mapper, yet still returns true, so the page
    // does not act on it either.
    if (!CaptureKey(controls_, e)) {
        Send(e);
    }
    return true;
}

void WebEvents::Orientation(const EmscriptenDeviceOrientationEvent& event) {
    // A browser without the sensor may still send one event, all zeros (its nulls).
    if (!orientationSeen_ && event.alpha == 0.0 && event.beta == 0.0 && event.gamma == 0.0) {
        return;
    }
    // From here on an all-zero reading is accepted as real, and Motion stops sending rates.
    orientationSeen_ = true;
    InputEvent e;
    e.type = InputEventType::DeviceAttitude;
    // The browser's angles refer to the device's natural orientation, so the page's current
    // rotation goes along to account for a turned screen.
    e.attitude =
        AttitudeFromOrientation(static_cast<float>(event.alpha), static_cast<float>(event.beta),
                                static_cast<float>(event.gamma), ScreenAngle());
    Send(e);
}

void WebEvents::Motion(const EmscriptenDeviceMotionEvent& event) {
    // Rates only matter where the attitude itself is not reported.
    if (orientationSeen_ ||
        (event.supportedFields & EMSCRIPTEN_DEVICE_MOTION_EVENT_SUPPORTS_ROTATION_RATE) == 0) {
        return;
    }
    // A browser without the sensor may send rates of exactly zero; a real one never rests so.
    if (!motionSeen_ && event.rotationRateAlpha == 0.0 && event.rotationRateBeta == 0.0 &&
        event.rotationRateGamma == 0.0) {
        return;
    }
    motionSeen_ = true;
    // The browser reports degrees per second; 90 becomes about 1.57 radians per second.
    constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
    // Goes out ahead of every rate, not just the first, so the gyro is announced before the mapper
    // gets a PadGyro.
    InputEvent connected;
    connected.type = InputEventType::PadConnected;
    connected.hasGyro = true;
    Send(connected);
    InputEvent e;
    e.type = InputEventType::PadGyro;
    // alpha turns about the screen's normal (z), beta about x, gamma about y.
    e.angularVelocity = Vector3{static_cast<float>(event.rotationRateBeta),
                                static_cast<float>(event.rotationRateGamma),
                                static_cast<float>(event.rotationRateAlpha)} *
                        kRadians;
    Send(e);
}

void WebEvents::Hidden() {
    InputEvent e;
    e.type = InputEventType::FocusLost;
    Send(e);
}

namespace {

// The browser's standard gamepad layout: sticks as axes 0-3 (down positive, as the game reads
// them), the triggers as analogue buttons 6 and 7.
constexpr std::array<int, 4> kStickAxes = {0, 1, 2, 3};
constexpr int kLeftTrigger = 6;
constexpr int kRightTrigger = 7;
// LeftShoulder, RightShoulder, Start, South, East.
constexpr std::array<int, 5> kButtons = {4, 5, 9, 0, 1};

}  // namespace

void WebEvents::PollPads() {
    // The status calls below read from this sample, so it has to come first. On failure pads_ and
    // the gamepad count stay as they were.
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) {
        return;
    }
    const int count = emscripten_get_num_gamepads();
    int connected = 0;
    for (size_t i = 0; i < pads_.size(); ++i) {
        EmscriptenGamepadEvent pad{};
        PadState now;
        // Short-circuits, so a slot beyond the count is not queried. For an empty slot `now` keeps
        // its zeros and falses, which the comparison below sees as everything released.
        now.connected =
            static_cast<int>(i) < count &&
            emscripten_get_gamepad_status(static_cast<int>(i), &pad) == EMSCRIPTEN_RESULT_SUCCESS &&
            pad.connected;
        if (now.connected) {
            ++connected;
            for (size_t a = 0; a < kStickAxes.size(); ++a) {
                // A pad with fewer axes or buttons than the standard layout reads as centred and
                // unpressed there.
                now.axes[a] = kStickAxes[a] < pad.numAxes
                                  ? static_cast<float>(pad.axis[kStickAxes[a]])
                                  : 0.0f;
            }
            const auto analog = [&pad](int b) {
                return b < pad.numButtons ? static_cast<float>(pad.analogButton[b]) : 0.0f;
            };
            now.axes[static_cast<size_t>(PadAxis::LeftTrigger)] = analog(kLeftTrigger);
            now.axes[static_cast<size_t>(PadAxis::RightTrigger)] = analog(kRightTrigger);
            for (size_t b = 0; b < kButtons.size(); ++b) {
                // The position in kButtons matters as well as its value: SendPadChanges turns
                // index b into PadButton b + 1.
                now.buttons[b] = kButtons[b] < pad.numButtons && pad.digitalButton[kButtons[b]];
            }
        }
        // A pad pulled out lets go of everything it held.
        SendPadChanges(pads_[i], now);
        // Stored only after the comparison, which would otherwise find no difference.
        pads_[i] = now;
    }
    controls_.gamepads = connected;
}

// A new pad is announced before its values. A pad that goes away has no event of its own, just the
// zeros and releases that follow from its empty state.
void WebEvents::SendPadChanges(const PadState& was, const PadState& now) {
    if (now.connected && !was.connected) {
        InputEvent e;
        e.type = InputEventType::PadConnected;
        Send(e);
    }
    for (size_t a = 0; a < now.axes.size(); ++a) {
        // A stick held away from the middle is said again every frame, as a pad's drift would:
        // the mapper lets go of the sticks between play and the menus.
        const bool held = a < kStickAxes.size() && now.axes[a] != 0.0f;
        // A stick held at 0.5 is sent on each poll, a trigger held at 0.5 just once. A stick back
        // at zero is sent one last time because it differs from the previous state.
        if (now.axes[a] != was.axes[a] || held) {
            InputEvent e;
            e.type = InputEventType::PadAxis;
            e.axis = static_cast<PadAxis>(a);
            e.value = now.axes[a];
            Send(e);
        }
    }
    for (size_t b = 0; b < now.buttons.size(); ++b) {
        if (now.buttons[b] != was.buttons[b]) {
            InputEvent e;
            e.type = InputEventType::PadButton;
            // These buttons start at 1 in PadButton, so index 0, the browser's button 4, becomes
            // value 1.
            e.padButton = static_cast<PadButton>(b + 1);
            e.down = now.buttons[b];
            Send(e);
        }
    }
}

}  // namespace dg
