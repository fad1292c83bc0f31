#pragma once

#include <array>
#include <string>

#include "platform/engine/World.h"

namespace dg {

// The player's choices about the controls that a frontend applies: how fast the mouse aims,
// how big the widgets are drawn, and which letter keys stand for the keyboard's controls.
// The game's settings keep them in the preferences; the frontend reads them every frame.
// Letters and digits are their lower-case ASCII codes.
class ControlSettings : public WorldSubsystem {
  public:
    enum class Action { Rocket, Zoom, Pause, Save };
    static constexpr std::array<Action, 4> Actions = {Action::Rocket, Action::Zoom, Action::Pause,
                                                      Action::Save};

    explicit ControlSettings(World& /*world*/) {}
    static ControlSettings& Of(World& world) { return world.Subsystem<ControlSettings>(); }

    static constexpr int DefaultKey(Action action) {
        switch (action) {
            case Action::Rocket:
                return 'r';
            case Action::Zoom:
                return 'z';
            case Action::Pause:
                return 'p';
            case Action::Save:
                return 's';
        }
        return 0;
    }
    static const char* Name(Action action) {
        switch (action) {
            case Action::Rocket:
                return "Rocket";
            case Action::Zoom:
                return "Zoom";
            case Action::Pause:
                return "Pause";
            case Action::Save:
                return "Save";
        }
        return "";
    }
    // How a key is shown: its letter or digit in capitals.
    static std::string KeyName(int key) {
        if (key >= 'a' && key <= 'z') {
            return std::string(1, static_cast<char>(key - 'a' + 'A'));
        }
        if (key >= '0' && key <= '9') {
            return std::string(1, static_cast<char>(key));
        }
        return "?";
    }
    static bool Bindable(int key) {
        return (key >= 'a' && key <= 'z') || (key >= '0' && key <= '9');
    }

    int Key(Action action) const { return keys_[static_cast<size_t>(action)]; }
    // Binds a letter or digit to an action; one taken by another action swaps with it, so
    // every control keeps a key. False, and nothing changed, for any other key.
    bool Bind(Action action, int key) {
        if (!Bindable(key)) {
            return false;
        }
        for (Action other : Actions) {
            if (other != action && Key(other) == key) {
                keys_[static_cast<size_t>(other)] = Key(action);
            }
        }
        keys_[static_cast<size_t>(action)] = key;
        return true;
    }
    // The action a key stands for, if any.
    bool ActionFor(int key, Action& out) const {
        for (Action action : Actions) {
            if (Key(action) == key) {
                out = action;
                return true;
            }
        }
        return false;
    }

    float mouseAimScale = 1.0f;  // times the swipe sensitivity, for the mouse alone
    float uiScale = 1.0f;        // times the window's own scale of the widgets
    bool keyboard = false;       // a frontend with a keyboard says so; the keys can then change
    int gamepads = 0;            // gamepads the frontend has open
    // Set by the settings while they wait for a key; the frontend hands the next letter or
    // digit pressed to Bind instead of the game and clears it.
    bool capturing = false;
    Action captureAction = Action::Rocket;

  private:
    std::array<int, 4> keys_ = {DefaultKey(Action::Rocket), DefaultKey(Action::Zoom),
                                DefaultKey(Action::Pause), DefaultKey(Action::Save)};
};

}  // namespace dg
