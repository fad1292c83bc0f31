/*
 * Drives the overlay screens, the HUD, the main menu, the map buttons and the shop and upgrade
 * panels from the game's events. Awake builds the button tables and subscribes to the hub; the
 * handlers then read the GameManager's current figures and write them into the widgets the scene
 * has. Screens open and close through ToggleScreen, which sets time and cursor, fades the overlay
 * and applies one row of a screen table. Two flags carry state between screens: isFirstOpening,
 * set at a level's start, steers ResumeGame, and isOutOfAmmo, set by ToggleContinue, steers the
 * shop. Updates that need figures are skipped while there is no GameManager.
 */
#include "ui/UIManager.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <utility>

#include "core/GameData.h"
#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "core/GamePause.h"
#include "level/LevelStoryData.h"
#include "level/ShopItem.h"
#include "persistence/PreferenceKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace dg {
namespace {

// Absent widgets are skipped: the scene decides which ones exist.
void SetText(const Ref<Text>& label, std::string text) {
    if (Text* t = label.get()) {
        t->text = std::move(text);
    }
}

// Switches the widget's whole game object, unlike SetInteractable, which leaves the button in view
// and changes only whether it can be used.
template <class T>
void SetShown(const Ref<T>& widget, bool shown) {
    if (T* w = widget.get()) {
        w->gameObject().SetActive(shown);
    }
}

void SetInteractable(const Ref<Button>& button, bool on) {
    if (Button* b = button.get()) {
        b->interactable = on;
    }
}

std::string Number(int value) {
    return std::to_string(value);
}

}  // namespace

Text* UIManager::powerupLabel() const {
    return powerupText_.get();
}

void UIManager::SetPowerupLabel(Text* label) {
    powerupText_ = label;
}

// Null while no GameManager is registered, so the result has to be tested before use.
GameManager* UIManager::game() const {
    return world().Instance<GameManager>();
}

