/*
 * Builds and runs a card listing the controls for the inputs present, offered at each level start
 * until it has been dismissed once. BuildControlsCard creates the widgets and links them to the
 * component, whose Awake listens for the level start and the dismiss button. Show writes the text,
 * fits the box to it and reveals the card; Dismiss hides it and stores the flag that keeps it
 * away. Because only Dismiss sets that flag, a card still open when the game ends comes back next
 * time.
 */
#include "ui/feedback/ControlsCard.h"

#include <algorithm>
#include <string>

#include "core/GameEventManager.h"
#include "persistence/PreferenceKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/input/ControlSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/feedback/FeedbackWidgets.h"

namespace dg {
namespace {

// The box around the text: the title above it, a margin below.
constexpr float kCardTextTop = 84.0f;
constexpr float kCardTextBottom = 28.0f;
// Show multiplies this by the number of newline-separated lines, not wrapped rows, so each line of
// the text has to fit the label's width.
constexpr float kCardLineHeight = 30.0f;

}  // namespace

std::string ControlsCardText(const ControlsCardInputs& inputs, const ControlSettings& controls) {
    using Action = ControlSettings::Action;
    // Key names come from the current settings, so the card names the keys actually bound.
    const auto key = [&controls](Action a) { return ControlSettings::KeyName(controls.Key(a)); };
    std::string out;
    const auto section = [&out](const std::string& title, const std::string& body) {
        // The blank line goes in front of every section but the first, whichever section that
        // turns out to be.
        out += (out.empty() ? "" : "\n\n") + ("<b>" + title + "</b>\n") + body;
    };
    if (inputs.desktop) {
        section("Keyboard and mouse",
                "Move the mouse to aim - hold the left button to fire\n"
                "Right button or " +
                    key(Action::Rocket) + ": rocket - wheel or " + key(Action::Zoom) +
                    ": zoom\nEsc or " + key(Action::Pause) + ": pause - " + key(Action::Save) +
                    ": save");
    }
    if (inputs.touch) {
        section("Touch",
                "Swipe to aim, or tilt the phone\n"
                "Hold FIRE to shoot - tap ROCKET to launch one\n"
                "Tap the zoom to look far - the pause button stops the game");
    }
    if (inputs.gamepad) {
        section("Gamepad",
                "Right stick aims - right trigger fires\n"
                "Left trigger or a shoulder: rocket - Start: pause");
    }
    return out + "\n\nTap anywhere to close";
}

void ControlsCard::Awake() {
    // The first level's start, the first time: the card waits over its story.
    GameEventManager::Of(world()).OnLevelStart.Subscribe(*this, [this](int) {
        if (world().prefs.GetInt(PreferenceKeys::ControlsCardShown,
                                 PreferenceKeys::ControlsCardShownDefault) == 0) {
            Show();
        }
    });
    if (Button* b = dismiss.get()) {
        b->onClick.AddListener(*this, [this] { Dismiss(); });
    }
}

ControlsCardInputs ControlsCard::Inputs() const {
    const ControlSettings* controls = world().FindSubsystem<ControlSettings>();
    ControlsCardInputs inputs;
    inputs.touch = world().input.touchSupported;
    // Without touch this is true whatever the settings say, even when there are none, so the card
    // has at least one section. A touch device gets the desktop section only if a keyboard is
    // reported.
    inputs.desktop = (controls && controls->keyboard) || !inputs.touch;
    inputs.gamepad = controls && controls->gamepads > 0;
    return inputs;
}

void ControlsCard::Show() {
    if (Text* t = text.get()) {
        t->text = ControlsCardText(Inputs(), ControlSettings::Of(world()));
        // The box grows with the sections the inputs need, and no further.
        const auto lines = static_cast<float>(std::count(t->text.begin(), t->text.end(), '\n') + 1);
        // Touch alone gives six lines, counting the blank one and the closing hint: 84 + 6 * 30 +
        // 28 = 292.
        const float height = kCardTextTop + lines * kCardLineHeight + kCardTextBottom;
        if (auto* rect = t->GetComponent<RectTransform>()) {
            rect->sizeDelta.y = lines * kCardLineHeight;
        }
        // The text's parent is taken to be the box, as BuildControlsCard arranges it, and must
        // carry a RectTransform.
        if (GameObject* box = t->gameObject().parent()) {
            box->GetComponent<RectTransform>()->sizeDelta.y = height;
        }
    }
    if (card) {
        card->SetActive(true);
    }
}

void ControlsCard::Dismiss() {
    if (card) {
        card->SetActive(false);
    }
    world().prefs.SetInt(PreferenceKeys::ControlsCardShown, 1);
    world().prefs.Save();
}

bool ControlsCard::IsShown() const {
    // A card that is active itself but sits under an inactive parent counts as not shown.
    return card && card->activeInHierarchy();
}

ControlsCard& BuildControlsCard(World& world) {
    GameObject& canvas = world.CreateObject("Controls Card Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>().sortingOrder = 4;
    GameObject& host = world.CreateObject("Controls Card");
    // Awake reads the dismiss button, so the host stays inactive until the links below are set. It
    // is also a separate object from the card, so hiding the card leaves the component active.
    host.SetActive(false);
    ControlsCard& controls = host.AddComponent<ControlsCard>();

    // The whole screen is the dismiss button: a tap anywhere closes the card.
    GameObject& card = guide::Cover(world, canvas, "Controls Card Cover");
    card.AddComponent<Image>().sprite = "dim";
    controls.dismiss = &card.AddComponent<Button>();
    // The heights given here for the box and the text are only starting values; Show replaces
    // both.
    Image& box =
        guide::Icon(world, card, "Controls Card Box", {0.5f, 0.5f}, {860, 480}, {}, "panel");
    guide::Label(world, box.gameObject(), "Title", {0.5f, 1.0f}, {800, 56}, {0, -12}, "Controls",
                 38.0f);
    // The offset from the box's top is the same kCardTextTop that Show adds to the height, so the
    // two must change together.
    controls.text = &guide::Label(world, box.gameObject(), "Text", {0.5f, 1.0f}, {800, 380},
                                  {0, -kCardTextTop}, "", 24.0f, TextAnchor::UpperCenter);
    card.SetActive(false);
    controls.card = &card;
    host.SetActive(true);
    return controls;
}

}  // namespace dg
