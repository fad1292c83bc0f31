/*
 * Checks when buttons, sliders and toggles accept input and whom they notify. The tests attach
 * listeners that count or record calls, act on the widget, and compare both its state and what was
 * heard. They also cover listener lists that change during a click, and listeners whose owner has
 * been destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace dg {
namespace {

TEST(Button, ClickIsRefusedWhileTheButtonCannotBeUsed) {
    World world;
    GameObject& panel = world.CreateObject("Panel");
    GameObject& object = world.CreateObject("Continue", &panel);
    auto& button = object.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    struct Case {
        const char* what;
        // Each case is undone before the next, so one cause alone is at work when a click is
        // refused.
        std::function<void(bool)> block;  // true blocks, false undoes
    };
    auto& group = panel.AddComponent<CanvasGroup>();
    const std::vector<Case> cases{
        {"not interactable", [&](bool on) { button.interactable = !on; }},
        {"object inactive", [&](bool on) { object.SetActive(!on); }},
        {"parent inactive", [&](bool on) { panel.SetActive(!on); }},
        {"component disabled", [&](bool on) { button.SetEnabled(!on); }},
        {"group not interactable", [&](bool on) { group.interactable = !on; }},
    };
    for (const Case& c : cases) {
        c.block(true);
        EXPECT_FALSE(button.Click()) << c.what;
        c.block(false);
        EXPECT_TRUE(button.Click()) << c.what;
    }
    // Every case clicks twice and only the unblocked click counts, giving one per case.
    EXPECT_EQ(clicks, static_cast<int>(cases.size()));
}

TEST(Button, ListenersMayChangeTheListWhileAClickRuns) {
    World world;
    auto& button = world.CreateObject("Ad").AddComponent<Button>();
    std::vector<std::string> calls;
    // Both ids are declared before the listeners because the first lambda captures them by
    // reference and reads them only when clicked, after they have been assigned.
    WidgetEvent<>::ListenerId self = 0;
    WidgetEvent<>::ListenerId later = 0;
    self = button.onClick.AddListener([&] {
        calls.push_back("self");
        // The listener goes on using its captures after removing itself, so the event must keep
        // the running callable alive until it returns.
        button.onClick.RemoveListener(self);
        button.onClick.RemoveListener(later);
        button.onClick.AddListener([&] { calls.push_back("added"); });
    });
    later = button.onClick.AddListener([&] { calls.push_back("later"); });

    button.Click();
    // A listener removed before its turn is skipped, and one added during a click waits for the
    // next click.
    EXPECT_EQ(calls, (std::vector<std::string>{"self"}));
    button.Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "added"}));

    // Emptying the list from inside a click, then refilling it, as a reused popup does.
    button.onClick.RemoveAllListeners();
    button.onClick.AddListener([&] {
        button.onClick.RemoveAllListeners();
        button.onClick.AddListener([&] { calls.push_back("refilled"); });
    });
    // The first click only swaps the listeners; the second one reaches the replacement.
    button.Click();
    button.Click();
    EXPECT_EQ(calls.back(), "refilled");
    EXPECT_EQ(button.onClick.listenerCount(), 1u);
}

TEST(Button, ListenersStayWithTheirObject) {
    World world;
    // Any component can serve as owner here; the toggle's own behaviour plays no part.
    auto& owner = world.CreateObject("Zoom").AddComponent<Toggle>();
    GameObject& prefab = world.CreateTemplate("Button");
    auto& original = prefab.AddComponent<Button>();
    int clicks = 0;
    original.onClick.AddListener(owner, [&] { ++clicks; });

    auto& copy = *world.Instantiate(prefab).GetComponent<Button>();
    EXPECT_EQ(copy.onClick.listenerCount(), 0u) << "a copy starts without listeners";

    copy.onClick.AddListener(owner, [&] { ++clicks; });
    copy.Click();
    world.Destroy(owner.gameObject());
    // The step lets the destruction take effect before the second click.
    world.Step(0.02f);
    copy.Click();
    // The one count comes from the copy's first click, as the original is never clicked.
    EXPECT_EQ(clicks, 1) << "a listener of a destroyed owner is skipped";
}

TEST(Slider, ClampsRoundsAndNotifiesOnlyRealChanges) {
    World world;
    auto& slider = world.CreateObject("Health").AddComponent<Slider>();
    std::vector<float> heard;
    slider.onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    struct Case {
        float set;
        float expected;
    };
    for (const Case c : {Case{0.3f, 0.3f}, Case{2.0f, 1.0f}, Case{-1.0f, 0.0f}}) {
        slider.SetValue(c.set);
        EXPECT_FLOAT_EQ(slider.value(), c.expected) << c.set;
    }
    // Listeners hear the clamped value, not the requested one: 2 arrives as 1 and -1 as 0.
    EXPECT_EQ(heard, (std::vector<float>{0.3f, 1.0f, 0.0f}));
    slider.SetValue(0.0f);
    EXPECT_EQ(heard.size(), 3u) << "the value it already has notifies nobody";

    slider.SetValueWithoutNotify(0.8f);
    EXPECT_FLOAT_EQ(slider.value(), 0.8f);
    EXPECT_EQ(heard.size(), 3u);

    // A health bar: limits first, then whole numbers; halves go to the even neighbour.
    heard.clear();
    slider.SetWholeNumbers(true);
    slider.SetMaxValue(120.0f);
    // Switching to whole numbers rounded the silent 0.8 to 1, which is the first value heard after
    // the clear; raising the maximum left it alone.
    EXPECT_EQ(slider.value(), 1.0f);
    for (const Case c : {Case{57.5f, 58.0f}, Case{56.5f, 56.0f}, Case{130.0f, 120.0f}}) {
        // 57.5 lies between 57 and 58 and goes to the even 58, while 56.5 goes down to 56; 130 is
        // clamped to 120.
        slider.SetValue(c.set);
        EXPECT_EQ(slider.value(), c.expected) << c.set;
    }
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 1.0f);
    slider.SetMaxValue(30.0f);
    EXPECT_EQ(slider.value(), 30.0f) << "new limits pull the value in";
    // Changes forced by rounding or by a lower maximum notify just as direct ones do.
    EXPECT_EQ(heard, (std::vector<float>{1.0f, 58.0f, 56.0f, 120.0f, 30.0f}));
}

TEST(Toggle, ClickFlipsAndNotifiesWhileUsable) {
    World world;
    auto& toggle = world.CreateObject("Gyro").AddComponent<Toggle>();
    std::vector<bool> heard;
    toggle.onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    EXPECT_TRUE(toggle.isOn());
    // It is already on, so this must not be heard.
    toggle.SetIsOn(true);
    EXPECT_TRUE(toggle.Click());
    EXPECT_FALSE(toggle.isOn());
    // Puts the toggle back on silently, so a refused click can be told from one that flips it.
    toggle.SetIsOnWithoutNotify(true);
    toggle.interactable = false;
    EXPECT_FALSE(toggle.Click());
    EXPECT_TRUE(toggle.isOn());
    // The accepted click is the sole change that was announced.
    EXPECT_EQ(heard, (std::vector<bool>{false}));
}

}  // namespace
}  // namespace dg
