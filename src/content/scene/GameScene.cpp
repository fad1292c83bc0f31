/*
 * Builds the whole game scene in a World by code: canvases, menu panels, shop, level play,
 * dialogs, settings and sound, plus the listeners that join them. BuildGameScene keeps its own
 * copy of the catalogues, then runs one SceneBuilder through its steps in a fixed order. Each step
 * leaves pointers in the builder or in GameScene, and later steps read them without checking, so
 * moving a step can mean using a null pointer. Free helpers make the placed rectangles, labels,
 * buttons and tones. Listeners hold Refs to components and not the builder, which is gone once the
 * scene is returned.
 */
#include "content/scene/GameScene.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "content/assembly/UIManagerScene.h"
#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "economy/DailyGiftManager.h"
#include "economy/GameEconomy.h"
#include "economy/InAppStore.h"
#include "frontend/controls/TouchControls.h"
#include "frontend/services/DesktopNotifications.h"
#include "frontend/services/HouseAdNetwork.h"
#include "frontend/services/SandboxStore.h"
#include "level/SpawnManagerNew.h"
#include "persistence/FirebaseManager.h"
#include "persistence/SaveManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/services/Clock.h"
#include "platform/services/FakeJavaBridge.h"
#include "platform/services/FakeSystemBrowser.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/OrientationLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "services/AdManager.h"
#include "services/NotificationManager.h"
#include "services/NotificationPermissionManager.h"
#include "ui/UIManager.h"
#include "ui/audio/AudioManager.h"
#include "ui/audio/SliderScript.h"
#include "ui/feedback/ControlsCard.h"
#include "ui/feedback/ControlsPage.h"
#include "ui/feedback/CoverFit.h"
#include "ui/feedback/MenuGuide.h"
#include "ui/feedback/PlayFeedback.h"
#include "ui/menus/ConfirmationDialog.h"
#include "ui/menus/Credits.h"
#include "ui/menus/MapZoom.h"
#include "ui/menus/MessagePopup.h"
#include "ui/menus/PanelManager.h"
#include "weapons/CombinedAimingAndFiring.h"
#include "weapons/MachineGun.h"
#include "weapons/PowerupManager.h"

