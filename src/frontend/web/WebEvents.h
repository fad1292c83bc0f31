#pragma once

#include <emscripten/html5.h>

#include <array>

#include "frontend/input/InputMapper.h"

namespace dg {

class ControlSettings;
struct Screen;

// The page's input events (touch, mouse, keys, device orientation and motion) turned into the
// mapper's events as they arrive. Registered once; lives as long as the page.
class WebEvents {
  public:
    // Keys go to the settings first while they wait for a key to bind.
    WebEvents(const char* canvas, InputMapper& mapper, const Screen& screen,
              ControlSettings& controls);
    WebEvents(const WebEvents&) = delete;
    WebEvents& operator=(const WebEvents&) = delete;
    // Lets go of every page event it registered for.
    ~WebEvents();

    // Whether a finger has touched the canvas: the device is a touch device.
    bool touchSeen() const { return touchSeen_; }
    // Whether a key the game knows has been pressed: the device has a keyboard.
    bool keySeen() const { return keySeen_; }

    // Touch positions come in CSS pixels; the widgets want drawing-buffer pixels.
    void SetPixelRatio(float ratio) { pixelRatio_ = ratio; }

    void Touch(int type, const EmscriptenTouchEvent& event);
    void Mouse(int type, const EmscriptenMouseEvent& event);
    void Wheel(const EmscriptenWheelEvent& event);
    bool Key(int type, const EmscriptenKeyboardEvent& event);
    void Orientation(const EmscriptenDeviceOrientationEvent& event);
    void Motion(const EmscriptenDeviceMotionEvent& event);
    // The page went out of sight: held controls let go and play pauses.
    void Hidden();
    // The browser's gamepads are read, not announced: once a frame, what changed on each
    // (sticks, triggers, the buttons the game uses, coming and going) goes to the mapper.
    void PollPads();

  private:
    struct PadState {
        bool connected = false;
        std::array<float, 6> axes{};    // as PadAxis counts them
        std::array<bool, 5> buttons{};  // LeftShoulder .. East, as PadButton counts them
    };
    void SendPadChanges(const PadState& was, const PadState& now);

    void Send(const InputEvent& e) { mapper_.Handle(e, screen_); }

    const char* canvas_;
    InputMapper& mapper_;
    const Screen& screen_;
    ControlSettings& controls_;
    float pixelRatio_ = 1.0f;
    // The finger that also drives the widgets, as a phone's first finger does; -1 when none.
    long primary_ = -1;
    bool orientationSeen_ = false;
    bool motionSeen_ = false;
    bool touchSeen_ = false;
    bool keySeen_ = false;
    std::array<PadState, 4> pads_{};
};

}  // namespace dg