void UIManager::Awake() {
    // A second UIManager is tolerated; it just is not the one others reach.
    if (!world().Instance<UIManager>()) {
        world().SetInstance(this);
        // GamePause is given the paused flag of the registered instance only; a second UIManager
        // does not hand over its own.
        GamePause::Of(world()).Follow(*this, paused);
    }

    // Keyed by the tracks' names in the progress record.
    upgradeButtons.clear();
    // The values are labels, not buttons: UpgradeButtonOf climbs from a label to the Button on its
    // parent.
    upgradeButtons.emplace("Ammo Damage", ammoDamageButton);
    upgradeButtons.emplace("RPM", rpmButton);
    upgradeButtons.emplace("Accuracy", accuracyButton);
    upgradeButtons.emplace("Bullet Speed", bulletSpeedButton);
    upgradeButtons.emplace("Rocket Damage", rocketDamageButton);
    upgradeButtons.emplace("Rocket Area", rocketAreaButton);
    upgradeButtons.emplace("Rocket Capacity", rocketCapacityButton);
    upgradeButtons.emplace("Rocket Speed", rocketSpeedButton);

    // Map button i belongs to level i + 1, in the order the map lays them out.
    buttonsList.clear();
    if (const GameObject* map = mapImage.get()) {
        // A child without a Button takes up no index: for a button, a picture and a button, the
        // second button gets index 1 and so level 2.
        for (const GameObject* child : map->children()) {
            if (Button* button = child->GetComponent<Button>()) {
                buttonsList.emplace_back(button);
            }
        }
    }
    mapLevelButtons = buttonsList;
    // Needs mapLevelButtons to be filled already. If no GameManager is registered yet it changes
    // nothing, and the map events below set the buttons later.
    MapLevelCheck();

    // The order matters: for one event these handlers run in it.
    auto& hub = GameEventManager::Of(world());
    hub.MainMenuUIChanged.Subscribe(*this, [this] { UpdateMainMenuUI(); });
    hub.OnGameReset.Subscribe(*this, [this] { UpdateMainMenuUI(); });
    // On a level start the story screen comes up first, then the ammo, rocket, gold, score and
    // debug figures are redrawn.
    hub.OnLevelStart.Subscribe(*this, [this](int levelId) { StartLevel(levelId); });
    // A purchase or a reset can change what the player can afford, and the panel has to be right
    // when it opens, so all three events lead to the same check.
    hub.OnUpgradeBuy.Subscribe(*this, [this] { CheckUpgradeMoneyActivePassive(); });
    hub.OnUpgradeScreenActivate.Subscribe(*this, [this] { CheckUpgradeMoneyActivePassive(); });
    hub.OnGameReset.Subscribe(*this, [this] { CheckUpgradeMoneyActivePassive(); });
    hub.OnShopScreenActivate.Subscribe(*this, [this] { CheckMoneyForShopButton(); });
    hub.OnShopBuy.Subscribe(*this, [this] { CheckMoneyForShopButton(); });
    hub.OnGameReset.Subscribe(*this, [this] { CheckMoneyForShopButton(); });
    // The amounts carried by these events are ignored. The handlers read the totals from the
    // GameManager, which lets the same methods serve the level start, where no change is reported.
    hub.OnAmmoChanged.Subscribe(*this, [this](int, float, EntityChangeType) { UpdateAmmoUI(); });
    hub.OnLevelStart.Subscribe(*this, [this](int) { UpdateAmmoUI(); });
    hub.OnRocketChanged.Subscribe(*this, [this](int, EntityChangeType) { UpdateRocketUI(); });
    hub.OnLevelStart.Subscribe(*this, [this](int) { UpdateRocketUI(); });
    hub.OnGoldChanged.Subscribe(*this, [this](int, float, EntityChangeType) { UpdateGoldUI(); });
    hub.OnLevelStart.Subscribe(*this, [this](int) { UpdateGoldUI(); });
    hub.OnScoreUpdated.Subscribe(*this, [this](int) { UpdateScoreUI(); });
    hub.OnLevelStart.Subscribe(*this, [this](int) { UpdateScoreUI(); });
    hub.OnLevelStart.Subscribe(*this, [this](int) { UpdateDebugUI(); });
    hub.OnFugitiveUpdated.Subscribe(*this, [this](int) { UpdateDebugUI(); });
    hub.OnWaveUpdate.Subscribe(*this, [this](int, int) { UpdateDebugUI(); });
    hub.OnLevelMapUpdate.Subscribe(*this, [this] { MapLevelCheck(); });
    // StartLevel switches every map button off; this brings back the ones the player has reached.
    hub.OnLevelEnd.Subscribe(*this, [this] { MapLevelCheck(); });
    hub.OnGameReset.Subscribe(*this, [this] { MapLevelCheck(); });
    hub.TempScreenTextMessage.Subscribe(*this, [this](const std::string& message, float seconds) {
        StartTextCoroutine(message, seconds);
    });
    hub.OnGameReset.Subscribe(*this, [this] { ResetUpgradeButtons(); });
    hub.OnWaveUpdate.Subscribe(*this, [this](int wave, int total) { UpdateWaveText(wave, total); });
    hub.CheckContinueButton.Subscribe(*this, [this] { ToggleContinue(); });
    hub.OnLevelFail.Subscribe(*this, [this] { ReplayLevel(); });
    hub.OnLevelComplete.Subscribe(*this, [this] { EndLevel(); });
    // The button stays off after a watched ad until EndLevelScreen turns it on for the next
    // result.
    hub.OnRewardedAdWatchCompleted.Subscribe(*this, [this] { DeactivateAdButton(); });
    hub.OnTurretActivated.Subscribe(*this, [this] { DeactivateTurretAdButton(); });
    hub.OnShopBadgeActivated.Subscribe(*this, [this] { ActivateShopBadge(); });
    hub.OnShopBadgeDeactivated.Subscribe(*this, [this] { DeactivateShopBadge(); });
    hub.OnLevelEnd.Subscribe(*this, [this] { CheckUpgradeBadge(); });
    hub.OnUpgradeScreenActivate.Subscribe(*this, [this] { DeactivateUpgradeBadge(); });
    // Only the one UIManager others reach answers the game's requests for a screen.
    hub.OnScreenToggleRequested.Subscribe(
        *this, [this](const std::string& type, bool pause, bool cursor, bool win, int story) {
            if (world().Instance<UIManager>() == this) {
                ToggleScreen(type, pause, cursor, win, story);
            }
        });
}

void UIManager::Start() {
    // Gives the upgrade labels their first level and cost; OnGameReset repeats it later.
    ResetUpgradeButtons();
    // Announcing "an ad was just watched" makes the advertising component load its first ads
    // and turns the ad buttons off until one is ready.
    auto& hub = GameEventManager::Of(world());
    hub.OnRewardedAdWatchCompleted.Raise();
    hub.OnInterstitialAdWatchCompleted.Raise();
}

