/*
 * Turns one SDL event at a time into an InputEvent, keeping no state between calls. Translate
 * picks the kind of event and fills in only the fields that kind uses; mouse events go on to
 * TranslateMouse, and small switch tables map SDL's keys, axes and buttons. An empty result tells
 * the caller there is nothing to pass on. Mouse coordinates come out in drawable pixels, while
 * finger positions stay fractions of the window.
 */
#include "frontend/sdl/SdlEvents.h"

namespace dg {
namespace {

// Works on keycodes, which follow the keyboard layout, not on physical key positions. An unlisted
// key becomes Other instead of being dropped, so its press still arrives along with any character
// Translate adds.
Key ToKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_s:
            return Key::S;
        case SDLK_p:
            return Key::P;
        case SDLK_r:
            return Key::R;
        case SDLK_z:
            return Key::Z;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_F11:
            return Key::F11;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
            return Key::Return;
        default:
            return Key::Other;
    }
}

// A Sint16 reaches one step further down than up, so each side has its own divisor: -32768 gives
// exactly -1 and 32767 exactly 1. A single divisor of 32767 would let the result fall slightly
// below -1.
float Axis(Sint16 value) {
    return value < 0 ? static_cast<float>(value) / 32768.0f : static_cast<float>(value) / 32767.0f;
}

PadAxis ToPadAxis(Uint8 axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return PadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return PadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return PadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return PadAxis::RightTrigger;
        case SDL_CONTROLLER_AXIS_LEFTX:
            return PadAxis::LeftX;
        // Of the six axes SDL gives a controller, only the left stick's Y remains here.
        default:
            return PadAxis::LeftY;
    }
}

PadButton ToPadButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::East;
        // The remaining buttons, such as the directional pad, all become Other and cannot be told
        // apart afterwards.
        default:
            return PadButton::Other;
    }
}

// The mouse's motion, left and right buttons and wheel; nothing for its other buttons.
std::optional<InputEvent> TranslateMouse(const SDL_Event& event, float pixelRatio) {
    InputEvent e;
    switch (event.type) {
        case SDL_MOUSEMOTION:
            e.type = InputEventType::MouseMotion;
            // With a pixelRatio of 2, a pointer at 100, 50 in the window comes out as 200, 100.
            e.position =
                Vector2{static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)} *
                pixelRatio;
            // Scaled like the position, so that both are in the same unit.
            e.motion = Vector2{static_cast<float>(event.motion.xrel),
                               static_cast<float>(event.motion.yrel)} *
                       pixelRatio;
            // SDL can also make mouse events out of touches and marks them with this id. The flag
            // lets the receiver tell them from a real mouse, since the same touch arrives as a
            // finger event too.
            e.fromTouch = event.motion.which == SDL_TOUCH_MOUSEID;
            return e;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT) {
                return std::nullopt;
            }
            e.type = InputEventType::MouseButton;
            e.button =
                event.button.button == SDL_BUTTON_LEFT ? MouseButton::Left : MouseButton::Right;
            e.down = event.type == SDL_MOUSEBUTTONDOWN;
            e.position =
                Vector2{static_cast<float>(event.button.x), static_cast<float>(event.button.y)} *
                pixelRatio;
            e.fromTouch = event.button.which == SDL_TOUCH_MOUSEID;
            return e;
        case SDL_MOUSEWHEEL:
            e.type = InputEventType::MouseWheel;
            e.wheel = {static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)};
            // Under flipped scrolling SDL reports the values reversed, so a y of -1 is turned back
            // into 1 and the direction does not depend on the desktop's setting.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                e.wheel = -e.wheel;
            }
            e.fromTouch = event.wheel.which == SDL_TOUCH_MOUSEID;
            return e;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<InputEvent> Translate(const SDL_Event& event, float pixelRatio) {
    InputEvent e;
    switch (event.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            return TranslateMouse(event, pixelRatio);
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            e.type = InputEventType::Key;
            e.key = ToKey(event.key.keysym.sym);
            // SDL's keycodes for these keys are their ASCII codes, so the A key gives 97, with or
            // without shift. The character comes on top of e.key: the S key carries both Key::S
            // and 115.
            if (const SDL_Keycode sym = event.key.keysym.sym;
                (sym >= SDLK_a && sym <= SDLK_z) || (sym >= SDLK_0 && sym <= SDLK_9)) {
                e.character = static_cast<int>(sym);
            }
            e.down = event.type == SDL_KEYDOWN;
            // A held key arrives as more key-down events; they are marked, not dropped, so the
            // receiver can decide.
            e.repeat = event.key.repeat != 0;
            return e;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            e.type = event.type == SDL_FINGERDOWN ? InputEventType::TouchDown
                     : event.type == SDL_FINGERUP ? InputEventType::TouchUp
                                                  : InputEventType::TouchMove;
            // SDL's finger ids are 64 bits wide. Keeping the low 31 bits makes the cast give a
            // non-negative int, so 0x80000005 becomes 5, and a finger keeps the same number from
            // down to up.
            e.finger = static_cast<int>(event.tfinger.fingerId & 0x7FFFFFFF);
            // SDL gives these as fractions from 0 to 1 of the window, so pixelRatio does not
            // apply.
            e.position = {event.tfinger.x, event.tfinger.y};
            return e;
        case SDL_CONTROLLERAXISMOTION:
            e.type = InputEventType::PadAxis;
            e.value = Axis(event.caxis.value);
            e.axis = ToPadAxis(event.caxis.axis);
            return e;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            e.type = InputEventType::PadButton;
            e.down = event.type == SDL_CONTROLLERBUTTONDOWN;
            e.padButton = ToPadButton(event.cbutton.button);
            return e;
        case SDL_CONTROLLERSENSORUPDATE:
            // Readings from other sensors, such as an accelerometer, are dropped.
            if (event.csensor.sensor != SDL_SENSOR_GYRO) {
                return std::nullopt;
            }
            e.type = InputEventType::PadGyro;
            // SDL's gyroscope values are radians per second around the x, y and z axes, passed on
            // unchanged.
            e.angularVelocity = {event.csensor.data[0], event.csensor.data[1],
                                 event.csensor.data[2]};
            return e;
        case SDL_WINDOWEVENT:
            // Losing focus is the one window event that is passed on; gaining it, minimizing and
            // restoring yield nothing here.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                e.type = InputEventType::FocusLost;
                return e;
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace dg
