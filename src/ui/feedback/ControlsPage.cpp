/*
 * Keeps three things in step: the stored preferences, the live ControlSettings and screen state,
 * and the widgets of a settings page. The builder fills in the component while its host is
 * inactive; Awake then loads the preferences and wires the widgets. Most changes go to the live
 * state first and are saved from there, while the inverted aim goes straight to the preferences.
 * Refresh copies the other way, into the widgets, without notifying. A key change spans frames:
 * BeginCapture raises a flag in ControlSettings, and Update notices when it has been lowered.
 */
#include "ui/feedback/ControlsPage.h"

#include <cmath>
#include <string>

#include "persistence/PreferenceKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/feedback/ControlsCard.h"
#include "ui/feedback/FeedbackWidgets.h"

namespace dg {
namespace {

using Action = ControlSettings::Action;

// Loading and saving both get the preference's name here, so a binding is read back from where it
// was written.
const char* KeyPreference(Action action) {
    switch (action) {
        case Action::Rocket:
            return PreferenceKeys::KeyRocket;
        case Action::Zoom:
            return PreferenceKeys::KeyZoom;
        case Action::Pause:
            return PreferenceKeys::KeyPause;
        case Action::Save:
            return PreferenceKeys::KeySave;
    }
    // Reached only by a value outside the four cases, so that every path returns a usable name.
    return PreferenceKeys::KeyRocket;
}

// Rounds to a whole number of steps above the minimum, then clamps, so float error does not build
// up over repeated steps. 0.84 is 1.4 steps above 0.7, rounds to 1 and gives 0.8; 1.3 is 6 steps
// up and is clamped to 1.0.
float SnapUiScale(float scale) {
    const float steps = std::round((scale - MinUiScale) / UiScaleStep);
    return Mathf::Clamp(MinUiScale + steps * UiScaleStep, MinUiScale, MaxUiScale);
}

// Relies on the child name that CaptionButton gives its text; renaming it there would leave the
// key buttons blank. Null when the button, the child or its text is absent.
Text* CaptionOf(const Ref<Button>& button) {
    GameObject* label = button ? button->gameObject().FindChild("Label") : nullptr;
    return label ? label->GetComponent<Text>() : nullptr;
}

}  // namespace

void LoadControlPreferences(World& world) {
    const PlayerPrefs& prefs = world.prefs;
    ControlSettings& controls = ControlSettings::Of(world);
    controls.mouseAimScale =
        prefs.GetFloat(PreferenceKeys::MouseAiming, PreferenceKeys::MouseAimingDefault);
    // Snapped on the way in, since a stored value need not be one of the steps the page offers.
    controls.uiScale =
        SnapUiScale(prefs.GetFloat(PreferenceKeys::UiScale, PreferenceKeys::UiScaleDefault));
    world.screen.fullScreen =
        prefs.GetInt(PreferenceKeys::FullScreen, PreferenceKeys::FullScreenDefault) == 1;
    // One at a time, so keys stored twice by hand still leave every control a key of its own.
    for (const Action action : ControlSettings::Actions) {
        // The fallback is the key the action holds at this turn of the loop, so a preference that
        // was never stored binds the action to what it already has.
        controls.Bind(action, prefs.GetInt(KeyPreference(action), controls.Key(action)));
    }
}

// Writes the whole set whichever value changed, so a caller only has to update the live state
// first. The inverted aim is not among them; its toggle saves itself.
void SaveControlPreferences(World& world) {
    PlayerPrefs& prefs = world.prefs;
    const ControlSettings& controls = ControlSettings::Of(world);
    prefs.SetFloat(PreferenceKeys::MouseAiming, controls.mouseAimScale);
    prefs.SetFloat(PreferenceKeys::UiScale, controls.uiScale);
    prefs.SetInt(PreferenceKeys::FullScreen, world.screen.fullScreen ? 1 : 0);
    for (const Action action : ControlSettings::Actions) {
        prefs.SetInt(KeyPreference(action), controls.Key(action));
    }
    prefs.Save();
}

// Loads before wiring and ends with Refresh, so the widgets open on the loaded values. Each handle
// is tested, so a page lacking some widgets still works with the rest.
void ControlsPage::Awake() {
    LoadControlPreferences(world());
    if (Slider* s = mouseSpeed.get()) {
        s->onValueChanged.AddListener(*this, [this](float v) {
            // Set before the save, because the save reads ControlSettings and not the slider.
            ControlSettings::Of(world()).mouseAimScale = v;
            SaveControlPreferences(world());
        });
    }
    if (Toggle* t = invertAim.get()) {
        t->onValueChanged.AddListener(*this, [this](bool on) {
            world().prefs.SetInt(PreferenceKeys::InvertAim, on ? 1 : 0);
            world().prefs.Save();
        });
    }
    if (Toggle* t = fullScreen.get()) {
        t->onValueChanged.AddListener(*this, [this](bool on) {
            // Update compares the toggle with this state, so setting it here also keeps the
            // player's own click from being taken for a change made outside the page.
            world().screen.fullScreen = on;
            SaveControlPreferences(world());
        });
    }
    if (Button* b = uiSmaller.get()) {
        b->onClick.AddListener(*this, [this] { StepUiScale(-1); });
    }
    if (Button* b = uiBigger.get()) {
        b->onClick.AddListener(*this, [this] { StepUiScale(1); });
    }
    // Buttons and actions are paired by index: Actions needs an entry for each button, in the same
    // order.
    for (size_t i = 0; i < keyButtons.size(); ++i) {
        if (Button* b = keyButtons[i].get()) {
            const Action action = ControlSettings::Actions[i];
            b->onClick.AddListener(*this, [this, action] { BeginCapture(action); });
        }
    }
    if (Button* b = showCard.get()) {
        b->onClick.AddListener(*this, [this] {
            // Null when the page was built without a card; the button then does nothing.
            if (ControlsCard* c = card.get()) {
                c->Show();
            }
        });
    }
    if (Button* b = back.get()) {
        b->onClick.AddListener(*this, [this] { Close(); });
    }
    Refresh();
}

// Polls for changes made outside the page. The component sits on its own host, so this goes on
// while the page is hidden. The panel check comes first, so a capture that Close cuts off is
// settled by the next check in the same frame.
void ControlsPage::Update() {
    ControlSettings& controls = ControlSettings::Of(world());
    // The page's own flag stays set when the panel above it is hidden, which is how a page left
    // open is recognised. The panel is tested through the hierarchy, so hiding one of its parents
    // counts too.
    if (page && page->activeSelf() && panel && !panel->activeInHierarchy()) {
        // The settings were left: they open again on their first page.
        Close();
    }
    // Without waiting_, each frame with no capture under way would save the preferences again.
    if (waiting_ && !controls.capturing) {
        // The frontend bound the key (or Escape gave up): keep what the keys are now.
        waiting_ = false;
        SaveControlPreferences(world());
        Refresh();
    }
    // The toggle still holds the former state, and that difference reveals the switch. Refresh
    // removes it, so one switch leads to one save and not one a frame.
    if (const Toggle* t = fullScreen.get(); t && t->isOn() != world().screen.fullScreen) {
        // The window's own switch (F11) changed it.
        SaveControlPreferences(world());
        Refresh();
    }
}

// Refreshes before showing, so values changed while the page was closed are already right when it
// appears.
void ControlsPage::Open() {
    Refresh();
    if (page) {
        page->SetActive(true);
    }
}

// Ends the capture too, or the next key pressed after leaving would still be taken as a binding.
// waiting_ is left set for Update to clear.
void ControlsPage::Close() {
    ControlSettings::Of(world()).capturing = false;
    if (page) {
        page->SetActive(false);
    }
}

// Only places the request and returns; the key comes in a later frame. Asking for Zoom while
// Rocket is waiting moves the request to Zoom.
void ControlsPage::BeginCapture(Action action) {
    ControlSettings& controls = ControlSettings::Of(world());
    // With no keyboard no key press could end the capture, and the button would go on asking.
    if (!controls.keyboard) {
        return;
    }
    controls.capturing = true;
    controls.captureAction = action;
    waiting_ = true;
    // Puts the prompt on this button and takes it off one that was asking before.
    Refresh();
}

// A negative count makes the UI smaller. The snap also clamps, so a step down from 0.7 stays at
// 0.7.
void ControlsPage::StepUiScale(int steps) {
    ControlSettings& controls = ControlSettings::Of(world());
    controls.uiScale = SnapUiScale(controls.uiScale + static_cast<float>(steps) * UiScaleStep);
    SaveControlPreferences(world());
    Refresh();
}

// Uses the setters that do not notify: the plain ones would run the listeners wired in Awake, and
// showing a value would save it again.
void ControlsPage::Refresh() {
    const ControlSettings& controls = ControlSettings::Of(world());
    if (Slider* s = mouseSpeed.get()) {
        s->SetValueWithoutNotify(controls.mouseAimScale);
    }
    if (Toggle* t = invertAim.get()) {
        t->SetIsOnWithoutNotify(
            world().prefs.GetInt(PreferenceKeys::InvertAim, PreferenceKeys::InvertAimDefault) == 1);
    }
    if (Toggle* t = fullScreen.get()) {
        t->SetIsOnWithoutNotify(world().screen.fullScreen);
    }
    if (Text* t = uiScaleText.get()) {
        // Rounded, not cut off: a scale a hair under 0.9 would otherwise read 89%.
        t->text = std::to_string(static_cast<int>(std::lround(controls.uiScale * 100.0f))) + "%";
    }
    if (Button* b = uiSmaller.get()) {
        // The margin, far smaller than a step, disables the button at the end even when float
        // error leaves the scale a hair above it.
        b->interactable = controls.uiScale > MinUiScale + 0.001f;
    }
    if (Button* b = uiBigger.get()) {
        b->interactable = controls.uiScale < MaxUiScale - 0.001f;
    }
    for (size_t i = 0; i < keyButtons.size(); ++i) {
        const Action action = ControlSettings::Actions[i];
        if (Button* b = keyButtons[i].get()) {
            // Shown everywhere; only a keyboard can change them.
            b->interactable = controls.keyboard;
        }
        if (Text* t = CaptionOf(keyButtons[i])) {
            // Both tests are needed, since captureAction keeps its last value after a capture
            // ends.
            const bool asking = controls.capturing && controls.captureAction == action;
            t->text = std::string(ControlSettings::Name(action)) + ": " +
                      (asking ? "press a key" : ControlSettings::KeyName(controls.Key(action)));
        }
    }
}

namespace {

using guide::CaptionButton;
using guide::Label;
using guide::Node;

// The box runs from -400 to -100 and the text is right-aligned, so captions of different lengths
// end at the same edge beside their widgets.
void Caption(World& world, GameObject& page, const char* text, float y) {
    Label(world, page, std::string(text) + " Caption", {0.5f, 0.5f}, {300, 44}, {-250, y}, text,
          26.0f, TextAnchor::MiddleRight);
}

// Caption and toggle share one height. The toggle spans -80 to -32, which leaves a gap of 20 after
// the caption's box.
Toggle& MakeToggle(World& world, GameObject& page, const char* name, float y) {
    Caption(world, page, name, y);
    return Node(world, page, std::string(name) + " Toggle", {0.5f, 0.5f}, {48, 48}, {-56, y})
        .AddComponent<Toggle>();
}

}  // namespace

// The component lives on a host of its own, inactive until its handles are filled, because Awake
// wires only the widgets it finds. The page is a child of the settings panel and so is hidden
// along with it.
ControlsPage& BuildControlsPage(World& world, GameObject& settingsPanel, ControlsCard* card) {
    GameObject& host = world.CreateObject("Controls Page Host");
    host.SetActive(false);
    ControlsPage& controls = host.AddComponent<ControlsPage>();
    controls.card = card;
    controls.panel = &settingsPanel;

    // The entry on the settings panel, beside the intro's, under the page.
    Button& open = CaptionButton(world, settingsPanel, "Controls Button", {0.5f, 0.0f}, {240, 64},
                                 {140, 72}, "Controls");
    // The click goes through a handle that is tested first, so it does nothing once the component
    // is gone.
    const Ref<ControlsPage> self(&controls);
    open.onClick.AddListener(controls, [self] {
        if (ControlsPage* p = self.get()) {
            p->Open();
        }
    });

    // Over the whole panel, opaque, so the volumes beneath do not show through.
    GameObject& page = guide::Cover(world, settingsPanel, "Controls Page");
    page.AddComponent<Image>().sprite = "panel";
    controls.page = &page;
    Label(world, page, "Title", {0.5f, 1.0f}, {600, 48}, {0, -8}, "Controls and display", 32.0f);

    Caption(world, page, "Mouse aim speed", 190);
    GameObject& speed = Node(world, page, "Mouse Aim Speed", {0.5f, 0.5f}, {420, 40}, {130, 190});
    controls.mouseSpeed = &speed.AddComponent<Slider>();
    // The range is set while the host is still inactive, before Refresh puts the loaded speed on
    // the slider.
    controls.mouseSpeed->SetMinValue(0.2f);
    controls.mouseSpeed->SetMaxValue(3.0f);
    controls.invertAim = &MakeToggle(world, page, "Invert vertical aim", 124);
    controls.fullScreen = &MakeToggle(world, page, "Full screen", 58);

    Caption(world, page, "UI scale", -8);
    controls.uiSmaller =
        &CaptionButton(world, page, "UI Smaller", {0.5f, 0.5f}, {64, 52}, {-40, -8}, "-", 30.0f);
    controls.uiScaleText =
        &Label(world, page, "UI Scale", {0.5f, 0.5f}, {120, 44}, {60, -8}, "100%", 28.0f);
    controls.uiBigger =
        &CaptionButton(world, page, "UI Bigger", {0.5f, 0.5f}, {64, 52}, {160, -8}, "+", 30.0f);

    Caption(world, page, "Keys", -78);
    for (size_t i = 0; i < controls.keyButtons.size(); ++i) {
        // Two columns 250 apart, with a row 66 lower for every two keys: the fourth key (index 3)
        // lands at x 270, y -144.
        const float x = 20.0f + 250.0f * static_cast<float>(i % 2);
        const float y = -78.0f - 66.0f * static_cast<float>(i / 2);
        const std::string name =
            std::string(ControlSettings::Name(ControlSettings::Actions[i])) + " Key";
        // Made without a caption; Refresh writes the control's name and key.
        controls.keyButtons[i] =
            &CaptionButton(world, page, name, {0.5f, 0.5f}, {230, 56}, {x, y}, "");
    }

    controls.showCard = &CaptionButton(world, page, "Show Controls Button", {0.5f, 0.0f}, {240, 64},
                                       {-140, 72}, "Show controls");
    controls.back =
        &CaptionButton(world, page, "Back Button", {0.5f, 0.0f}, {240, 64}, {140, 72}, "Back");
    page.SetActive(false);

    // Comes after everything else, so that Awake finds the finished page.
    host.SetActive(true);
    return controls;
}

}  // namespace dg