// ---------------------------------------------------------------------------------------
// The overlay

void UIManager::ToggleScreen(const std::string& screenType, bool pauseState, bool cursorState,
                             bool winState, int storyId) {
    // pauseState chooses between the two halves of this method: true opens the screen named by
    // screenType, false closes whatever is up and ignores screenType, winState and storyId. Time
    // and cursor are set in both cases, before the overlay is looked at, so they also change in a
    // scene without one.
    paused = pauseState;
    world().time.timeScale = pauseState ? 0.0f : 1.0f;
    world().screen.cursorLocked = !cursorState;
    world().screen.cursorVisible = cursorState;

    CanvasGroup* overlay = pauseScreen.get();
    // A closing fade ends by hiding the buttons and the overlay. Left running, it could switch off
    // the screen that is being opened now.
    overlayFade_.Cancel();
    if (!paused) {
        if (overlay) {
            // The completion runs after this call has returned, when this component may be gone,
            // hence the Ref.
            const Ref<UIManager> self(this);
            overlayFade_ = FadeCanvasGroup(*overlay, 0.0f, OverlayCloseSeconds, [self] {
                UIManager* me = self.get();
                if (!me) {
                    return;
                }
                // Hidden only once the fade is done, so the buttons do not vanish from an overlay
                // still in view. They must be cleared because a row leaves the buttons it does not
                // name alone, and the next screen would inherit them. quitButton and
                // turretAdButton are not cleared here; the rows set them.
                SetShown(me->nextLevelButton, false);
                SetShown(me->replayButton, false);
                SetShown(me->shopButton, false);
                SetShown(me->adButton, false);
                SetShown(me->continueButton, false);
                SetShown(me->tutorialScreenButton, false);
                SetShown(me->pauseScreen, false);
            });
        }
        return;
    }

    if (overlay) {
        // The last close ended by deactivating this object, so it is activated before the fade
        // begins.
        overlay->gameObject().SetActive(true);
        overlayFade_ = FadeCanvasGroup(*overlay, 1.0f, OverlayOpenSeconds);
    }
    // The row may replace the story id, so the picture and text are chosen after it has been
    // applied.
    ShowStory(ApplyScreenRow(screenType, winState, storyId));
}

// One row of the overlay's screen table, applied on opening only: a button the row does not
// name keeps its visibility.
struct UIManager::ScreenRow {
    using ButtonField = Ref<Button> UIManager::*;
    std::string_view type;
    int win;                           // -1 either outcome; "EndLevel" has a row for each
    const char* header;                // null: unchanged, or left to the caller
    std::array<ButtonField, 3> shown;  // unused places are null
    std::array<ButtonField, 3> hidden;
    const char* shopLabel;  // the label inside shopButton, when the row rewrites it
    // The story id: a uniform draw from storyFrom up to storyTo excluded; the caller's when
    // storyFrom is 0.
    int storyFrom;
    int storyTo;
    // What else the row does; it answers the story id.
    int (UIManager::*also)(bool winState, int storyId);
};

// Finds the row by type and outcome and returns the id of the story to show. For "EndLevel" with
// winState false, the first EndLevel row asks for 1 and is passed over, and the second, which asks
// for 0, is applied. A type needs either one row with -1 or one row per outcome, since the first
// match ends the search.
int UIManager::ApplyScreenRow(const std::string& screenType, bool winState, int storyId) {
    using U = UIManager;
    // The rows hold pointers to members rather than widgets, so the table can be a compile-time
    // constant; ApplyRow resolves them on this object.
    static constexpr ScreenRow kRows[] = {
        {"pauseScreen",
         -1,
         "PAUSED",
         {&U::shopButton, &U::quitButton, &U::continueButton},
         {},
         "Main Menu",
         70,
         78,
         nullptr},
        {"OutOfAmmo",
         -1,
         "You are out of ammo!",
         {&U::shopButton, &U::quitButton, &U::continueButton},
         {},
         "Get Ammo",
         60,
         63,
         nullptr},
        {"EndLevel",
         1,
         nullptr,
         {&U::adButton, &U::nextLevelButton},
         {&U::quitButton},
         nullptr,
         0,
         0,
         &U::EndLevelScreen},
        {"EndLevel",
         0,
         nullptr,
         {&U::adButton, &U::quitButton, &U::replayButton},
         {&U::nextLevelButton},
         nullptr,
         0,
         0,
         &U::EndLevelScreen},
        {"Tutorial", -1, nullptr, {&U::tutorialScreenButton}, {}, nullptr, 0, 0, nullptr},
        {"StartLevelStory",
         -1,
         nullptr,
         {&U::continueButton, &U::quitButton},
         {&U::replayButton, &U::adButton, &U::turretAdButton},
         nullptr,
         0,
         0,
         &U::MarkFirstOpening},
        {"VanguardPawAd",
         -1,
         nullptr,
         {&U::turretAdButton, &U::continueButton},
         {&U::shopButton, &U::quitButton},
         nullptr,
         50,
         52,
         &U::ClearFirstOpening},
    };
    for (const ScreenRow& row : kRows) {
        if (row.type == screenType && (row.win < 0 || row.win == (winState ? 1 : 0))) {
            return ApplyRow(row, winState, storyId);
        }
    }
    // An unknown type changes no button or header and falls back to story 1.
    return 1;
}

