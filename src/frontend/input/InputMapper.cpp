/*
 * Gathers platform events between frames and hands them to the game's Input once a frame. Handle
 * only updates the mapper's own state: key holds and queued edges, finger positions, pending aim
 * motion, gyroscope samples and the pointer. Apply then drains that state into Input, settling
 * lost focus and the end of play first so that their releases go out in the same frame. The
 * pointer's presses and wheel outlive Apply and last until EndFrame, which therefore has to come
 * after the widgets have read them.
 */
#include "frontend/input/InputMapper.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace dg {
namespace {

KeyCode ToKeyCode(Key key) {
    switch (key) {
        case Key::S:
            return KeyCode::S;
        case Key::P:
            return KeyCode::P;
        case Key::R:
            return KeyCode::R;
        case Key::Z:
            return KeyCode::Z;
        case Key::Escape:
            return KeyCode::Escape;
        case Key::F11:
            return KeyCode::F11;
        case Key::Space:
            return KeyCode::Space;
        case Key::Return:
            return KeyCode::Return;
        case Key::Other:
            break;
    }
    return KeyCode::None;
}

// The letter the game's fixed keys stand for, for events that carry no character.
int LetterOf(Key key) {
    switch (key) {
        case Key::S:
            return 's';
        case Key::P:
            return 'p';
        case Key::R:
            return 'r';
        case Key::Z:
            return 'z';
        default:
            return 0;
    }
}

// Turns q by the rate w, in radians per second, over dt seconds. The step is multiplied on the
// right, so it turns about the device's own axes, and normalising keeps rounding errors from
// building up over many frames. A rate of 2 over 0.02 s is an angle of 0.04, whose half, 0.02,
// goes into the sine and cosine. With no rotation there is no axis to normalise, hence the early
// return.
Quaternion Integrate(Quaternion q, Vector3 w, float dt) {
    const float angle = w.magnitude() * dt;
    if (angle <= 0.0f) {
        return q;
    }
    const Vector3 axis = w.normalized();
    const float s = std::sin(angle * 0.5f);
    const Quaternion step{axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
    return (q * step).normalized();
}

}  // namespace

// A key is down while at least one source holds it. Only the first source queues a press and only
// the last one to let go queues a release: with the right button and the rocket letter both
// holding Mouse1, lifting the letter leaves it down. A repeated press, or a release from a source
// that held nothing, queues nothing.
void InputMapper::Hold(KeyCode key, Source source, bool down) {
    auto& sources = held_[key];
    if (down) {
        if (sources.empty()) {
            taps_.push_back(key);
        }
        sources.insert(source);
    } else if (sources.erase(source) > 0 && sources.empty()) {
        releases_.push_back(key);
    }
}

// Queues a press and a release for the same frame. If some source is holding the key, the release
// is left to that source.
void InputMapper::Tap(KeyCode key) {
    taps_.push_back(key);
    if (held_[key].empty()) {
        releases_.push_back(key);
    }
}

void InputMapper::Note(const InputEvent& e) {
    switch (e.type) {
        case InputEventType::TouchDown:
        case InputEventType::TouchMove:
        case InputEventType::TouchUp:
            lastDevice_ = InputDevice::Touch;
            break;
        case InputEventType::MouseMotion:
        case InputEventType::MouseButton:
        case InputEventType::MouseWheel:
        case InputEventType::Key:
            // Mouse events made up from a touch count as touch, or a tap would make the mouse look
            // like the last device used.
            lastDevice_ = e.fromTouch ? InputDevice::Touch : InputDevice::Mouse;
            break;
        case InputEventType::PadAxis:
            // A stick at rest still reports its small drift.
            if (std::fabs(e.value) > kStickDeadZone) {
                lastDevice_ = InputDevice::Gamepad;
            }
            break;
        case InputEventType::PadButton:
            lastDevice_ = InputDevice::Gamepad;
            break;
        // These events can arrive without the player choosing a device, so they leave the last one
        // as it was.
        case InputEventType::PadGyro:
        case InputEventType::PadConnected:
        case InputEventType::DeviceAttitude:
        case InputEventType::FocusLost:
            break;
    }
}

void InputMapper::Handle(const InputEvent& e, const Screen& screen) {
    const bool inPlay = screen.cursorLocked;
    Note(e);
    switch (e.type) {
        case InputEventType::MouseMotion:
            HandleMouseMotion(e, inPlay);
            break;
        case InputEventType::MouseButton:
            HandleMouseButton(e, inPlay);
            break;
        case InputEventType::MouseWheel:
            // The wheel is kept twice because the copies are spent at different times: scroll_
            // when Apply passes it on, pointer_.wheel at EndFrame.
            scroll_ += e.wheel;
            pointer_.wheel += e.wheel;
            if (inPlay && e.wheel.y != 0.0f) {
                wheelZoom_ = true;
            }
            break;
        case InputEventType::Key:
            HandleKey(e);
            break;
        case InputEventType::TouchDown:
        case InputEventType::TouchMove:
        case InputEventType::TouchUp:
            HandleTouch(e);
            break;
        case InputEventType::PadAxis:
            HandlePadAxis(e);
            break;
        case InputEventType::PadButton:
            if (e.padButton == PadButton::LeftShoulder || e.padButton == PadButton::RightShoulder) {
                Hold(KeyCode::Mouse1, Source::Pad, e.down);
            } else if (e.padButton == PadButton::Start && e.down) {
                Tap(KeyCode::Escape);
            }
            break;
        case InputEventType::PadGyro:
            gyroSamples_.push_back(e.angularVelocity);
            break;
        case InputEventType::PadConnected:
            // Once a gyroscope has been seen, a later pad without one does not turn it off.
            gyro_ = gyro_ || e.hasGyro;
            break;
        case InputEventType::DeviceAttitude:
            // A sensor that knows the whole attitude replaces what the rates added up to.
            gyro_ = true;
            attitude_ = e.attitude;
            gyroSamples_.clear();
            break;
        case InputEventType::FocusLost:
            focusLost_ = true;
            break;
    }
}

void InputMapper::HandleMouseMotion(const InputEvent& e, bool inPlay) {
    if (e.fromTouch || !inPlay) {
        pointer_.position = e.position;
        pointer_.present = true;
    } else {
        // Screen y grows upwards; the mouse's downwards.
        const float speed = controls_ ? controls_->mouseAimScale : 1.0f;
        // Dividing by the viewport's scale turns window pixels into screen units. At speed 1 and
        // scale 2, a motion of 10 right and 4 down adds (5, -2). The sum waits for BuildAimTouch,
        // however many events a frame brings.
        aimPending_ += Vector2{e.motion.x, -e.motion.y} * (speed / viewport_.scale);
    }
}

void InputMapper::HandleMouseButton(const InputEvent& e, bool inPlay) {
    // Out of play a button's release goes to the pointer, even if the press was made in play and
    // holds a key. That is why LetGoOfTheGun has to drop the mouse's holds itself.
    if (e.fromTouch || !inPlay) {
        if (e.button == MouseButton::Left) {
            pointer_.position = e.position;
            pointer_.present = true;
            pointer_.held = e.down;
            (e.down ? pointer_.pressed : pointer_.released) = true;
        }
    } else if (e.button == MouseButton::Left) {
        Hold(KeyCode::Mouse0, Source::Mouse, e.down);
    } else if (e.button == MouseButton::Right) {
        Hold(KeyCode::Mouse1, Source::Mouse, e.down);
    }
}

void InputMapper::HandleKey(const InputEvent& e) {
    if (e.repeat) {
        return;
    }
    if (e.key == Key::F11) {
        if (e.down) {
            fullScreenToggle_ = true;
        }
        return;
    }
    // Letters and digits go through the player's bindings and stop here even when unbound. Keys
    // without one, such as Escape, go on to their fixed code.
    if (const int letter = e.character != 0 ? e.character : LetterOf(e.key)) {
        HoldLetter(letter, e.down);
        return;
    }
    const KeyCode code = ToKeyCode(e.key);
    if (code == KeyCode::None) {
        return;
    }
    Hold(code, Source::Key, e.down);
}

void InputMapper::HandleTouch(const InputEvent& e) {
    // Touches come as fractions from the top, while screen units grow from the bottom: on an 800
    // by 600 screen, (0.25, 0.25) becomes (200, 450).
    const Vector2 p{e.position.x * static_cast<float>(viewport_.screenWidth),
                    (1.0f - e.position.y) * static_cast<float>(viewport_.screenHeight)};
    if (e.type == InputEventType::TouchDown) {
        Finger& f = fingers_[e.finger];
        f = Finger{};
        f.position = p;
        f.began = true;
        return;
    }
    const auto it = fingers_.find(e.finger);
    if (it == fingers_.end()) {
        return;  // a finger that went down before we were watching
    }
    Finger& f = it->second;
    // Several moves in one frame add up to a single delta, which BuildFingerTouches hands on and
    // resets.
    f.delta += p - f.position;
    f.position = p;
    if (e.type == InputEventType::TouchUp) {
        f.ended = true;
    } else {
        f.moved = true;
    }
}

void InputMapper::HandlePadAxis(const InputEvent& e) {
    if (e.axis == PadAxis::RightX) {
        stick_.x = e.value;
    } else if (e.axis == PadAxis::RightY) {
        stick_.y = -e.value;
    } else if (e.axis == PadAxis::RightTrigger) {
        const bool on = e.value >= kTriggerThreshold;
        if (on != triggerFire_) {
            triggerFire_ = on;
            Hold(KeyCode::Mouse0, Source::Pad, on);
        }
    } else if (e.axis == PadAxis::LeftTrigger) {
        const bool on = e.value >= kTriggerThreshold;
        // Only a crossing of the threshold counts. Otherwise each small movement of a resting
        // trigger would let go of Mouse1, which a shoulder button may be holding under the same
        // Pad source.
        if (on != triggerRocket_) {
            triggerRocket_ = on;
            Hold(KeyCode::Mouse1, Source::Pad, on);
        }
    }
}

// Plays the pending mouse and stick motion as one finger's touch: Began at the anchor, Moved while
// there is motion, Stationary while there is none. An end asked for by EndAim is sent first, and
// motion gathered before it is dropped so that it cannot start a new swipe.
void InputMapper::BuildAimTouch(std::vector<Touch>& out, bool inPlay, float realSeconds) {
    const auto emit = [&out](int finger, Vector2 position, Vector2 delta, TouchPhase phase) {
        Touch t;
        t.fingerId = finger;
        t.position = position;
        t.deltaPosition = delta;
        t.phase = phase;
        out.push_back(t);
    };
    if (aimEnding_) {
        if (aimActive_) {
            emit(aimFinger_, aimPosition_, Vector2::zero(),
                 aimCancel_ ? TouchPhase::Canceled : TouchPhase::Ended);
        }
        aimActive_ = false;
        aimEnding_ = false;
        aimPending_ = Vector2::zero();
    }
    if (!inPlay) {
        aimPending_ = Vector2::zero();
        // The stick reports changes, so a remembered deflection would otherwise turn the aim on
        // the return to play.
        stick_ = Vector2::zero();
        return;
    }
    if (stick_.magnitude() > kStickDeadZone) {
        const float m = stick_.magnitude();
        // Speed grows from zero at the edge of the dead zone instead of jumping. A deflection of
        // 0.59 gives (0.59 - 0.18) / 0.82 = 0.5, half of full speed, or 7 units in a frame of 0.02
        // s.
        const Vector2 scaled = stick_ / m * ((m - kStickDeadZone) / (1.0f - kStickDeadZone));
        aimPending_ += scaled * (kStickScreenUnitsPerSecond * realSeconds);
    }

    const float sw = static_cast<float>(viewport_.screenWidth);
    const float sh = static_cast<float>(viewport_.screenHeight);
    // Above the touch controls along the bottom, whose areas never aim.
    const Vector2 anchor{0.5f * sw, 0.62f * sh};
    const float minX = 0.1f * sw;
    const float maxX = 0.9f * sw;
    const float minY = 0.36f * sh;
    const float maxY = 0.96f * sh;

    if (aimPending_ == Vector2::zero()) {
        if (aimActive_) {
            emit(aimFinger_, aimPosition_, Vector2::zero(), TouchPhase::Stationary);
        }
        return;
    }
    if (!aimActive_) {
        aimActive_ = true;
        aimPosition_ = anchor;
        emit(aimFinger_, aimPosition_, Vector2::zero(), TouchPhase::Began);
        return;  // the motion follows next frame, measured from the anchor
    }
    // A step is never longer than the way from the anchor to the edge, so a finger put back at the
    // anchor can take it. On a screen 1000 wide the anchor is at 500 and x steps stay within 400:
    // a pending 600 moves the finger to 900 and leaves 200. The next frame would pass 900, so the
    // finger is put down anew, and the 200 follow one frame later.
    const Vector2 step{std::clamp(aimPending_.x, minX - anchor.x, maxX - anchor.x),
                       std::clamp(aimPending_.y, minY - anchor.y, maxY - anchor.y)};
    const Vector2 next = aimPosition_ + step;
    if (next.x < minX || next.x > maxX || next.y < minY || next.y > maxY) {
        // Lift the finger and put it down again at the anchor; the motion waits a frame.
        emit(aimFinger_, aimPosition_, Vector2::zero(), TouchPhase::Ended);
        // The lift and the new touch go out in the same frame, so they need different ids; two are
        // used in turn.
        aimFinger_ = aimFinger_ == kAimFinger ? kAimFinger + 1 : kAimFinger;
        aimPosition_ = anchor;
        emit(aimFinger_, aimPosition_, Vector2::zero(), TouchPhase::Began);
        return;
    }
    emit(aimFinger_, next, step, TouchPhase::Moved);
    aimPosition_ = next;
    aimPending_ -= step;
}

void InputMapper::Apply(Input& input, const Screen& screen, float realSeconds) {
    const bool inPlay = screen.cursorLocked;
    if (focusLost_) {
        focusLost_ = false;
        LetGoOfEverything(inPlay);
    }
    // This has to come before ApplyKeys and BuildAimTouch, which send out the releases and the
    // lift it queues.
    if (wasInPlay_ && !inPlay) {
        LetGoOfTheGun();
    }
    wasInPlay_ = inPlay;
    // A touchpad sends a stream of small wheel events: one zoom toggle per flick.
    ++framesSinceWheelZoom_;
    // The counter starts at the limit, so the first flick works at once. After a toggle the next
    // can come 16 frames later at the earliest, and notches in between are dropped, since the flag
    // is cleared each frame.
    if (wheelZoom_ && framesSinceWheelZoom_ > kWheelZoomFrames) {
        Tap(KeyCode::Z);
        framesSinceWheelZoom_ = 0;
    }
    wheelZoom_ = false;

    ApplyKeys(input);
    if (lastDevice_ != InputDevice::None) {
        input.lastDevice = lastDevice_;
    }
    input.mousePresent = pointer_.present && !inPlay;
    if (input.mousePresent) {
        input.mousePosition = viewport_.ToScreen(pointer_.position);
    }
    if (scroll_ != Vector2::zero()) {
        input.AddScroll(scroll_);
        scroll_ = Vector2::zero();
    }

    std::vector<Touch> touches;
    BuildFingerTouches(touches);
    BuildAimTouch(touches, inPlay, realSeconds);
    input.SetTouches(std::move(touches));
    ApplyAttitude(input, realSeconds);
}

void InputMapper::EndAim(bool cancel) {
    if (aimActive_) {
        aimEnding_ = true;
        aimCancel_ = cancel;
    }
}

void InputMapper::LetGoOfEverything(bool inPlay) {
    if (inPlay) {
        Tap(KeyCode::Escape);
    }
    // With the sources cleared, the real release arriving later finds nothing to erase and is not
    // sent twice.
    for (auto& [key, sources] : held_) {
        if (!sources.empty()) {
            sources.clear();
            releases_.push_back(key);
        }
    }
    triggerFire_ = triggerRocket_ = false;
    EndAim(true);
    // Fingers are only marked here; BuildFingerTouches reports them as ended and then removes
    // them.
    for (auto& [id, f] : fingers_) {
        f.ended = true;
    }
}

void InputMapper::LetGoOfTheGun() {
    // Leaving play lets go of the gun's controls and lifts the aiming finger.
    for (const KeyCode key : {KeyCode::Mouse0, KeyCode::Mouse1}) {
        auto& sources = held_[key];
        // The sum makes both erasures happen, where a logical or would stop after the first. A
        // hold by a letter key stays, because key releases still reach Hold out of play.
        if (sources.erase(Source::Mouse) + sources.erase(Source::Pad) > 0 && sources.empty()) {
            releases_.push_back(key);
        }
    }
    // A trigger still pulled counts as a new press at its next event at or above the threshold.
    triggerFire_ = triggerRocket_ = false;
    EndAim(false);
}

// Presses go first, so a tap within one frame reaches the game as both. A key let go and pressed
// again in the same frame is held by now, so its queued release is skipped and only the press is
// sent.
void InputMapper::ApplyKeys(Input& input) {
    for (const KeyCode key : taps_) {
        input.PressKey(key);
    }
    for (const KeyCode key : releases_) {
        if (held_[key].empty()) {
            input.ReleaseKey(key);
        }
    }
    taps_.clear();
    releases_.clear();
}

void InputMapper::BuildFingerTouches(std::vector<Touch>& out) {
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = it->second;
        Touch t;
        t.fingerId = it->first;
        t.position = f.position;
        // Began comes first even if the finger has already moved or lifted; movement in that frame
        // shows in the position but not as a delta.
        if (f.began) {
            t.phase = TouchPhase::Began;
        } else if (f.ended) {
            t.phase = TouchPhase::Ended;
            t.deltaPosition = f.delta;
        } else if (f.moved) {
            t.phase = TouchPhase::Moved;
            t.deltaPosition = f.delta;
        } else {
            t.phase = TouchPhase::Stationary;
        }
        out.push_back(t);
        // A finger that went down and up within one frame ends on the next.
        if (f.ended && !f.began) {
            it = fingers_.erase(it);
            continue;
        }
        f.began = f.moved = false;
        f.delta = Vector2::zero();
        ++it;
    }
}

