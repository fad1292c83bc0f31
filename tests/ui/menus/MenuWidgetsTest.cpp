/*
 * Drives the map zoom, confirmation dialog, message popup and credits panel in a simulated World
 * and checks the state they leave behind. Tests feed touches, scroll or button clicks, then step
 * the world where the effect waits for a frame, as zooming and object removal do. The credits
 * scene extends the dialog scene and connects it through UIManager, so a click on a dialog button
 * travels back to Credits and on to a fake browser that records links.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/World.h"
#include "platform/services/FakeSystemBrowser.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"
#include "ui/menus/ConfirmationDialog.h"
#include "ui/menus/Credits.h"
#include "ui/menus/MapZoom.h"
#include "ui/menus/MessagePopup.h"

namespace dg {
namespace {

// Two fingers, each moved `spread` pixels apart (negative: together) since the last frame.
std::vector<Touch> Pinch(float spread) {
    // Positions are those after the move and each delta is one finger's share, so the earlier gap
    // is 100 whatever spread is: Pinch(1.0f) puts the fingers at 99 and 201, and Pinch(-4.0f) at
    // 104 and 196, 92 apart.
    return {Touch{0, {100.0f - spread, 300.0f}, {-spread, 0.0f}, TouchPhase::Moved},
            Touch{1, {200.0f + spread, 300.0f}, {spread, 0.0f}, TouchPhase::Moved}};
}

class MapZoomTest : public ::testing::Test {
  protected:
    void SetUp() override {
        content = &world.CreateObject("Map Content").AddComponent<RectTransform>();
        zoom = &world.CreateObject("Map").AddComponent<MapZoom>();
        zoom->content = content;
        world.Step(0.0f);
    }
    float Scale() const { return content->transform().localScale.x; }

    World world;
    RectTransform* content = nullptr;
    MapZoom* zoom = nullptr;
};

// Gap growth and scroll are both worth 0.1 of scale per unit and are added, not multiplied: 1.0 +
// 2 x 0.1 = 1.2, then 1.2 - 3 x 0.1 = 0.9, then 0.9 + 0.1 + 0.1 = 1.1.
TEST_F(MapZoomTest, PinchAndScrollZoomByTheirAmountTimesTheSpeed) {
    world.input.SetTouches(Pinch(1.0f));  // 100 -> 102 pixels apart
    world.Step(0.02f);
    EXPECT_FLOAT_EQ(Scale(), 1.2f);
    EXPECT_EQ(content->transform().localScale, Vector3(Scale(), Scale(), Scale()));

    world.input.SetTouches({});
    world.input.AddScroll({0.0f, -3.0f});
    world.Step(0.02f);
    EXPECT_FLOAT_EQ(Scale(), 0.9f);

    world.input.SetTouches(Pinch(0.5f));
    world.input.AddScroll({0.0f, 1.0f});
    world.Step(0.02f);
    EXPECT_FLOAT_EQ(Scale(), 1.1f) << "both inputs count in the same frame";
}

TEST_F(MapZoomTest, ZoomStaysWithinItsLimits) {
    // A spread of 4 changes the gap by 8 pixels, or 0.8 of scale per frame, so the limit is hit on
    // the second frame and the remaining frames check that it holds: 1.0, 1.8, then 2.0 instead of
    // 2.6. The negative run starts from 2.0 and goes to 1.2, then 0.5.
    for (const float spread : {4.0f, -4.0f}) {
        for (int frame = 0; frame < 20; ++frame) {
            world.input.SetTouches(Pinch(spread));
            world.Step(0.02f);
        }
        EXPECT_FLOAT_EQ(Scale(), spread > 0.0f ? 2.0f : 0.5f);
    }
    world.input.SetTouches({});
    world.input.AddScroll({0.0f, 100.0f});
    world.Step(0.02f);
    EXPECT_FLOAT_EQ(Scale(), 2.0f);
}

TEST_F(MapZoomTest, OneFingerDoesNotZoom) {
    // Passes on just the first finger of a wide pinch, so its movement alone must not count.
    world.input.SetTouches({Pinch(5.0f)[0]});
    world.Step(0.02f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

// A dialog with its two buttons, as UIManager's confirm dialog sits in the scene.
struct DialogScene {
    DialogScene() {
        GameObject& object = world.CreateObject("Confirm Dialog");
        // The object stays inactive while its references are filled in, so activation at the end
        // finds the dialog complete.
        object.SetActive(false);
        dialog = &object.AddComponent<ConfirmationDialog>();
        dialog->messageText = &world.CreateObject("Message", &object).AddComponent<Text>();
        yes = &world.CreateObject("Yes", &object).AddComponent<Button>();
        no = &world.CreateObject("No", &object).AddComponent<Button>();
        dialog->yesButton = yes;
        dialog->noButton = no;
        object.SetActive(true);
    }
    bool Shown() const { return dialog->gameObject().activeSelf(); }

    World world;
    std::shared_ptr<CaptureSink> log = world.log.Capture();
    ConfirmationDialog* dialog = nullptr;
    Button* yes = nullptr;
    Button* no = nullptr;
};

TEST(ConfirmationDialog, HidesAtCreationAndTellsTheAnswerAfterHiding) {
    DialogScene scene;
    EXPECT_FALSE(scene.Shown());

    std::vector<std::string> answers;
    // The callback looks at the dialog while it runs, so the recorded suffix shows whether hiding
    // came before the answer.
    scene.dialog->Show("Sure?", [&](bool yes) {
        answers.push_back(std::string(yes ? "yes" : "no") +
                          (scene.Shown() ? ", shown" : ", hidden"));
    });
    EXPECT_TRUE(scene.Shown());
    EXPECT_EQ(scene.dialog->messageText->text, "Sure?");

    EXPECT_TRUE(scene.no->Click());
    EXPECT_FALSE(scene.yes->Click()) << "a hidden dialog takes no second answer";
    // Passes the dialog's own onClose back in, so the callback has to outlast its first answer and
    // survive being stored again from itself.
    scene.dialog->Show("Again?", scene.dialog->onClose);
    EXPECT_TRUE(scene.yes->Click());
    EXPECT_EQ(answers, (std::vector<std::string>{"no, hidden", "yes, hidden"}));
}

// The dialog must hide before it runs the callback: hiding afterwards would close the new
// question.
TEST(ConfirmationDialog, AnAnswerMayAskTheNextQuestion) {
    DialogScene scene;
    std::vector<std::string> log;
    scene.dialog->Show("First?", [&](bool) {
        const std::string kept = "first answered";  // lives in the running callback
        // The push after this call still goes through the first callback's captures, so that
        // callback must stay alive although the dialog has just been given another.
        scene.dialog->Show("Second?", [&](bool) { log.push_back("second answered"); });
        log.push_back(kept);
    });
    scene.yes->Click();
    EXPECT_TRUE(scene.Shown());
    EXPECT_EQ(scene.dialog->messageText->text, "Second?");
    scene.no->Click();
    EXPECT_EQ(log, (std::vector<std::string>{"first answered", "second answered"}));
}

TEST(MessagePopup, OkRunsTheCallbackOnceThenRemovesThePopup) {
    World world;
    GameObject& popupTemplate = world.CreateTemplate("Message Popup");
    auto& templatePopup = popupTemplate.AddComponent<MessagePopup>();
    world.CreateTemplate("Message", &popupTemplate).AddComponent<Text>();
    world.CreateTemplate("OK", &popupTemplate).AddComponent<Button>();
    (void)templatePopup;

    GameObject& root = world.CreateObject("Shop Root");
    GameObject& object = world.Instantiate(popupTemplate, &root);
    auto* popup = object.GetComponent<MessagePopup>();
    // The clone's references are looked up among its own children, since the template's were left
    // unset.
    popup->messageText = object.FindChild("Message")->GetComponent<Text>();
    Button* ok = object.FindChild("OK")->GetComponent<Button>();
    popup->okButton = ok;
    int stale = 0;
    ok->onClick.AddListener([&] { ++stale; });

    int acknowledged = 0;
    popup->Initialize("Not enough gold", [&] { ++acknowledged; });
    EXPECT_EQ(popup->messageText->text, "Not enough gold");
    EXPECT_EQ(ok->onClick.listenerCount(), 1u) << "earlier click actions are removed";

    EXPECT_TRUE(ok->Click());
    world.Step(0.0f);
    EXPECT_EQ(acknowledged, 1);
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(world.Find("Message Popup(Clone)"), nullptr);
}

// Leaves messageText unset as well as the callback, so Initialize and the click have to cope with
// both being absent.
TEST(MessagePopup, OkWithoutACallbackJustCloses) {
    World world;
    GameObject& object = world.CreateObject("Popup");
    auto& popup = object.AddComponent<MessagePopup>();
    popup.okButton = &world.CreateObject("OK", &object).AddComponent<Button>();
    popup.Initialize("Saved");
    popup.okButton->Click();
    world.Step(0.0f);
    EXPECT_EQ(world.Find("Popup"), nullptr);
}

// The credits panel asks through the interface's confirmation dialog and opens through the
// browser.
struct CreditsScene : DialogScene {
    // The base part is built first, so dialog and world exist before the browser takes world.log.
    // The confirm handler captures this, which ties it to the scene staying in place.
    CreditsScene() {
        ui = &world.CreateObject("Canvas").AddComponent<UIManager>();
        ui->confirmDialog = [this](const std::string& m, std::function<void(bool)> cb) {
            dialog->Show(m, std::move(cb));
        };
        credits = &world.CreateObject("Credits").AddComponent<Credits>();
        credits->browser = browser;
    }
    std::shared_ptr<FakeSystemBrowser> browser = std::make_shared<FakeSystemBrowser>(world.log);
    UIManager* ui = nullptr;
    Credits* credits = nullptr;
};

TEST(Credits, TheSteamLinkOpensOnceOnYesAndNeverOnNo) {
    const std::string steam = "https://store.steampowered.com/app/1";
    CreditsScene scene;
    scene.credits->OnSteamButtonClicked(steam);
    EXPECT_EQ(scene.dialog->messageText->text,
              "This will open the Steam page in your browser. Continue?");
    EXPECT_TRUE(scene.browser->opened.empty()) << "nothing opens before the answer";
    scene.no->Click();
    EXPECT_TRUE(scene.browser->opened.empty());

    scene.credits->OnSteamButtonClicked(steam);
    scene.yes->Click();
    // The dialog is hidden by now, so this click does nothing and the link stays opened once.
    scene.yes->Click();
    EXPECT_EQ(scene.browser->opened, std::vector<std::string>{steam});
}

TEST(Credits, OtherLinksOpenWithoutAsking) {
    CreditsScene scene;
    scene.credits->OpenUrl("https://example.com/music");
    scene.credits->OpenGameLink("http://example.com/game");
    EXPECT_FALSE(scene.Shown());
    EXPECT_EQ(scene.browser->opened,
              (std::vector<std::string>{"https://example.com/music", "http://example.com/game"}));
}

TEST(Credits, ANonWebLinkIsRefused) {
    CreditsScene scene;
    scene.credits->OpenGameLink("file:///etc/passwd");
    EXPECT_TRUE(scene.browser->opened.empty());
    EXPECT_TRUE(scene.log->Contains(
        LogLevel::Warning,
        "Refused to open \"file:///etc/passwd\" in the browser: only http and https links "
        "are opened."));
}

TEST(Credits, WithoutAnInterfaceToAskTheSteamLinkStaysClosed) {
    CreditsScene scene;
    // The dialog object still exists, but this scene links Credits to it through UIManager alone,
    // so removing that is enough. The step lets the destruction take effect.
    scene.world.Destroy(scene.ui->gameObject());
    scene.world.Step(0.0f);
    scene.credits->OnSteamButtonClicked("https://store.steampowered.com/app/1");
    EXPECT_TRUE(scene.browser->opened.empty());
    EXPECT_TRUE(scene.log->Contains(
        LogLevel::Warning,
        "No confirmation dialog to ask before opening https://store.steampowered.com/app/1"));
}

}  // namespace
}  // namespace dg