int UIManager::ApplyRow(const ScreenRow& row, bool winState, int storyId) {
    if (row.header) {
        SetText(headerText, row.header);
    }
    // Places left out of a row's braces are null member pointers and are skipped.
    for (const ScreenRow::ButtonField field : row.shown) {
        if (field) {
            SetShown(this->*field, true);
        }
    }
    for (const ScreenRow::ButtonField field : row.hidden) {
        if (field) {
            SetShown(this->*field, false);
        }
    }
    // shopButton serves several screens under different labels, "Main Menu" when paused and "Get
    // Ammo" when ammo has run out. A row without a label keeps the last one written.
    if (row.shopLabel) {
        if (const Button* b = shopButton.get()) {
            if (Text* label = b->gameObject().GetComponentInChildren<Text>(true)) {
                label->text = row.shopLabel;
            }
        }
    }
    // The pause row has 70 and 78, so it draws one of 70 to 77 and drops the id passed in.
    // StartLevelStory has 0, so the level number given by StartLevel goes through as the story id.
    // The row's extra step then has the last word on the id.
    const int story = row.storyFrom ? world().random.Range(row.storyFrom, row.storyTo) : storyId;
    return row.also ? (this->*row.also)(winState, story) : story;
}

// Chooses the story itself, so the id passed in is ignored. It also prepares the ad button, which
// may still be off from an earlier watched ad, with the reward that fits the outcome.
int UIManager::EndLevelScreen(bool winState, int /*storyId*/) {
    DeactivateTurretAdButton();
    ActivateAdButton();
    OfferRewardedAd(winState ? "Win" : "Lose");
    Random& random = world().random;
    if (!winState) {
        // The upper bound is excluded, so a loss shows story 80 or 81.
        return random.Range(80, 82);
    }
    const GameManager* gm = game();
    // Flawless means that no fugitive was counted in the level; without a GameManager the win
    // counts as flawless too. The + 1 below is what lets FlawlessWinStoryId itself be drawn, since
    // the bound is excluded.
    const bool flawless = !gm || gm->levelFugitives == 0;
    return random.Range(90, flawless ? FlawlessWinStoryId + 1 : FlawlessWinStoryId);
}

// Runs as the level's story screen opens, and makes the next ResumeGame consider the turret offer.
int UIManager::MarkFirstOpening(bool /*winState*/, int storyId) {
    isFirstOpening = true;
    return storyId;
}

// Cleared as soon as the offer is on screen, so the ResumeGame that leaves the offer closes the
// overlay instead of showing it again.
int UIManager::ClearFirstOpening(bool /*winState*/, int storyId) {
    isFirstOpening = false;
    return storyId;
}

void UIManager::OfferRewardedAd(const std::string& rewardType) {
    Button* button = adButton.get();
    if (!button) {
        return;
    }
    // One offer per end screen: the win and the loss screens pay different rewards.
    button->onClick.RemoveAllListeners();
    // The GameManager is looked up at the press rather than now, and a press without one does
    // nothing. The reward type is copied because the listener outlives this call.
    button->onClick.AddListener(*this, [this, rewardType] {
        if (GameManager* gm = game()) {
            gm->WatchRewardedAd(rewardType);
        }
    });
}

void UIManager::ShowStory(int storyId) {
    // With no story list or an unknown id, currentStoryData becomes null even though the widgets
    // go on showing the earlier story.
    currentStoryData = levelStoryList ? levelStoryList->FindStory(storyId) : nullptr;
    if (!currentStoryData) {
        return;  // the picture and text shown before stay
    }
    if (Image* image = storyImage.get()) {
        image->sprite = currentStoryData->storyImage;
    }
    SetText(storyText, currentStoryData->storyText);
}

