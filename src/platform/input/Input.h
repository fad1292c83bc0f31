#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"

namespace dg {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // pixels from the bottom-left corner
    Vector2 deltaPosition;  // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// What the player used last; touch controls show only while touch plays.
enum class InputDevice { None, Touch, Mouse, Gamepad };

enum class KeyCode {
    None,
    S,
    P,
    R,
    Z,
    Escape,
    Space,
    Return,
    F11,
    Mouse0,
    Mouse1,
};

// What the player's hands do this frame. Frontends and tests fill it before World::Step; the
// world snapshots it at the start of the frame and the game reads it.
class Input {
  public:
    // Frontend side.
    void SetTouches(std::vector<Touch> touches) { pendingTouches_ = std::move(touches); }
    void PressKey(KeyCode key) {
        pendingDown_.insert(key);
        held_.insert(key);
    }
    void ReleaseKey(KeyCode key) { held_.erase(key); }
    void AddScroll(Vector2 delta) { pendingScroll_ += delta; }

    Quaternion attitude = Quaternion::identity();  // device attitude from the gyroscope
    bool gyroSupported = false;
    bool gyroEnabled = false;
    bool touchSupported = true;
    // None until the player first touches, moves the mouse, types or uses a gamepad.
    InputDevice lastDevice = InputDevice::None;
    // The free mouse cursor in screen units from the bottom-left corner (not while it is
    // taken for aiming), for what answers to the wheel only under the cursor.
    Vector2 mousePosition;
    bool mousePresent = false;

    // Game side.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }
    bool GetKeyDown(KeyCode key) const { return down_.contains(key); }
    bool GetKey(KeyCode key) const { return held_.contains(key); }
    Vector2 mouseScrollDelta() const { return scroll_; }
    // Touch is what plays now: last used, or, before anything was used, the device has it.
    bool TouchInUse() const {
        return lastDevice == InputDevice::Touch ||
               (lastDevice == InputDevice::None && touchSupported);
    }

    // The world calls this once at the start of every frame.
    void BeginFrame() {
        touches_ = pendingTouches_;
        // A touch that ended or was cancelled is reported once, then gone.
        std::erase_if(pendingTouches_, [](const Touch& t) {
            return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        });
        for (Touch& t : pendingTouches_) {
            if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) {
                t.phase = TouchPhase::Stationary;
                t.deltaPosition = Vector2::zero();
            }
        }
        down_ = std::move(pendingDown_);
        pendingDown_.clear();
        scroll_ = pendingScroll_;
        pendingScroll_ = Vector2::zero();
    }

  private:
    std::vector<Touch> pendingTouches_;
    std::vector<Touch> touches_;
    std::set<KeyCode> pendingDown_;
    std::set<KeyCode> down_;
    std::set<KeyCode> held_;
    Vector2 pendingScroll_;
    Vector2 scroll_;
};

// The device's screen and the platform switches the game flips.
struct Screen {
    int width = 1280;
    int height = 720;
    int sleepTimeout = -2;  // -1 never sleep, -2 the system setting
    bool cursorLocked = false;
    bool cursorVisible = true;
    bool fullScreen = false;
    bool quitRequested = false;
};

}  // namespace dg
