#pragma once

#include <map>
#include <set>
#include <vector>

#include "frontend/input/Viewport.h"
#include "platform/input/ControlSettings.h"
#include "platform/input/Input.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"

namespace dg {

// What a platform layer (SDL on the desktop, the browser, Android) turns its own events into.
enum class InputEventType {
    MouseMotion,
    MouseButton,
    MouseWheel,
    Key,
    TouchDown,
    TouchMove,
    TouchUp,
    PadAxis,
    PadButton,
    PadGyro,
    PadConnected,
    DeviceAttitude,
    FocusLost,
};

enum class MouseButton { Left, Right, Middle };
enum class Key { Other, S, P, R, Z, Escape, F11, Space, Return };
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
enum class PadButton { Other, LeftShoulder, RightShoulder, Start, South, East };

struct InputEvent {
    InputEventType type = InputEventType::MouseMotion;
    // Mouse: window pixels from the top-left corner. Touch: 0..1 of the window, from the top-left.
    Vector2 position;
    Vector2 motion;  // mouse: pixels moved (also while the cursor is locked)
    Vector2 wheel;   // notches, y up
    bool down = false;
    bool repeat = false;
    // A mouse event the platform made up from a touch: it serves the widgets, not the aim.
    bool fromTouch = false;
    MouseButton button = MouseButton::Left;
    Key key = Key::Other;
    int character = 0;  // Key: the key's letter or digit in lower case, 0 for any other key
    int finger = 0;
    PadAxis axis = PadAxis::LeftX;
    PadButton padButton = PadButton::Other;
    float value = 0.0f;       // axes: -1..1, triggers 0..1
    Vector3 angularVelocity;  // PadGyro: radians per second about x, y, z
    bool hasGyro = false;     // PadConnected
    Quaternion attitude;      // DeviceAttitude: the device's whole attitude, as the game reads it
};

// The pointer the widgets answer to: the free mouse, or a finger.
struct Pointer {
    Vector2 position;  // window pixels from the top-left corner
    bool held = false;
    bool pressed = false;   // went down this frame
    bool released = false;  // came up this frame
    Vector2 wheel;
    bool present = false;
};

// Maps the player's hands onto the game's Input. In play (the cursor locked) the mouse aims by
// a made-up swipe, as a finger would on the phone, and its buttons are the gun's controls;
// out of play the mouse drives the widgets. The game reads its controls as keys:
//   fire held: Mouse0 (GetKey)   rocket: Mouse1   zoom: Z   pause: Escape   save: S
// Right button or R launch a rocket, the wheel or Z toggles the zoom, Esc or P pause, and
// losing focus in play pauses too. Gamepads: right stick aims, right trigger fires, left
// trigger or a shoulder launches, Start pauses; a gyroscope feeds the device attitude.
class InputMapper {
  public:
    static constexpr int kAimFinger = 1000;  // the made-up swipe's finger ids start here
    static constexpr float kStickDeadZone = 0.18f;
    static constexpr float kStickScreenUnitsPerSecond = 700.0f;
    static constexpr float kTriggerThreshold = 0.5f;
    static constexpr int kWheelZoomFrames = 15;  // frames between two zoom toggles by wheel

    void SetViewport(const Viewport& viewport) { viewport_ = viewport; }
    // The player's mouse speed and letter keys; without them the keys are S, P, R and Z.
    void SetControls(const ControlSettings* controls) { controls_ = controls; }
    const Viewport& viewport() const { return viewport_; }

    void Handle(const InputEvent& event, const Screen& screen);
    // Once a frame, before World::Step: touches, keys, scroll and attitude go to the game.
    void Apply(Input& input, const Screen& screen, float realSeconds);

    const Pointer& pointer() const { return pointer_; }
    // After the widgets have seen this frame's pointer: its presses and wheel are spent.
    void EndFrame();
    // F11 asked for the other window mode since the last call.
    bool ConsumeFullScreenToggle();

  private:
    struct Finger {
        Vector2 position;  // screen units
        Vector2 delta;
        bool began = false;
        bool moved = false;
        bool ended = false;
    };
    enum class Source { Mouse, Pad, Key };

    // Which device the player used last.
    void Note(const InputEvent& event);
    void HandleMouseMotion(const InputEvent& event, bool inPlay);
    void HandleMouseButton(const InputEvent& event, bool inPlay);
    void HandleKey(const InputEvent& event);
    void HandleTouch(const InputEvent& event);
    void HandlePadAxis(const InputEvent& event);
    void Hold(KeyCode key, Source source, bool down);
    void HoldLetter(int character, bool down);
    void Tap(KeyCode key);
    // Lifts the made-up swipe's finger at the next frame, cancelled or ended.
    void EndAim(bool cancel);
    // Focus lost: every held control comes up and every finger lifts (pausing when in play).
    void LetGoOfEverything(bool inPlay);
    void LetGoOfTheGun();
    void ApplyKeys(Input& input);
    void BuildFingerTouches(std::vector<Touch>& out);
    void BuildAimTouch(std::vector<Touch>& out, bool inPlay, float realSeconds);
    void ApplyAttitude(Input& input, float realSeconds);

    Viewport viewport_;
    Pointer pointer_;
    const ControlSettings* controls_ = nullptr;

    std::map<int, Finger> fingers_;
    // The made-up swipe: its finger, where it stands, and motion not yet handed on.
    bool aimActive_ = false;
    bool aimEnding_ = false;
    bool aimCancel_ = false;
    int aimFinger_ = kAimFinger;
    Vector2 aimPosition_;
    Vector2 aimPending_;
    Vector2 stick_;
    bool wasInPlay_ = false;

    std::map<KeyCode, std::set<Source>> held_;
    std::vector<KeyCode> taps_;
    std::vector<KeyCode> releases_;
    Vector2 scroll_;
    bool wheelZoom_ = false;
    int framesSinceWheelZoom_ = kWheelZoomFrames;
    bool fullScreenToggle_ = false;
    bool triggerFire_ = false;
    bool triggerRocket_ = false;

    bool gyro_ = false;
    Quaternion attitude_ = Quaternion::identity();
    std::vector<Vector3> gyroSamples_;
    bool focusLost_ = false;
    InputDevice lastDevice_ = InputDevice::None;
};

// While the settings wait for a key, the next letter or digit pressed is bound to their control
// instead of reaching the game (Escape gives up waiting). True when the event was taken.
bool CaptureKey(ControlSettings& controls, const InputEvent& event);

}  // namespace dg