void UIManager::PauseGame() {
    // The story id passed here has no effect, because the pauseScreen row draws its own.
    ToggleScreen("pauseScreen", true, true, false, 1);
    if (const GameManager* gm = game()) {
        const GameData& data = gm->gameData;
        world().log.Info("Ammo Damage: " + Number(data.ammoDamage) + " RPM: " + Number(data.rpm) +
                         " Accuracy: " + Number(data.accuracy) + " Bullet Speed: " +
                         Number(data.bulletSpeed) + " Base Income: " + Number(data.baseIncome));
    }
}

// Takes the first case that applies: the tutorial on a first play, then the turret offer once per
// level start, then closing the overlay. A new player who has reached TurretOfferFromMapLevel can
// therefore press three times: the first press shows the tutorial, the second the offer, the third
// starts play.
void UIManager::ResumeGame() {
    PlayerPrefs& prefs = world().prefs;
    if (prefs.GetInt(PreferenceKeys::FirstPlay, PreferenceKeys::FirstPlayDefault) == 0) {
        Tutorial();
        // Written and saved at once, so the tutorial does not return if the game ends before
        // another save.
        prefs.SetInt(PreferenceKeys::FirstPlay, 1);
        prefs.Save();
        return;
    }
    const GameManager* gm = game();
    // MarkFirstOpening sets the flag when a level's story opens and ClearFirstOpening drops it
    // when the offer opens, which limits the offer to one per level start.
    if (isFirstOpening && gm && gm->gameData.maxMapLevel >= TurretOfferFromMapLevel) {
        ToggleScreen("VanguardPawAd", true, true, false, 1);
        return;
    }
    ToggleScreen("pauseScreen", false, false, false, 1);
}

void UIManager::Tutorial() {
    ToggleScreen("Tutorial", true, true, false, 1);
}

void UIManager::CompleteLevel() {
    ToggleScreen("EndLevel", false, true, false, 1);
}

void UIManager::StartLevel(int _levelId) {
    // The level number doubles as the story id.
    ToggleScreen("StartLevelStory", true, true, false, _levelId);
    // The StartLevelStory row has no header of its own, so without these two lines the last
    // screen's header and statistics would still be there.
    SetText(headerText, "GET READY!");
    SetText(levelStatsText, "");
    // Hidden here because stopping the routine below keeps ShowMessage from reaching the line that
    // hides the box.
    SetShown(messageBox, false);
    // No level can be picked from the map while one is running; MapLevelCheck lifts this on
    // OnLevelEnd.
    DisableMapButtons();
    if (messageCoroutine) {
        StopRoutine(messageCoroutine);
    }
}

void UIManager::EndLevel() {
    // The true for winState selects the row with the next-level button. Both EndLevel rows leave
    // the header alone, so the text set below stays.
    ToggleScreen("EndLevel", true, true, true, 1);
    const GameManager* gm = game();
    if (!gm) {
        return;
    }
    SetText(headerText, "\nLevel " + Number(gm->currentLevelId) + " Completed!");
    // These are the GameManager's per-level counters, so they must still hold the finished level's
    // values when OnLevelComplete is raised.
    SetText(levelStatsText,
            "\n\nTime: " + gm->GetLevelTimeFormatted() + "\nWaves: " + Number(gm->totalWaveNumber) +
                "\nKills: " + Number(gm->levelKills) + "\nLevel Score: " + Number(gm->levelScore) +
                "\nFugitives: " + Number(gm->levelFugitives) + "\nGold Earned: " +
                Number(gm->levelGoldEarned) + "\nAmmo Earned: " + Number(gm->levelAmmoEarned) +
                "\nRocket Earned: " + Number(gm->levelRocketEarned));
}

// Shows the loss screen with its replay button; the level itself is not restarted here. The texts
// can be written before the screen opens because the EndLevel rows do not touch the header or the
// statistics.
void UIManager::ReplayLevel() {
    SetText(headerText, "You can't let enemies go!!!");
    if (const GameManager* gm = game()) {
        SetText(levelStatsText, "\nThere are " + Number(gm->levelFugitives) +
                                    " fugitives!!\nThey would kill " + Number(gm->levelDamage) +
                                    " cats!");
    }
    ToggleScreen("EndLevel", true, true, false, 1);
}