namespace dg {
namespace {

// Both anchors sit on the same point of the parent, so `size` is the rectangle's full size and
// `position` is the offset of its centre from that point, with y pointing up. A caller that wants
// a stretched rectangle spreads the anchors afterwards, as BuildGifts does.
GameObject& Node(World& world, GameObject& parent, std::string name, Vector2 anchor, Vector2 size,
                 Vector2 position = {}) {
    GameObject& object = world.CreateObject(std::move(name), &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = anchor;
    rect.anchorMax = anchor;
    rect.pivot = {0.5f, 0.5f};
    rect.sizeDelta = size;
    rect.anchoredPosition = position;
    return object;
}

// Covers the parent but for a margin on each side.
GameObject& Inset(World& world, GameObject& parent, std::string name, float left, float right,
                  float top, float bottom) {
    GameObject& object = world.CreateObject(std::move(name), &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    // With the anchors on the parent's corners, sizeDelta is what is added to the parent's size,
    // hence the minus signs. For example, left 280 and right 16 in a parent 1280 wide give a width
    // of 1280 - 296 = 984 and a centre moved by (280 - 16) / 2 = 132, so the rectangle runs from
    // 280 to 1264.
    rect.sizeDelta = {-(left + right), -(top + bottom)};
    rect.anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
    return object;
}

// The main menu's frame, in screen units of the reference screen: the counters along the
// top, the entries down the left, and the panels opaque over everything else, so the bare
// menu's own content (the PLAY button, the map) never shows through an open panel.
constexpr float kBarHeight = 60.0f;
constexpr float kMargin = 16.0f;
constexpr float kEntryWidth = 240.0f;
constexpr float kEntryHeight = 60.0f;
// Centre to centre: entries 60 high leave a gap of 12 between rows.
constexpr float kEntryPitch = 72.0f;
// 16 + 8 + 240 + 16 = 280: panels start one margin to the right of the entry column, whose own
// left edge is at 24. BuildMenuEntries places the column from the same constants, so the two move
// together.
constexpr float kPanelLeft = kMargin + 8.0f + kEntryWidth + kMargin;
constexpr float kPanelTop = kBarHeight + kMargin;

// Declared ahead of its definition because Panel needs it. The default font size may stand only
// here; repeating it at the definition would not compile.
Text& Label(World& world, GameObject& parent, std::string name, Vector2 anchor, Vector2 size,
            Vector2 position, std::string text, float fontSize = 26.0f);

// Every menu panel shares this frame, so the gold notice's column in BuildNotices can repeat the
// same four margins and land exactly on it. The title takes the strip from 8 to 56 units below the
// panel's top edge; content has to start lower.
GameObject& Panel(World& world, GameObject& parent, std::string name, std::string title) {
    GameObject& object =
        Inset(world, parent, std::move(name), kPanelLeft, kMargin, kPanelTop, kMargin);
    object.AddComponent<Image>().sprite = "panel";
    object.AddComponent<CanvasGroup>();
    Label(world, object, "Title", {0.5f, 1.0f}, {600, 48}, {0, -32}, std::move(title), 32.0f);
    // Panels open only when the menu asks for them.
    object.SetActive(false);
    return object;
}

// A rectangle placed as `like` is in its own parent; the whole parent when there is none.
GameObject& CopyRect(World& world, GameObject& parent, std::string name, const GameObject* like) {
    // Starts as a full cover of the parent and is overwritten only when `like` exists and has a
    // RectTransform. The values are copied once, so later changes to `like` do not follow. They
    // are relative to a parent, so the copy matches on screen only if the new parent has the same
    // shape as the old one.
    GameObject& object = Inset(world, parent, std::move(name), 0.0f, 0.0f, 0.0f, 0.0f);
    if (const RectTransform* from = like ? like->GetComponent<RectTransform>() : nullptr) {
        auto* rect = object.GetComponent<RectTransform>();
        rect->anchorMin = from->anchorMin;
        rect->anchorMax = from->anchorMax;
        rect->pivot = from->pivot;
        rect->sizeDelta = from->sizeDelta;
        rect->anchoredPosition = from->anchoredPosition;
        // And where it goes as the screen turns.
        if (const auto* turn = like->GetComponent<OrientationLayout>()) {
            auto& copy = object.AddComponent<OrientationLayout>();
            copy.landscape = turn->landscape;
            copy.portrait = turn->portrait;
        }
    }
    return object;
}

// Full screen, dimming what lies beneath and taking every press that misses its box.
GameObject& Modal(World& world, GameObject& parent, std::string name, Vector2 boxSize) {
    // The box is a child of its own, and callers add their text and buttons beside it, not inside
    // it. They must do so after this call, so that the box is drawn behind them, and they measure
    // positions from the middle of the screen.
    GameObject& object = Inset(world, parent, std::move(name), 0.0f, 0.0f, 0.0f, 0.0f);
    object.AddComponent<Image>().sprite = "dim";
    Node(world, object, "Box", {0.5f, 0.5f}, boxSize).AddComponent<Image>().sprite = "panel";
    return object;
}

// The order decides which canvas lies on top: the game has 0, the menu 1, dialogs 5, and the
// message popup template 6.
GameObject& CanvasRoot(World& world, std::string name, int order) {
    GameObject& object = world.CreateObject(std::move(name));
    object.AddComponent<RectTransform>();
    object.AddComponent<Canvas>().sortingOrder = order;
    return object;
}

// The text takes no raycasts, so a press on a button's caption reaches the button and not the
// words drawn over it.
Text& Label(World& world, GameObject& parent, std::string name, Vector2 anchor, Vector2 size,
            Vector2 position, std::string text, float fontSize) {
    auto& label = Node(world, parent, std::move(name), anchor, size, position).AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.alignment = TextAnchor::MiddleCenter;
    label.raycastTarget = false;
    return label;
}

// The Image is the face of the button, and the caption is a child of the same size. That child
// must keep the name "Label": BuildGifts finds it by that name and uses the result unchecked.
Button& MakeButton(World& world, GameObject& parent, std::string name, Vector2 anchor, Vector2 size,
                   Vector2 position, std::string caption) {
    GameObject& object = Node(world, parent, std::move(name), anchor, size, position);
    object.AddComponent<Image>().sprite = "button";
    Button& button = object.AddComponent<Button>();
    Label(world, object, "Label", {0.5f, 0.5f}, size, {}, std::move(caption), 24.0f);
    return button;
}

Slider& MakeSlider(World& world, GameObject& parent, std::string name, Vector2 position,
                   float maxValue) {
    GameObject& object = Node(world, parent, std::move(name), {0.5f, 0.5f}, {420, 40}, position);
    Slider& slider = object.AddComponent<Slider>();
    slider.SetMaxValue(maxValue);
    return slider;
}

// Short synthesised clips: a decaying tone per sound, so every id has something to play.
std::shared_ptr<const AudioClip> Tone(const std::string& name, float hz, float seconds) {
    constexpr int kRate = 22050;
    // The fraction of a sample is cut off; a clip of 2 seconds has 2 * 22050 = 44100 samples.
    const int count = static_cast<int>(seconds * kRate);
    std::vector<float> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // A sine at `hz` whose loudness falls by e^-4 over the clip, whatever its length: from a
        // peak of 0.3 to about 0.3 * 0.018 = 0.005 at the end, so the clip stops without an
        // audible click.
        samples[static_cast<size_t>(i)] =
            0.3f * std::sin(6.2831853f * hz * t) * std::exp(-4.0f * t / seconds);
    }
    return AudioClip::Create(name, kRate, std::move(samples));
}

// Upright, a panel's centred controls grow about its middle into the height it gains.
void GrowUpright(GameObject& panel, float scale) {
    // Works on the children that exist now, so it has to run after the panel is filled.
    for (GameObject* child : panel.children()) {
        const RectTransform* rect = child->GetComponent<RectTransform>();
        // Children tied to an edge, such as the title at the top or links along the foot, keep
        // their place; only those anchored at the exact centre are spread out.
        if (!rect || rect->anchorMin != Vector2{0.5f, 0.5f} || rect->anchorMax != rect->anchorMin) {
            continue;
        }
        // Offset and scale grow by the same factor, so the layout keeps its proportions. At 1.3,
        // settings rows 66 apart come to lie 85.8 apart, while their sliders grow from 40 to 52
        // high.
        OrientationLayout::Add(*child, {rect->anchorMin, rect->anchorMax, rect->pivot,
                                        rect->sizeDelta, rect->anchoredPosition * scale, scale});
    }
}

// A null button is skipped, so callers can pass on an interface reference that may be empty, or a
// shop item or upgrade for which no button was found, without a check of their own.
template <class F>
void OnClick(Button* button, Component& owner, F action) {
    if (button) {
        button->onClick.AddListener(owner, std::move(action));
    }
}
// A listener that runs `action` on `component` for as long as the component still exists;
// a listener outliving its target does nothing.
template <class T, class F>
auto IfAlive(T* component, F action) {
    // The component comes first and the event's own arguments after it: a click calls
    // action(component), while the gyroscope toggle calls action(component, value). The existence
    // check happens at each call, not when the listener is added. The stored action is const
    // inside this lambda, so a `mutable` lambda passed in would not compile.
    return [target = Ref<T>(component), action](auto&&... args) {
        if (T* c = target.get()) {
            action(*c, std::forward<decltype(args)>(args)...);
        }
    };
}

// The game scene under construction, one room at a time. The rooms run in the order the hub
// needs (see BuildGameScene); what one room creates, later rooms find here.
class SceneBuilder {
  public:
    // Holds references only, so the world, the scene and the options must outlive the builder.
    // `scene.catalogues` must already be set, since it is dereferenced here. In the initialiser
    // list the names in parentheses mean the parameters, not the members of the same name.
    SceneBuilder(World& world, GameScene& scene, const SceneOptions& options)
        : world(world),
          catalogues(*scene.catalogues),
          options(options),
          scene(scene),
          menu(scene.menu) {}

    // Declared in the order in which they run.
    void PickServices();
    void BuildRecordOwners();
    void BuildMenuFrame();
    void BuildMenuEntries();
    void BuildShopManager();
    void BuildMessagePopup();
    void BuildGifts();
    void BuildTemplates();
    void BuildInterface();
    void BuildLevelPlay();
    void BuildConfirmDialog();
    void BuildSlidePanels();
    void BuildPanelManager();
    // The one step BuildGameScene does not call itself: BuildPanelManager runs it while the panel
    // manager is still inactive.
    void BuildNotices();
    void WireMenu();
    void WireSlides();
    void WireMap();
    void WireOverlay();
    void WireShop();
    void BuildTestPanel();
    void BuildCredits();
    void BuildSettings();
    void BuildAudio();
    void BuildReminders();

  private:
    // Starts a level from the menu or the overlay and enters play.
    std::function<void(int)> LevelStarter() const;
    // Whether the catalogues hold a level; the scene keeps the catalogues alive.
    auto LevelCheck() const {
        // Captures the address of the catalogues and not `this`, because the check is stored in
        // button listeners that run long after the builder is gone. The catalogues sit on the heap
        // behind a shared pointer, so returning the scene does not move them.
        return [cat = &catalogues](int id) { return cat->levelDataList.FindLevel(id) != nullptr; };
    }

    World& world;
    const Catalogues& catalogues;
    const SceneOptions& options;
    GameScene& scene;
    MenuControls& menu;

    // Chosen in PickServices and kept here until the component that uses each exists: the store
    // goes to BuildShopManager, the notifications to BuildReminders. The ads, cloud and browser
    // are kept in the scene itself.
    std::shared_ptr<StoreClient> store;
    std::shared_ptr<LocalNotifications> notifications;
    // The world's objects, borrowed. Each stays null until its own step has run, and the steps
    // that read them do not check.
    GameObject* gameCanvas = nullptr;
    GameObject* menuCanvas = nullptr;
    GameObject* homeScreen = nullptr;
    GameObject* mapPanel = nullptr;
    GameObject* shopPanel = nullptr;
    GameObject* upgradesPanel = nullptr;
    GameObject* settingsPanel = nullptr;
    GameObject* creditsPanel = nullptr;
    GameObject* testPanel = nullptr;
    GameObject* dialogCanvas = nullptr;
    GameObject* introPanel = nullptr;
    GameObject* campaignDone = nullptr;
    GameObject* shopManager = nullptr;
    GameObject* economyObject = nullptr;
    GameObject* giftPanel = nullptr;
    // Filled by BuildTemplates and read by BuildLevelPlay, for the pools and for the collider
    // update.
    LevelTemplates templates;
    ProjectileTemplates projectiles;
};

void SceneBuilder::PickServices() {
    // Each service given in the options wins; otherwise a local one takes its place, so the scene
    // can run without any set. The cloud is the exception and may stay null.
    scene.ads = options.ads ? options.ads
                            : std::make_shared<HouseAdNetwork>(
                                  world.mainThread, HouseAdNetwork::Options{.atOnce = true});
    // No cloud unless one is given: a stand-in would report uploads that go nowhere.
    scene.cloud = options.cloud;
    scene.browser =
        options.browser ? options.browser : std::make_shared<FakeSystemBrowser>(world.log);
    store = options.store ? options.store
                          : std::make_shared<SandboxStoreClient>(world.mainThread, world.log);
    notifications = options.notifications;
    if (!notifications) {
        const std::filesystem::path folder = world.config().dataFolder;
        // Joining an empty folder with the file name would give a bare relative name, and so a
        // file in the working directory; the empty path is passed on as it is to avoid that.
        notifications = std::make_shared<DesktopNotifications>(
            folder.empty() ? std::filesystem::path{} : folder / DesktopNotifications::FileName,
            Clock::Of(world), world.log);
    }
}

void SceneBuilder::BuildRecordOwners() {
    // The record's owner first: its handlers change the record before anyone reads it.
    scene.gameManager = &world.CreateObject("Game Manager").AddComponent<GameManager>();
    // The save loads in its first frame, before the interface, gifts and audio read it.
    scene.saveManager = &world.CreateObject("Save Manager").AddComponent<SaveManager>();
    GameObject& object = world.CreateObject("Firebase Manager");
    // The pattern used throughout the scene: the object is made inactive, the component is added
    // and its fields are set, and only then is the object activated. Its start-up code therefore
    // finds the fields filled. Adding a component to an active object would let it wake before
    // `backend` is set.
    object.SetActive(false);
    scene.firebase = &object.AddComponent<FirebaseManager>();
    scene.firebase->backend = scene.cloud;
    object.SetActive(true);
}

// Canvases and panels the interface and the menus share.
void SceneBuilder::BuildMenuFrame() {
    gameCanvas = &CanvasRoot(world, "Game Canvas", 0);
    menuCanvas = &CanvasRoot(world, "Main Menu Canvas", 1);
    // Drawn in this order: the bare menu, the panels over it, the entries beside them; the
    // counters, the intro slides and the info notice follow on top.
    homeScreen = &Inset(world, *menuCanvas, "Home Screen", 0.0f, 0.0f, 0.0f, 0.0f);
    {
        // The bare menu's own scene, a story picture dimmed a little, not the last level's sky.
        const std::string picture = catalogues.introStoryList.stories.empty()
                                        ? std::string{}
                                        : catalogues.introStoryList.stories.front().storyImage;
        // The picture and its dimming layer take no raycasts, so they can cover the whole home
        // screen without swallowing presses. They are created first, so everything added to the
        // home screen later is drawn over them.
        GameObject& back = Node(world, *homeScreen, "Background", {0.5f, 0.5f}, {1280, 960});
        Image& image = back.AddComponent<Image>();
        image.sprite = picture;
        image.raycastTarget = false;
        back.AddComponent<CoverFit>();
        Image& dim = Inset(world, *homeScreen, "Background Dim", 0.0f, 0.0f, 0.0f, 0.0f)
                         .AddComponent<Image>();
        dim.sprite = "dim";
        dim.color = {1.0f, 1.0f, 1.0f, 0.5f};
        dim.raycastTarget = false;
    }
    mapPanel = &Inset(world, *homeScreen, "Map Panel", 0.0f, kMargin, kPanelTop, kMargin);
    // Inset has stretched the panel both ways; only the horizontal part is replaced here. Both
    // anchors move to the right edge and the pivot to the panel's right side, so a width of 268
    // and an offset of -16 make it span from 284 to 16 units off the screen's right edge.
    // Vertically it still stretches, 76 below the top and 16 above the bottom.
    auto* rect = mapPanel->GetComponent<RectTransform>();
    rect->anchorMin = {1.0f, 0.0f};
    rect->pivot = {1.0f, 0.5f};
    rect->sizeDelta.x = 268.0f;
    rect->anchoredPosition.x = -kMargin;
    mapPanel->AddComponent<Image>().sprite = "panel";
    Label(world, *mapPanel, "Title", {0.5f, 1.0f}, {240, 48}, {0, -32}, "Levels", 30.0f);
    // Siblings of the home screen, not children of it, and created after it, so an open panel is
    // drawn over the PLAY button and the map.
    shopPanel = &Panel(world, *menuCanvas, "Shop Panel", "Shop");
    upgradesPanel = &Panel(world, *menuCanvas, "Upgrades Panel", "Upgrades");
    settingsPanel = &Panel(world, *menuCanvas, "Settings Panel", "Settings");
    creditsPanel = &Panel(world, *menuCanvas, "Credits Panel", "Credits");
    testPanel = &Panel(world, *menuCanvas, "Test Panel", "Test");
    dialogCanvas = &CanvasRoot(world, "Dialog Canvas", 5);
}

// The entries down the left, always in reach; the panel behind each opens on a click.
void SceneBuilder::BuildMenuEntries() {
    // Rows count from 0 at the top. The anchor is the canvas's top left corner and y points up,
    // hence the minus: row 0 has its centre at (144, -106) and row 4 at (144, -394).
    const auto entry = [&](const char* name, const char* caption, int row) {
        return &MakeButton(world, *menuCanvas, name, {0.0f, 1.0f}, {kEntryWidth, kEntryHeight},
                           {kMargin + 8.0f + kEntryWidth * 0.5f,
                            -(kPanelTop + kEntryHeight * 0.5f + kEntryPitch * row)},
                           caption);
    };
    menu.shop = entry("Shop Menu Button", "Shop", 0);
    menu.upgrades = entry("Upgrades Menu Button", "Upgrades", 1);
    menu.settings = entry("Settings Menu Button", "Settings", 2);
    menu.credits = entry("Credits Menu Button", "Credits", 3);
    menu.test = entry("Test Menu Button", "Test", 4);
    // Without the developer tools the button is hidden but still made, since WireMenu adds a
    // listener to each entry without a null check. Home then moves up into row 4, the place the
    // hidden button holds, so no gap shows.
    menu.test->gameObject().SetActive(options.devTools);
    const int homeRow = options.devTools ? 5 : 4;
    menu.home = entry("Home Button", "Home", homeRow);
    // Under the entries, so a player sent to the shop in the middle of a level finds the
    // way back with the shop still open.
    menu.returnToGame = entry("Return To Game Button", "Back to Game", homeRow + 1);
}

// The shop object: ads, purchases and gifts.
void SceneBuilder::BuildShopManager() {
    // The name is taken from GameManager's constant so the two cannot drift apart.
    shopManager = &world.CreateObject(GameManager::AdManagerObjectName);
    // Stays inactive through the next steps: the purchase and gift components are added to the
    // same object, and BuildGifts activates it once their fields are set.
    shopManager->SetActive(false);
    scene.adManager = &shopManager->AddComponent<AdManager>();
    scene.adManager->sdk = scene.ads;
    // The economy wakes once the shop's price labels exist, so the store's prices find them.
    economyObject = &world.CreateObject("Economy");
    economyObject->SetActive(false);
    scene.economy = &economyObject->AddComponent<GameEconomy>();
    // Pointers into the scene's catalogues, not copies: the economy reads them for as long as it
    // runs.
    scene.economy->shopList = &catalogues.shopList;
    scene.economy->upgradeList = &catalogues.upgradeList;
    scene.store = &shopManager->AddComponent<InAppStore>();
    scene.store->store = store;
    // Only gold packs are sold through the store. Each is registered twice: the store links the
    // product to its shop item, and the economy lists the product ids. BuildInterface collects the
    // price labels in the same catalogue order, so both loops must keep the same filter and order.
    for (const ShopItem& item : catalogues.shopList.items) {
        if (item.IsGoldPack()) {
            scene.store->packs.push_back({item.ProductId(), item.itemId});
            scene.economy->productIds.push_back(item.ProductId());
        }
    }
}

// The template of the economy's message popups.
void SceneBuilder::BuildMessagePopup() {
    GameObject& popup = world.CreateTemplate("Message Popup");
    popup.AddComponent<RectTransform>();
    // One above the dialog canvas, so a message shows even over an open question.
    popup.AddComponent<Canvas>().sortingOrder = 6;
    popup.AddComponent<Image>().sprite = "dim";
    Node(world, popup, "Box", {0.5f, 0.5f}, {680, 340}).AddComponent<Image>().sprite = "panel";
    MessagePopup& message = popup.AddComponent<MessagePopup>();
    // The box reaches 170 units up and down from the centre. The message fills 150 to -50 and the
    // button -78 to -142, so a long text has to fit 200 units before it meets the button.
    message.messageText =
        &Label(world, popup, "Message", {0.5f, 0.5f}, {620, 200}, {0, 50}, "", 30.0f);
    message.okButton =
        &MakeButton(world, popup, "OK Button", {0.5f, 0.5f}, {200, 64}, {0, -110}, "OK");
    scene.economy->popupPrefab = &popup;
}

// The gift panel of the shop, along its foot: the three daily gifts and gold for an ad.
void SceneBuilder::BuildGifts() {
    giftPanel = &Node(world, *shopPanel, "Gift Panel", {0.5f, 0.0f}, {0, 176});
    auto* rect = giftPanel->GetComponent<RectTransform>();
    // Node pinned the panel to a point with no width. Spreading the anchors along the bottom edge
    // makes it follow the shop's width less a margin on each side, and the pivot at its foot lets
    // the 176 units of height rise from there.
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {1.0f, 0.0f};
    rect->pivot = {0.5f, 0.0f};
    rect->sizeDelta = {-2.0f * kMargin, 176.0f};
    rect->anchoredPosition = {0.0f, kMargin};
    Image& card = giftPanel->AddComponent<Image>();
    card.sprite = "panel";
    card.color = {1.6f, 1.6f, 1.6f, 1.0f};
    // With its centre at 216 and a width of 400, the title's left edge is at 16, level with the
    // first gift button.
    Label(world, *giftPanel, "Title", {0.0f, 1.0f}, {400, 36}, {216, -24}, "Daily Gifts", 26.0f)
        .alignment = TextAnchor::MiddleLeft;
    const auto giftButton = [&](const char* name, const char* caption, const char* sprite,
                                int column) {
        // Columns are 216 apart for buttons 200 wide, so 16 units separate them: column 0 spans 16
        // to 216, and column 3 ends at 864.
        Button& b =
            MakeButton(world, *giftPanel, name, {0.0f, 0.0f}, {200, 112},
                       {16.0f + 100.0f + 216.0f * static_cast<float>(column), 72.0f}, caption);
        Text* label = b.gameObject().FindChild("Label")->GetComponent<Text>();
        // The caption moves into the upper part to free room for the icon. Measured from the foot
        // of a button 112 high, the caption takes 64 to 104 and the icon 10 to 54. The ad button
        // has no icon but keeps its caption at the same height as the others.
        label->GetComponent<RectTransform>()->anchoredPosition = {0.0f, 28.0f};
        label->GetComponent<RectTransform>()->sizeDelta = {190.0f, 40.0f};
        if (sprite) {
            Image& icon = Node(world, b.gameObject(), "Icon", {0.5f, 0.0f}, {44, 44}, {0, 32})
                              .AddComponent<Image>();
            icon.sprite = sprite;
            // The icon lies over the button and must let presses through to it.
            icon.raycastTarget = false;
        }
        return &b;
    };
    // The order of these three is a contract: the loop below hands them to the gift manager by
    // index, 0 for ammunition, 1 for rockets and 2 for gold. It reads exactly three entries
    // without checking the size.
    menu.dailyGiftButtons.push_back(giftButton("Daily Ammo", "Daily Ammo", "bullets", 0));
    menu.dailyGiftButtons.push_back(giftButton("Daily Rockets", "Daily Rockets", "rocket", 1));
    menu.dailyGiftButtons.push_back(giftButton("Daily Gold", "Daily Gold", "coin", 2));
    // Gold for a rewarded ad: pressable once an ad has loaded, until it has been watched.
    menu.rewardedAd = giftButton("Rewarded Ad Gold", "Watch Ad", nullptr, 3);
    scene.dailyGifts = &shopManager->AddComponent<DailyGiftManager>();
    for (int i = 0; i < 3; ++i) {
        scene.dailyGifts->dailyButtons[static_cast<size_t>(i)] =
            menu.dailyGiftButtons[static_cast<size_t>(i)];
    }
    scene.dailyGifts->rewardedAdButton = menu.rewardedAd;
    // The shop object wakes here, with its ad service, store, packs and gift buttons all in place.
    shopManager->SetActive(true);
}

// Level play templates; the weapons add their projectiles before the pools copy the list.
void SceneBuilder::BuildTemplates() {
    // Needs nothing from the interface, but has to run before BuildLevelPlay, which hands both
    // results on.
    templates = BuildLevelTemplates(world, catalogues);
    projectiles = AddWeaponTemplates(world, templates, catalogues);
}

// The interface after the record's owner.
void SceneBuilder::BuildInterface() {
    // The interface gets the canvases and panels made earlier and fills them. The entries and the
    // gift panel must therefore exist by now, because their addresses are taken here without a
    // check.
    UIManagerLayout layout;
    layout.gameCanvas = gameCanvas;
    layout.mainMenuCanvas = menuCanvas;
    layout.shopPanel = shopPanel;
    layout.upgradesPanel = upgradesPanel;
    layout.mapPanel = mapPanel;
    layout.shopEntry = &menu.shop->gameObject();
    layout.upgradesEntry = &menu.upgrades->gameObject();
    layout.rewardedAdEntry = &menu.rewardedAd->gameObject();
    layout.levelStoryList = &catalogues.levelStoryList;
    layout.shopList = &catalogues.shopList;
    // WireMap gives the button at index i the level i + 1, so a count of levels is enough only if
    // the catalogue's level ids run from 1 without gaps.
    layout.mapLevelCount = static_cast<int>(catalogues.levelDataList.levels.size());
    scene.ui = &BuildUIManager(world, layout);
    UIManager& ui = *scene.ui;
    scene.menuGuide = &BuildMenuGuide(world, ui);
    if (GameObject* content =
            ui.shopScrollContent ? &ui.shopScrollContent->gameObject() : nullptr) {
        // Items are found by the child name "Item <id>", the same key WireShop uses. An item
        // without a button is skipped, so the labels line up with the economy's product ids only
        // when each gold pack has its button.
        for (const ShopItem& item : catalogues.shopList.items) {
            GameObject* button = content->FindChild("Item " + std::to_string(item.itemId));
            if (button && item.IsGoldPack()) {
                scene.economy->priceTexts.push_back(
                    &Label(world, *button, "Price", {0.5f, 0.0f}, {190, 44}, {0, 44}, "", 28.0f));
            }
        }
    }
    // By now the economy has its lists, product ids, popup template and price labels.
    economyObject->SetActive(true);
}

// The pools before the director, so a level start rebuilds them before the level is set up.
void SceneBuilder::BuildLevelPlay() {
    UIManager& ui = *scene.ui;
    scene.player = &world.CreateObject("Player");
    scene.play = AddLevelPlay(world, scene.catalogues, templates, scene.player);
    // The touch controls turn before the aiming, so its areas follow this frame's layout.
    scene.touchControls = &world.CreateObject("Touch Controls").AddComponent<TouchControls>();
    // The rig takes the rocket and zoom buttons from the interface, so BuildInterface has to come
    // first.
    scene.rig = BuildGunRig(world, *scene.player, ui.launchRocketButton.get(), ui.zoomButton.get());
    // These fields are set only now because the aiming comes from the rig, while the touch
    // controls had to be created before it to keep their turn in the frame.
    scene.touchControls->fire = ui.fireGunButton;
    scene.touchControls->rocket = ui.launchRocketButton;
    scene.touchControls->zoom = ui.zoomButton;
    scene.touchControls->aiming = scene.rig.aiming;
    scene.touchControls->ui = &ui;
    AddColliderUpdate(world, projectiles, templates);
    scene.powerups = &AddPowerupManager(world, ui.powerupLabel());
    scene.feedback = &BuildPlayFeedback(world, ui, scene.play.director);
}

// The yes/no dialog.
void SceneBuilder::BuildConfirmDialog() {
    // Built on the dialog canvas, so it lies over both the game and the menu. The dialog wakes
    // only after its text and both buttons are assigned.
    GameObject& object = Modal(world, *dialogCanvas, "Confirmation Dialog", {700, 320});
    object.SetActive(false);
    auto& dialog = object.AddComponent<ConfirmationDialog>();
    dialog.messageText = &Label(world, object, "Message", {0.5f, 0.5f}, {640, 150}, {0, 60}, "");
    dialog.yesButton =
        &MakeButton(world, object, "Yes Button", {0.5f, 0.5f}, {200, 64}, {-140, -96}, "Yes");
    dialog.noButton =
        &MakeButton(world, object, "No Button", {0.5f, 0.5f}, {200, 64}, {140, -96}, "No");
    object.SetActive(true);
    scene.confirm = &dialog;
    // The interface is given a callback and not the dialog itself. Should the dialog be gone, the
    // request is dropped and `done` is not called, so the action waiting for an answer does not
    // happen.
    scene.ui->confirmDialog =
        IfAlive(&dialog, [](ConfirmationDialog& d, const std::string& message,
                            UIManager::ConfirmCallback done) { d.Show(message, std::move(done)); });
}

void SceneBuilder::BuildSlidePanels() {
    // The slide viewer covers the whole menu and takes every press while it is up.
    introPanel = &Inset(world, *menuCanvas, "Intro Panel", 0.0f, 0.0f, 0.0f, 0.0f);
    introPanel->AddComponent<Image>().sprite = "panel";
    introPanel->AddComponent<CanvasGroup>();
    introPanel->SetActive(false);
    // After the ending's slides: the campaign is won; the map behind it holds every level.
    campaignDone = &Inset(world, *menuCanvas, "Campaign Done Panel", 0.0f, 0.0f, 0.0f, 0.0f);
    campaignDone->AddComponent<Image>().sprite = "panel";
    campaignDone->AddComponent<CanvasGroup>();
    Label(world, *campaignDone, "Title", {0.5f, 0.5f}, {900, 80}, {0, 150}, "Campaign complete!",
          52.0f);
    Label(world, *campaignDone, "Message", {0.5f, 0.5f}, {900, 160}, {0, 10},
          "Every level is won and the cats of Whiskerwood are safe.\n\nEach level stays open on "
          "the map: play any of them again whenever you like.",
          28.0f);
    // Wired in WireSlides to open the home screen, since the panel manager does not exist yet.
    menu.campaignDoneClose =
        &MakeButton(world, *campaignDone, "Close Button", {0.5f, 0.5f}, {240, 64}, {0, -140}, "OK");
    campaignDone->SetActive(false);
}

// The main menu.
void SceneBuilder::BuildPanelManager() {
    GameObject& menuObject = world.CreateObject("Panel Manager");
    // Kept inactive until the fields are set, including those BuildNotices fills in.
    menuObject.SetActive(false);
    PanelManager& panels = menuObject.AddComponent<PanelManager>();
    scene.panels = &panels;
    panels.mainMenuCanvas = menuCanvas;
    panels.gameCanvas = gameCanvas;
    panels.shopPanel = shopPanel;
    panels.upgradesPanel = upgradesPanel;
    panels.creditsPanel = creditsPanel;
    panels.settingsPanel = settingsPanel;
    panels.testPanel = testPanel;
    panels.introPanel = introPanel;
    panels.campaignDonePanel = campaignDone;
    panels.player = scene.player;
    panels.introStoryList = catalogues.introStoryList;
    panels.endingStoryList = catalogues.endingStoryList;
    panels.storyImage = &Node(world, *introPanel, "Slide Image", {0.5f, 0.5f}, {560, 420}, {0, 110})
                             .AddComponent<Image>();
    panels.storyText =
        &Label(world, *introPanel, "Slide Text", {0.5f, 0.5f}, {1000, 110}, {0, -180}, "", 28.0f);
    menu.nextSlide =
        &MakeButton(world, *introPanel, "Next Button", {1.0f, 0.0f}, {200, 64}, {-136, 64}, "Next");
    // Upright, the slide grows into the screen's height and the button under the thumb.
    const auto centred = [](Vector2 size, Vector2 position, float scale) {
        // The fields are both anchors, pivot, size, position and scale, in the order GrowUpright
        // uses too. Size is given before scaling: the picture stays 560 by 420 here and is shown
        // at 1120 by 840 by the factor of 2.
        return RectPlacement{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position, scale};
    };
    OrientationLayout::Add(panels.storyImage->gameObject(), centred({560, 420}, {0, 330}, 2.0f));
    OrientationLayout::Add(panels.storyText->gameObject(), centred({1000, 110}, {0, -200}, 1.2f));
    // The offset is chosen for the scaled size: 200 * 1.6 = 320 wide, so with the centre 196 from
    // the right edge 36 units remain free, the same as in landscape, where 136 - 100 = 36.
    OrientationLayout::Add(menu.nextSlide->gameObject(),
                           {{1.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.5f}, {200, 64}, {-196, 96}, 1.6f});
    panels.nextButton = menu.nextSlide;
    menu.skipSlides =
        &MakeButton(world, *introPanel, "Skip Button", {0.0f, 0.0f}, {200, 64}, {136, 64}, "Skip");
    panels.pauseScreen = gameCanvas;
    // Called before the object is activated, because it sets the notice's panel, text and parents
    // on the panel manager. It also relies on scene.panels, set above.
    BuildNotices();
    panels.returnToGameButton = &menu.returnToGame->gameObject();
    menuObject.SetActive(true);
}

// The gold notice fills a place of its own on each canvas, on top of the rest: in play, where
// the overlay shows its story picture, so the end screen's statistics and buttons stay in
// view; in the menu, under the panels' titles, clear of the shop's gifts.
void SceneBuilder::BuildNotices() {
    UIManager& ui = *scene.ui;
    PanelManager& panels = *scene.panels;
    // The picture's rectangle is relative to its panel, so the panel is copied first and the
    // picture inside that copy; the area then lies where the picture does. Without a story panel
    // or picture, the copy covers its whole parent instead.
    GameObject& gameNotice = CopyRect(world, *gameCanvas, "Notice Column", ui.storyPanel.get());
    GameObject& gameArea = CopyRect(world, gameNotice, "Notice Area",
                                    ui.storyImage ? &ui.storyImage->gameObject() : nullptr);
    // A little over the picture, whose corners would show past the notice's; grown about its
    // centre, whatever its pivot.
    const auto grow = [](Vector2& size, Vector2& position, Vector2 pivot) {
        // Growing alone would push the edges outward from the pivot only. With the pivot at the
        // top, (0.5, 1), the height grows by 8 and the position rises by (1 - 0.5) * 8 = 4, so the
        // area gains 4 units above and 4 below.
        size += Vector2{8.0f, 8.0f};
        position += (pivot - Vector2{0.5f, 0.5f}) * 8.0f;
    };
    auto* areaRect = gameArea.GetComponent<RectTransform>();
    grow(areaRect->sizeDelta, areaRect->anchoredPosition, areaRect->pivot);
    // The orientation layout holds placements of its own, one per orientation, and would put the
    // old size back when it applies them. Both are grown like the rectangle itself.
    if (auto* turn = gameArea.GetComponent<OrientationLayout>()) {
        for (RectPlacement* p : {&turn->landscape, &turn->portrait}) {
            grow(p->sizeDelta, p->anchoredPosition, p->pivot);
        }
    }
    GameObject& menuNotice =
        Inset(world, *menuCanvas, "Notice Column", kPanelLeft, kMargin, kPanelTop, kMargin);
    // Centred 214 below the panel's top and 300 high, the area runs from 64 to 364 units down,
    // just below the title strip that ends at 56.
    GameObject& menuArea =
        Node(world, menuNotice, "Notice Area", {0.5f, 1.0f}, {560, 300}, {0, -214});
    panels.pausePanelUIParent = &gameArea;
    panels.mainMenuUIParent = &menuArea;

    // Has no margins, so its size comes from the area that holds it and not from itself.
    GameObject& info = Inset(world, menuArea, "Info Panel", 0.0f, 0.0f, 0.0f, 0.0f);
    info.AddComponent<Image>().sprite = "panel";
    panels.infoText = &Label(world, info, "Info Text", {0.5f, 0.5f}, {0, 0}, {}, "", 30.0f);
    // Stretched to the panel with 16 units free at the left, right and top. At the foot 56 + 40 =
    // 96 units stay free, since the close button takes 24 to 80 there.
    auto* rect = panels.infoText->GetComponent<RectTransform>();
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->sizeDelta = {-32.0f, -112.0f};
    rect->anchoredPosition = {0.0f, 40.0f};
    menu.infoClose =
        &MakeButton(world, info, "Close Button", {0.5f, 0.0f}, {160, 56}, {0, 52}, "OK");
    info.SetActive(false);
    panels.infoPanel = &info;
}

// Reads the game manager, the panels and the director when it is called, so it is of use only
// after BuildLevelPlay and BuildPanelManager. The returned function holds Refs and nothing of the
// builder, and can be copied into as many listeners as needed.
std::function<void(int)> SceneBuilder::LevelStarter() const {
    const Ref<GameManager> gm(scene.gameManager);
    const Ref<PanelManager> pm(scene.panels);
    const Ref<SpawnManagerNew> director(scene.play.director);
    return [gm, pm, director](int level) {
        // A won level keeps its scenery until it is left; going straight on to the next one
        // must clear it, or its escape volume and props stand in the new level's field.
        if (SpawnManagerNew* d = director.get(); d && d->newLevel) {
            d->EndLevel();
        }
        // The level number goes to the game manager first; PlayGame takes none and only enters
        // play, so the level has to be started before it. Each target is checked for itself, and
        // one that is gone does not stop the others.
        if (GameManager* g = gm.get()) {
            g->StartLevel(level);
        }
        if (PanelManager* p = pm.get()) {
            p->PlayGame();
        }
    };
}

// The menu's entries, its title and the PLAY button.
void SceneBuilder::WireMenu() {
    PanelManager& panels = *scene.panels;
    // The first element names std::pair so that the type of the list can be deduced; the rest can
    // then be plain braces. The strings are the names OpenMenuPanel is called with, so a change to
    // one has to be made in the panel manager too.
    for (const auto& [button, target] : {std::pair{menu.shop, "Shop"},
                                         {menu.upgrades, "Upgrades"},
                                         {menu.settings, "Settings"},
                                         {menu.credits, "Credits"},
                                         {menu.test, "Test"},
                                         {menu.home, "Home"}}) {
        button->onClick.AddListener(
            panels, IfAlive(&panels, [panel = std::string(target)](PanelManager& p) {
                p.OpenMenuPanel(panel);
            }));
    }
    // A card behind the title, so it reads on the brightest picture.
    Image& card = Node(world, *homeScreen, "Title Card", {0.5f, 0.5f}, {560, 120}, {0, 130})
                      .AddComponent<Image>();
    card.sprite = "panel";
    card.color = {1.0f, 1.0f, 1.0f, 0.7f};
    // The card must not take presses meant for what lies around it.
    card.raycastTarget = false;
    Label(world, *homeScreen, "Title", {0.5f, 0.5f}, {640, 100}, {0, 130}, "DINOGUARD", 64.0f);
    menu.play =
        &MakeButton(world, *homeScreen, "Play Button", {0.5f, 0.5f}, {300, 90}, {0, 0}, "PLAY");
    OnClick(menu.play, panels,
            IfAlive(scene.gameManager,
                    [startAndPlay = LevelStarter(), hasLevel = LevelCheck()](GameManager& g) {
                        // A record with no level yet gives 0 and is raised to 1. A number past the
                        // catalogue falls back to level 1: with levels 1 to 20, a stored 21 starts
                        // level 1, and a stored 20 starts level 20.
                        const int next = std::max(1, g.gameData.maxMapLevel);
                        startAndPlay(hasLevel(next) ? next : 1);
                    }));
    // Tied to the panel's foot and not its centre, so GrowUpright leaves it where it is.
    // WireSlides gives it its action.
    menu.showIntro = &MakeButton(world, *settingsPanel, "Intro Button", {0.5f, 0.0f}, {240, 64},
                                 {-140, 72}, "Intro");
}

// The slides, the notices and the way back into a level.
void SceneBuilder::WireSlides() {
    PanelManager& panels = *scene.panels;
    OnClick(menu.showIntro, panels, IfAlive(&panels, [](PanelManager& p) { p.ShowIntro(); }));
    OnClick(menu.nextSlide, panels, IfAlive(&panels, [](PanelManager& p) { p.NextSlide(); }));
    OnClick(menu.campaignDoneClose, panels,
            IfAlive(&panels, [](PanelManager& p) { p.OpenMenuPanel("Home"); }));
    // Ends the show at once, as its last slide would.
    OnClick(menu.skipSlides, panels, IfAlive(&panels, [](PanelManager& p) { p.EndIntro(); }));
    // Only hides the notice; whatever was open beneath it stays open.
    OnClick(menu.infoClose, panels, IfAlive(&panels, [](PanelManager& p) {
                if (p.infoPanel) {
                    p.infoPanel->SetActive(false);
                }
            }));
    // Enters play without StartLevel, unlike the map and PLAY buttons, so the player goes back
    // into the level at hand and no new one is begun.
    OnClick(menu.returnToGame, panels, IfAlive(&panels, [](PanelManager& p) { p.PlayGame(); }));
}

// The map: each button starts its level and enters play.
void SceneBuilder::WireMap() {
    UIManager& ui = *scene.ui;
    const std::function<void(int)> startAndPlay = LevelStarter();
    for (size_t i = 0; i < ui.mapLevelButtons.size(); ++i) {
        // Index 0 is level 1. The number is captured by value, as the loop variable is gone when
        // the button is pressed.
        const int level = static_cast<int>(i) + 1;
        OnClick(ui.mapLevelButtons[i].get(), *scene.panels,
                [startAndPlay, level] { startAndPlay(level); });
    }
    // The wheel zooms the map and a drag pans it, across as well once it is zoomed in.
    MapZoom& zoom = mapPanel->AddComponent<MapZoom>();
    zoom.content = ui.mapScrollContent;
    zoom.scroll = ui.mapScrollRect;
    if (ScrollRect* scroll = ui.mapScrollRect.get()) {
        scroll->horizontal = true;
        // Leaves the wheel to MapZoom; otherwise one turn would scroll and zoom at once.
        scroll->wheelScrolls = false;
        zoom.area = scroll->viewport;
    }
    // What can lie over the map while it is still there beneath. The dialog is dereferenced here,
    // so BuildConfirmDialog must have run, as must BuildSlidePanels for the intro panel.
    for (GameObject* over : {shopPanel, upgradesPanel, settingsPanel, creditsPanel, testPanel,
                             introPanel, &scene.confirm->gameObject()}) {
        zoom.coveredBy.emplace_back(over);
    }
}

// The overlay's buttons that lead out of the level or into the next one, and the fire control.
void SceneBuilder::WireOverlay() {
    UIManager& ui = *scene.ui;
    PanelManager& panels = *scene.panels;
    OnClick(ui.quitButton.get(), panels,
            IfAlive(&panels, [](PanelManager& p) { p.QuitFromGameToMainMenu(); }));
    OnClick(ui.shopButton.get(), panels, IfAlive(&panels, [](PanelManager& p) { p.GoToShop(); }));
    OnClick(
        ui.nextLevelButton.get(), panels,
        IfAlive(scene.gameManager, [startAndPlay = LevelStarter(), pm = Ref<PanelManager>(&panels),
                                    hasLevel = LevelCheck()](GameManager& g) {
            // Counts from the level being played, not from the furthest one reached, so replaying
            // level 2 leads to level 3. With levels 1 to 3, winning the third asks for level 4,
            // finds none and leaves for the menu.
            const int next = g.currentLevelId + 1;
            if (hasLevel(next)) {
                startAndPlay(next);
            } else if (PanelManager* p = pm.get()) {
                // Past the last level lies the campaign's ending, in the menu.
                p->QuitFromGameToMainMenu();
            }
        }));
    // This is the game manager's PlayGame, not the panel manager's of the same name: the player is
    // already in play, so no panel has to change.
    OnClick(ui.replayButton.get(), panels,
            IfAlive(scene.gameManager, [](GameManager& g) { g.PlayGame(); }));
    OnClick(ui.adButton.get(), panels,
            IfAlive(scene.gameManager, [](GameManager& g) { g.WatchRewardedAd("Gold"); }));
    // The fire control is held: its press starts the gun, its release stops it.
    if (Button* fire = ui.fireGunButton.get()) {
        // Passes the wanted state and does not flip the present one, so a repeated press or
        // release cannot leave the gun in the opposite state.
        fire->onPointerDown.AddListener(
            panels, IfAlive(scene.rig.gun, [](MachineGun& g) { g.ToggleIsShooting(true); }));
        fire->onPointerUp.AddListener(
            panels, IfAlive(scene.rig.gun, [](MachineGun& g) { g.ToggleIsShooting(false); }));
    }
}

// Shop items and upgrade tracks.
void SceneBuilder::WireShop() {
    UIManager& ui = *scene.ui;
    for (const ShopItem& item : catalogues.shopList.items) {
        GameObject* content = ui.shopScrollContent ? &ui.shopScrollContent->gameObject() : nullptr;
        GameObject* child =
            content ? content->FindChild("Item " + std::to_string(item.itemId)) : nullptr;
        Button* b = child ? child->GetComponent<Button>() : nullptr;
        // Added even when null, so that entry i of shopItems stays matched to item i of the
        // catalogue. OnClick skips the null ones.
        menu.shopItems.push_back(b);
        const Ref<GameEconomy> economy(scene.economy);
        const Ref<InAppStore> iap(scene.store);
        const int id = item.itemId;
        // Everything the listener needs is copied into it: whether the item is a pack, its product
        // id and its item id. Packs go to the store to be paid for there; all other items are
        // bought through the economy.
        OnClick(b, *scene.economy,
                [economy, iap, id, pack = item.IsGoldPack(), product = item.ProductId()] {
                    if (pack) {
                        if (InAppStore* s = iap.get()) {
                            s->BuyProduct(product);
                        }
                    } else if (GameEconomy* e = economy.get()) {
                        e->BuyItem(id);
                    }
                });
    }
    // The position in this list is the upgrade type less one: ammoDamageButton is type 1,
    // rocketDamageButton type 5 and rocketSpeedButton type 8. Reordering the list would make
    // buttons buy the wrong upgrade.
    const Ref<Text>* const labels[] = {&ui.ammoDamageButton,     &ui.rpmButton,
                                       &ui.accuracyButton,       &ui.bulletSpeedButton,
                                       &ui.rocketDamageButton,   &ui.rocketAreaButton,
                                       &ui.rocketCapacityButton, &ui.rocketSpeedButton};
    for (int type = 1; type <= 8; ++type) {
        Text* label = labels[type - 1]->get();
        // The interface keeps the text of each upgrade, and the button to press is the text's
        // parent. A missing text, parent or button ends as null in upgrades8, which still gets one
        // entry per type.
        GameObject* parent = label ? label->gameObject().parent() : nullptr;
        Button* b = parent ? parent->GetComponent<Button>() : nullptr;
        menu.upgrades8.push_back(b);
        OnClick(b, *scene.economy,
                IfAlive(scene.economy, [type](GameEconomy& e) { e.BuyUpgrade(type); }));
    }
}

void SceneBuilder::BuildTestPanel() {
    PanelManager& panels = *scene.panels;
    // The name doubles as the caption. The buttons are made whether or not the developer tools are
    // on; only the menu entry that leads to them is hidden.
    const auto testButton = [&](const char* name, Vector2 at) {
        return &MakeButton(world, *testPanel, name, {0.5f, 0.5f}, {260, 64}, at, name);
    };
    menu.maxAmmo = testButton("MaxAmmo", {-150, 120});
    menu.maxUpgrade = testButton("MaxUpgrade", {150, 120});
    menu.playTestLevel = testButton("PlayTestLevel", {-150, 40});
    menu.reset = testButton("Reset", {150, 40});
    menu.syncCloud = testButton("Sync", {-150, -40});
    menu.loadCloud = testButton("Load", {150, -40});
    menu.save = testButton("Save", {0, -120});
    OnClick(menu.maxAmmo, panels, IfAlive(scene.economy, [](GameEconomy& e) { e.MaxAmmo(); }));
    OnClick(menu.maxUpgrade, panels,
            IfAlive(scene.economy, [](GameEconomy& e) { e.MaxUpgrade(); }));
    OnClick(menu.playTestLevel, panels,
            [gm = Ref<GameManager>(scene.gameManager), pm = Ref<PanelManager>(&panels)] {
                if (GameManager* g = gm.get()) {
                    // The same order as in LevelStarter: first the level is set up, then play is
                    // entered.
                    g->PlayTestLevel();
                }
                if (PanelManager* p = pm.get()) {
                    p->PlayGame();
                }
            });
    // Everything the player has is lost on a reset: it asks first.
    OnClick(menu.reset, panels,
            IfAlive(scene.ui, [save = Ref<SaveManager>(scene.saveManager)](UIManager& u) {
                // The answer comes later, so the inner callback carries its own Ref and checks
                // again that the save manager exists. Answering no does nothing.
                u.ShowConfirm("Reset all progress?\nGold, upgrades and levels start over.",
                              [save](bool yes) {
                                  if (SaveManager* s = save.get(); s && yes) {
                                      s->ResetGameData();
                                  }
                              });
            }));
    OnClick(menu.syncCloud, panels,
            IfAlive(scene.saveManager, [](SaveManager& s) { s.SyncGameData(); }));
    OnClick(menu.loadCloud, panels,
            IfAlive(scene.firebase, [](FirebaseManager& f) { f.LoadFromCloud(); }));
    OnClick(menu.save, panels, IfAlive(scene.saveManager, [](SaveManager& s) { s.SaveGame(); }));
}

// Credits and its links.
void SceneBuilder::BuildCredits() {
    scene.credits = &creditsPanel->AddComponent<Credits>();
    scene.credits->browser = scene.browser;
    Label(world, *creditsPanel, "Credits Text", {0.5f, 0.5f}, {760, 240}, {0, 60},
          "Dinoguard\n\nHold the gate of Whiskerwood and keep its cats safe.\n\n"
          "Models, pictures, music and sounds are made by the game itself.",
          26.0f);
    menu.steamLink = &MakeButton(world, *creditsPanel, "Steam Button", {0.5f, 0.0f}, {240, 64},
                                 {-140, 90}, "Steam");
    menu.gameLink = &MakeButton(world, *creditsPanel, "Website Button", {0.5f, 0.0f}, {240, 64},
                                {140, 90}, "Website");
    OnClick(menu.steamLink, *scene.credits,
            IfAlive(scene.credits,
                    [url = options.steamUrl](Credits& c) { c.OnSteamButtonClicked(url); }));
    OnClick(menu.gameLink, *scene.credits,
            IfAlive(scene.credits, [url = options.gameUrl](Credits& c) { c.OpenGameLink(url); }));
}

// The settings panel's controls, each right of its caption, one row apiece.
void SceneBuilder::BuildSettings() {
    const auto caption = [&](const char* name, const char* text, float y) {
        // Right-aligned and 300 wide about -250, the caption ends at -100. Sliders 420 wide about
        // 130 begin at -80, which leaves a gap of 20.
        Label(world, *settingsPanel, std::string(name) + " Caption", {0.5f, 0.5f}, {300, 44},
              {-250, y}, text, 26.0f)
            .alignment = TextAnchor::MiddleRight;
    };
    const auto setting = [&](const char* name, const char* text, float y, float maxValue) {
        caption(name, text, y);
        return &MakeSlider(world, *settingsPanel, name, {130, y}, maxValue);
    };
    // Rows are 66 apart, from 190 down to -140. The last argument is the top of the range, which
    // is 2 for the gyroscope and 1 for the others.
    menu.musicVolume = setting("Music Volume", "Music volume", 190, 1.0f);
    menu.sfxVolume = setting("Sfx Volume", "Effects volume", 124, 1.0f);
    menu.gunVolume = setting("Gun Volume", "Gun volume", 58, 1.0f);
    menu.swipeSensitivity = setting("Swipe Sensitivity", "Swipe sensitivity", -8, 1.0f);
    menu.gyroSensitivity = setting("Gyro Sensitivity", "Gyroscope sensitivity", -74, 2.0f);
    caption("Gyro Toggle", "Gyroscope aiming", -140);
    // 48 wide about -56, so its left edge is at -80, level with the sliders above.
    menu.gyroToggle =
        &Node(world, *settingsPanel, "Gyro Toggle", {0.5f, 0.5f}, {48, 48}, {-56, -140})
             .AddComponent<Toggle>();
}

// The sound behind the settings; the controls card and page follow it.
void SceneBuilder::BuildAudio() {
    GameObject& object = world.CreateObject("Audio Manager");
    // Inactive until the clips, sources and controls are assigned. The three sources are children
    // of this object and so wake together with it.
    object.SetActive(false);
    AudioManager& audio = object.AddComponent<AudioManager>();
    audio.smallDeathSound = {Tone("Small Death 1", 320, 0.4f), Tone("Small Death 2", 280, 0.4f)};
    audio.bigDeathSound = {Tone("Big Death 1", 110, 0.8f), Tone("Big Death 2", 95, 0.8f)};
    audio.powerupSound = {Tone("Powerup 1", 660, 0.5f), Tone("Powerup 2", 740, 0.5f)};
    audio.gameMusic = {Tone("Music A", 220, 2.0f), Tone("Music B", 196, 2.0f)};
    audio.gunShotClip = Tone("Gun Shot", 900, 0.08f);
    audio.rocketLaunchClip = Tone("Rocket Launch", 180, 0.5f);
    audio.rocketExplosionClip = Tone("Rocket Explosion", 60, 0.9f);
    audio.menuClickSound = Tone("Menu Click", 1200, 0.05f);
    audio.levelWinSound = Tone("Level Win", 880, 1.0f);
    audio.levelLoseSound = Tone("Level Lose", 150, 1.0f);
    audio.goldEarnSound = Tone("Gold Earn", 1000, 0.3f);
    audio.ammoEarnSound = Tone("Ammo Earn", 800, 0.3f);
    audio.rocketEarnSound = Tone("Rocket Earn", 600, 0.3f);
    audio.fugitiveSound = Tone("Fugitive", 200, 0.5f);
    audio.outOfAmmoSound = Tone("Out Of Ammo", 250, 0.4f);
    audio.musicSource = &world.CreateObject("Music", &object).AddComponent<AudioSource>();
    audio.gunSource = &world.CreateObject("Gun Audio", &object).AddComponent<AudioSource>();
    audio.sfxSource = &world.CreateObject("Sfx Audio", &object).AddComponent<AudioSource>();
    // The controls come from BuildSettings, which must have run; otherwise these would be null and
    // the gyroscope listener below would dereference a null toggle.
    audio.musicVolumeSlider = menu.musicVolume;
    audio.sfxVolumeSlider = menu.sfxVolume;
    audio.gunVolumeSlider = menu.gunVolume;
    audio.swipingSensitivitySlider = menu.swipeSensitivity;
    audio.gyroscopeSensitivitySlider = menu.gyroSensitivity;
    audio.gyroToggle = menu.gyroToggle;
    object.SetActive(true);
    scene.audio = &audio;
    // The new value sent by the toggle is taken but not used: ToggleGyro is called without it.
    menu.gyroToggle->onValueChanged.AddListener(
        audio, IfAlive(&audio, [](AudioManager& a, bool) { a.ToggleGyro(); }));
    settingsPanel->AddComponent<SliderScript>();
    scene.controlsCard = &BuildControlsCard(world);
    scene.controlsPage = &BuildControlsPage(world, *settingsPanel, scene.controlsCard);
    // Last, so that everything added to these panels, the controls page included, is there to be
    // grown.
    for (GameObject* panel : {settingsPanel, creditsPanel, testPanel}) {
        GrowUpright(*panel, 1.3f);
    }
}

void SceneBuilder::BuildReminders() {
    GameObject& object = world.CreateObject("Notifications");
    object.SetActive(false);
    scene.notifications = &object.AddComponent<NotificationManager>();
    // Picked in PickServices, either from the options or the desktop ones. The permission manager
    // sits on the same object, so both wake together when it is activated.
    scene.notifications->notifications = notifications;
    auto& permission = object.AddComponent<NotificationPermissionManager>();
    permission.java = options.java ? options.java : std::make_shared<FakeJavaBridge>();
    object.SetActive(true);
}

}  // namespace

GameScene BuildGameScene(World& world, const Catalogues& catalogueData,
                         const SceneOptions& options) {
    GameScene scene;
    // A copy of its own, so the caller's catalogues may go away afterwards. It has to be made
    // before the builder, whose constructor dereferences it.
    scene.catalogues = std::make_shared<const Catalogues>(catalogueData);
    GameEventManager::Of(world);
    // The builder refers to the local scene and ends with this function. The listeners it leaves
    // behind hold component Refs and the address of the shared catalogues, not that of `scene`, so
    // returning the scene by value does not break them.
    SceneBuilder rooms(world, scene, options);
    rooms.PickServices();
    rooms.BuildRecordOwners();
    rooms.BuildMenuFrame();
    rooms.BuildMenuEntries();
    rooms.BuildShopManager();
    rooms.BuildMessagePopup();
    rooms.BuildGifts();
    rooms.BuildTemplates();
    // The interface comes after the entries and gifts it refers to, and before level play, which
    // takes its fire, rocket and zoom buttons.
    rooms.BuildInterface();
    rooms.BuildLevelPlay();
    rooms.BuildConfirmDialog();
    rooms.BuildSlidePanels();
    rooms.BuildPanelManager();
    // The wiring starts once the game manager, director, dialog and panel manager all exist,
    // because the listeners take their Refs as they are made and not at the first press.
    rooms.WireMenu();
    rooms.WireSlides();
    rooms.WireMap();
    rooms.WireOverlay();
    rooms.WireShop();
    rooms.BuildTestPanel();
    rooms.BuildCredits();
    // Before the audio, which takes over the sliders and the toggle made here.
    rooms.BuildSettings();
    rooms.BuildAudio();
    rooms.BuildReminders();
    return scene;
}

}  // namespace dg