// The frame's samples are averaged and applied over the whole frame, so the number of samples does
// not change the turn: rates of 1, 2 and 3 over 0.02 s turn by 0.04 radians. With no samples the
// last attitude stands.
void InputMapper::ApplyAttitude(Input& input, float realSeconds) {
    if (!gyro_) {
        return;
    }
    input.gyroSupported = true;
    if (!gyroSamples_.empty()) {
        Vector3 mean;
        for (const Vector3& w : gyroSamples_) {
            mean += w;
        }
        mean = mean / static_cast<float>(gyroSamples_.size());
        attitude_ = Integrate(attitude_, mean, realSeconds);
        gyroSamples_.clear();
    }
    input.attitude = attitude_;
}

void InputMapper::EndFrame() {
    pointer_.pressed = false;
    pointer_.released = false;
    pointer_.wheel = Vector2::zero();
}

bool InputMapper::ConsumeFullScreenToggle() {
    // Several presses between two calls count as one.
    return std::exchange(fullScreenToggle_, false);
}

void InputMapper::HoldLetter(int character, bool down) {
    // The starting value is a placeholder, read only once a binding has been found. Without
    // settings the default keys are searched instead.
    ControlSettings::Action action = ControlSettings::Action::Rocket;
    const bool bound = controls_ ? controls_->ActionFor(character, action) : [&] {
        for (const ControlSettings::Action a : ControlSettings::Actions) {
            if (ControlSettings::DefaultKey(a) == character) {
                action = a;
                return true;
            }
        }
        return false;
    }();
    if (!bound) {
        return;
    }
    // The game reads each control under its own key; a letter speaks for it there.
    switch (action) {
        case ControlSettings::Action::Rocket:
            Hold(KeyCode::R, Source::Key, down);
            Hold(KeyCode::Mouse1, Source::Key, down);
            break;
        case ControlSettings::Action::Zoom:
            Hold(KeyCode::Z, Source::Key, down);
            break;
        case ControlSettings::Action::Pause:
            Hold(KeyCode::P, Source::Key, down);
            Hold(KeyCode::Escape, Source::Key, down);
            break;
        case ControlSettings::Action::Save:
            Hold(KeyCode::S, Source::Key, down);
            break;
    }
}

// A key that cannot be bound is not taken and the waiting goes on. Releases are not taken either:
// if the bound key's release reaches Hold, it finds no matching press and does nothing.
bool CaptureKey(ControlSettings& controls, const InputEvent& event) {
    if (!controls.capturing || event.type != InputEventType::Key || !event.down || event.repeat) {
        return false;
    }
    if (event.key == Key::Escape) {
        controls.capturing = false;
        return true;
    }
    if (!ControlSettings::Bindable(event.character)) {
        return false;
    }
    controls.Bind(controls.captureAction, event.character);
    controls.capturing = false;
    return true;
}

}  // namespace dg