void UIManager::ToggleContinue() {
    const GameManager* gm = game();
    if (!gm) {
        return;
    }
    // Having exactly LowAmmoThreshold already counts as low. Low ammo blocks Continue, shows the
    // ammo badges and makes the shop scroll to its ammo item. All three are undone only when this
    // runs again with more ammo, so CheckContinueButton has to be raised after the count changes.
    const bool low = gm->gameData.ammoCount <= GameManager::LowAmmoThreshold;
    SetInteractable(continueButton, !low);
    AmmoBadgeActivation(low);
    isOutOfAmmo = low;
}

void UIManager::ShowConfirm(const std::string& message, ConfirmCallback callback) {
    // Without a dialog the callback is never called, so the action that needed confirming does not
    // go ahead.
    if (!confirmDialog) {
        world().log.Warning("No confirmation dialog to ask: " + message);
        return;
    }
    confirmDialog(message, std::move(callback));
}

// ---------------------------------------------------------------------------------------
// HUD and main menu

void UIManager::StartTextCoroutine(const std::string& message, float duration) {
    // The handle is kept so that StartLevel can stop a message that is still up.
    messageCoroutine = StartRoutine(ShowMessage(message, duration));
}

// Takes the text by value because the routine goes on after its caller has returned, when a
// reference could point to a string that no longer exists.
Routine UIManager::ShowMessage(std::string message, float duration) {
    SetShown(messageBox, true);
    SetText(messageBox, std::move(message));
    // Game time: a message stays up through a pause.
    co_await Wait(duration);
    SetShown(messageBox, false);
}

void UIManager::UpdateWaveText(int current, int total) {
    // Waves are counted from 0 but shown from 1: current 0 with total 5 reads "1 / 5".
    SetText(waveText, Number(current + 1) + " / " + Number(total));
}

void UIManager::UpdateMainMenuUI() {
    const GameManager* gm = game();
    if (!gm) {
        return;
    }
    const GameData& data = gm->gameData;
    // The menu has its own gold, ammo and rocket labels, separate from the HUD labels that the
    // change events refresh below.
    SetText(goldTextMainMenu, Number(data.gold));
    SetText(ammoTextMainMenu, Number(data.ammoCount));
    SetText(rocketTextMainMenu, Number(data.rocketCount));
    SetText(totalKillsText, "Kills: " + Number(data.totalKills));
    SetText(totalScoreText, "Score: " + Number(data.totalScore));
}

void UIManager::UpdateAmmoUI() {
    if (const GameManager* gm = game()) {
        SetText(ammoText, Number(gm->gameData.ammoCount));
    }
}

void UIManager::UpdateRocketUI() {
    if (const GameManager* gm = game()) {
        SetText(rocketText, Number(gm->gameData.rocketCount));
    }
}

void UIManager::UpdateGoldUI() {
    if (const GameManager* gm = game()) {
        SetText(goldText, Number(gm->gameData.gold));
    }
}

void UIManager::UpdateScoreUI() {
    if (const GameManager* gm = game()) {
        // This is the same total the main menu shows; the score of the level alone appears on the
        // EndLevel screen.
        SetText(scoreText, Number(gm->gameData.totalScore));
    }
}

void UIManager::UpdateDebugUI() {
    const GameManager* gm = game();
    if (!gm) {
        return;
    }
    SetText(fugitiveText, "Fugitives: " + Number(gm->levelFugitives));
    SetText(totalDamageText, "Total Damage: " + Number(gm->levelDamage));
    // Awake ties this method to level starts, fugitives and waves, so the label shows the time at
    // the latest of these events rather than a running clock.
    SetText(timerText, "Time: " + gm->GetLevelTimeFormatted());
    SetText(levelText, "Level: " + Number(gm->currentLevelId));
}

// The figures come from the caller, so this works without a GameManager, unlike UpdateDebugUI.
void UIManager::UpdateDebugText(int enemiesSpawned, int enemiesDestroyed, int enemiesFugitive,
                                int activeEnemies) {
    SetText(debugScreen,
            "Spawned: " + Number(enemiesSpawned) + "\nDestroyed: " + Number(enemiesDestroyed) +
                "\nFugitive: " + Number(enemiesFugitive) + "\nActive: " + Number(activeEnemies));
}

// ---------------------------------------------------------------------------------------
// Map buttons

void UIManager::SetMapButtons(int enabledBelow) {
    // With enabledBelow 3, indexes 0 to 2 are on, which are levels 1 to 3. 0 turns every button
    // off, and a number beyond the list turns every one on. The cast keeps the comparison signed,
    // so a negative limit also means none.
    for (size_t i = 0; i < mapLevelButtons.size(); ++i) {
        SetInteractable(mapLevelButtons[i], static_cast<int>(i) < enabledBelow);
    }
}

void UIManager::MapLevelCheck() {
    if (const GameManager* gm = game()) {
        SetMapButtons(gm->gameData.maxMapLevel);
    }
}

void UIManager::DisableMapButtons() {
    SetMapButtons(0);
}

// Ignores the player's progress; the next MapLevelCheck narrows the map down again.
void UIManager::EnableMapButtons() {
    for (const Ref<Button>& button : mapLevelButtons) {
        SetInteractable(button, true);
    }
}

// ---------------------------------------------------------------------------------------
// Buttons and badges

void UIManager::ActivateAdButton() {
    SetInteractable(adButton, true);
}

// Only makes the button unusable, so on an end screen it stays in view after its ad was watched.
// The turret ad button below is hidden instead.
void UIManager::DeactivateAdButton() {
    SetInteractable(adButton, false);
}

void UIManager::DeactivateTurretAdButton() {
    SetShown(turretAdButton, false);
}

void UIManager::AmmoBadgeActivation(bool activationBool) {
    for (const Ref<Image>& badge : ammoBadgeList) {
        SetShown(badge, activationBool);
    }
}

void UIManager::ActivateShopBadge() {
    SetShown(shopBadge, true);
}

void UIManager::DeactivateShopBadge() {
    SetShown(shopBadge, false);
}

// The badge goes when the upgrade screen opens, whether or not anything is bought;
// CheckUpgradeBadge decides afresh at the next level end.
void UIManager::DeactivateUpgradeBadge() {
    SetShown(upgradeBadge, false);
}

// ---------------------------------------------------------------------------------------
// Shop and upgrade panels

void UIManager::UpdateUpgradeButton(const UpgradeData& currentUpgrade) {
    const auto it = upgradeButtons.find(currentUpgrade.name);
    const bool known = it != upgradeButtons.end();
    // Below the cap the label announces the next step: nextUpgradeLevel 4 at a cost of 250 reads
    // "Level: 4" with 250 two lines further down.
    if (known && currentUpgrade.level < currentUpgrade.maxLevel) {
        SetText(it->second, "Level: " + Number(currentUpgrade.nextUpgradeLevel) + "\n\n   " +
                                Number(currentUpgrade.nextUpgradeCost));
    } else if (currentUpgrade.level == currentUpgrade.maxLevel) {
        // A finished track has nothing left to offer, so a missing label is passed over here,
        // while for an unfinished one it is logged below.
        if (known) {
            SetText(it->second, "Level: Max\n\n   ---");
        }
    } else {
        world().log.Error("Upgrade button for " + currentUpgrade.name + " not found!");
    }
}

void UIManager::ResetUpgradeButtons() {
    if (const GameManager* gm = game()) {
        // The loop follows the progress record, so a label whose track is not in the record keeps
        // its text.
        for (const UpgradeData& track : gm->gameData.upgrades) {
            UpdateUpgradeButton(track);
        }
    }
}

// Goes from the name to the label, to its parent object and to the Button there. The answer is
// null at the first missing link, so the label must sit directly under its button in the scene.
Button* UIManager::UpgradeButtonOf(const std::string& trackName) const {
    const auto it = upgradeButtons.find(trackName);
    const Text* label = it == upgradeButtons.end() ? nullptr : it->second.get();
    const GameObject* parent = label ? label->gameObject().parent() : nullptr;
    return parent ? parent->GetComponent<Button>() : nullptr;
}

void UIManager::CheckUpgradeMoneyActivePassive() {
    const GameManager* gm = game();
    if (!gm) {
        return;
    }
    const GameData& data = gm->gameData;
    for (const UpgradeData& track : data.upgrades) {
        if (Button* button = UpgradeButtonOf(track.name)) {
            // Gold equal to the cost is enough: 300 gold for a cost of 300 at level 2 of 5 turns
            // the button on. At the top level it stays off however much gold there is.
            button->interactable =
                data.gold >= track.nextUpgradeCost && track.level != track.maxLevel;
        }
    }
}

void UIManager::CheckUpgradeBadge() {
    const GameManager* gm = game();
    if (!upgradeBadge || !gm) {
        return;
    }
    const GameData& data = gm->gameData;
    // One unfinished track within reach is enough for the badge. An empty list gives false and
    // hides it.
    const bool affordable =
        std::any_of(data.upgrades.begin(), data.upgrades.end(), [&data](const UpgradeData& u) {
            return data.gold >= u.nextUpgradeCost && u.level < u.maxLevel;
        });
    SetShown(upgradeBadge, affordable);
}

void UIManager::CheckMoneyForShopButton() {
    const GameManager* gm = game();
    if (!gm) {
        return;
    }
    const GameData& data = gm->gameData;
    SetText(rewardedAdText, Number(data.baseIncome * RewardedShopIncomeFactor));
    for (const ShopButton& entry : shopButtons) {
        // An item missing from the catalogue costs nothing here; its limit alone decides.
        const ShopItem* item = shopList ? shopList->FindItem(entry.id) : nullptr;
        const int cost = item ? item->cost : -1;
        // Ids up to LastAmmoItemId are held to the bullet limit and the rest to the rocket
        // capacity. A full stock disables the button even when there is gold to spare: with a
        // limit of 200, 199 rounds still allow a purchase and 200 do not.
        const bool belowLimit = entry.id <= LastAmmoItemId ? data.ammoCount < gm->bulletLimit
                                                           : data.rocketCount < data.rocketCapacity;
        SetInteractable(entry.shopButton, data.gold >= cost && belowLimit);
    }
    // ToggleContinue set this flag when ammo ran low, so the player who comes here for ammo finds
    // that item in view.
    if (isOutOfAmmo) {
        FocusOnItemHorizontal();
    }
}

void UIManager::CheckAmmoLimit() {
    const GameManager* gm = game();
    if (!gm) {
        return;
    }
    // Judges the items in AmmoLimitItemIds by the ceiling alone. CheckMoneyForShopButton also
    // weighs the price, and both write the same buttons, so the later call decides.
    const bool belowCeiling = gm->gameData.ammoCount < gm->bulletLimit;
    for (const ShopButton& entry : shopButtons) {
        if (std::find(std::begin(AmmoLimitItemIds), std::end(AmmoLimitItemIds), entry.id) !=
            std::end(AmmoLimitItemIds)) {
            SetInteractable(entry.shopButton, belowCeiling);
        }
    }
}

void UIManager::FocusOnItemHorizontal() {
    // Positions and sizes are read below, so pending layout has to be worked out first.
    Canvas::ForceUpdateCanvases(world());
    const RectTransform* item = targetAmmoItem.get();
    RectTransform* content = shopScrollContent.get();
    ScrollRect* scroll = shopScrollRect.get();
    if (!item || !content || !scroll) {
        return;
    }
    // The shop asks for this as it opens, while it is still hidden and so left out above:
    // its cards are lined up here, or the first opening would measure them all at 0.
    if (LayoutGroup* layout = content->GetComponent<LayoutGroup>()) {
        layout->Apply();
    }
    const float width = content->rect().width;
    // A content without width would make the division below meaningless, so the scroll position is
    // left as it is.
    if (width <= 0.0f) {
        return;
    }
    // The middle of the item as a fraction of the content's width: position 300, width 200 and
    // content 1600 give (300 + 100) / 1600 = 0.25. The clamp catches an item that reaches past the
    // content's edges.
    const float p = (item->localPosition().x + 0.5f * item->rect().width) / width;
    scroll->SetHorizontalNormalizedPosition(Mathf::Clamp01(p));
}

void UIManager::FocusOnMapItem() {
    Canvas::ForceUpdateCanvases(world());
    const RectTransform* item = targetMapItem.get();
    const RectTransform* content = mapScrollContent.get();
    ScrollRect* scroll = mapScrollRect.get();
    if (!item || !content || !scroll) {
        return;
    }
    const float height = content->rect().height;
    // Guards the division in the same way as the width check in FocusOnItemHorizontal.
    if (height <= 0.0f) {
        return;
    }
    // Measured like the shop item but along the height, then subtracted from 1: position 200,
    // height 100 and content 1000 give 0.25, and the scroll position becomes 0.75.
    const float p = (item->localPosition().y + 0.5f * item->rect().height) / height;
    scroll->SetVerticalNormalizedPosition(1.0f - Mathf::Clamp01(p));
}

}  // namespace dg
