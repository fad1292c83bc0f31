#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Fade.h"

namespace dg {

class Button;
class CanvasGroup;
class GameManager;
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Text;
struct LevelStoryData;
struct LevelStoryDataList;
struct ShopList;
struct UpgradeData;

// The in-level interface: the HUD, the main menu's counters, the one overlay screen (pause,
// out of ammunition, tutorial, level-start story, turret offer, end of level), the timed
// message box, the map buttons, and the states of the shop and upgrade buttons. It is driven
// by the hub and by its controls, and only ever reads the progress record.
//
// Every widget is configuration set by the scene. An unset one is simply not drawn to, so a
// partial scene (a test, a headless run) works with whatever it has.
class UIManager : public Behaviour<UIManager> {
  public:
    // One shop button that sells ammunition (ids 9 and below) or rockets (10 and above).
    struct ShopButton {
        int id = 0;
        Ref<Button> shopButton;
    };

    // Who shows the yes/no dialog: set by the scene to the confirmation dialog's Show.
    using ConfirmCallback = std::function<void(bool)>;
    using ConfirmDialog = std::function<void(const std::string&, ConfirmCallback)>;

    static constexpr float OverlayOpenSeconds = 0.5f;
    static constexpr float OverlayCloseSeconds = 0.2f;
    // The turret offer is kept for players who have come this far on the map.
    static constexpr int TurretOfferFromMapLevel = 4;
    static constexpr int RewardedShopIncomeFactor = 30;
    // The win story that praises a level without a single escape: drawn only after one.
    static constexpr int FlawlessWinStoryId = 92;
    // Shop ids up to this sell ammunition, the ones above rockets.
    static constexpr int LastAmmoItemId = 9;
    // The ammunition buttons that the ceiling-only check governs.
    static constexpr int AmmoLimitItemIds[] = {6, 7, 8};

    void Awake() override;
    void Start() override;

    // The overlay.
    void ToggleScreen(const std::string& screenType, bool pauseState, bool cursorState,
                      bool winState, int storyId);
    void PauseGame();
    void ResumeGame();
    void Tutorial();
    void CompleteLevel();
    void StartLevel(int _levelId);
    void EndLevel();
    void ReplayLevel();
    void ToggleContinue();
    void ShowConfirm(const std::string& message, ConfirmCallback callback);

    // The HUD and the main menu.
    void StartTextCoroutine(const std::string& message, float duration);
    void UpdateWaveText(int current, int total);
    void UpdateMainMenuUI();
    void UpdateAmmoUI();
    void UpdateRocketUI();
    void UpdateGoldUI();
    void UpdateScoreUI();
    void UpdateDebugUI();
    void UpdateDebugText(int enemiesSpawned, int enemiesDestroyed, int enemiesFugitive,
                         int activeEnemies);

    // Map buttons.
    void MapLevelCheck();
    void DisableMapButtons();
    void EnableMapButtons();

    // Button and badge switches.
    void ActivateAdButton();
    void DeactivateAdButton();
    void DeactivateTurretAdButton();
    void AmmoBadgeActivation(bool activationBool);
    void ActivateShopBadge();
    void DeactivateShopBadge();
    void DeactivateUpgradeBadge();

    // The shop and upgrade panels.
    void UpdateUpgradeButton(const UpgradeData& currentUpgrade);
    void ResetUpgradeButtons();
    void CheckUpgradeMoneyActivePassive();
    void CheckUpgradeBadge();
    void CheckMoneyForShopButton();
    void CheckAmmoLimit();
    void FocusOnItemHorizontal();
    void FocusOnMapItem();

    // HUD.
    Ref<Text> levelText;
    Ref<Text> waveText;
    Ref<Text> scoreText;
    Ref<Text> ammoText;
    Ref<Text> rocketText;
    Ref<Text> goldText;
    Ref<Text> fugitiveText;
    Ref<Text> totalDamageText;
    Ref<Text> timerText;
    Ref<Text> debugScreen;
    // Main menu.
    Ref<Text> ammoTextMainMenu;
    Ref<Text> goldTextMainMenu;
    Ref<Text> rocketTextMainMenu;
    Ref<Text> totalKillsText;
    Ref<Text> totalScoreText;
    // The labels of the eight upgrade buttons; each button is the label's parent.
    Ref<Text> ammoDamageButton;
    Ref<Text> rpmButton;
    Ref<Text> accuracyButton;
    Ref<Text> bulletSpeedButton;
    Ref<Text> rocketDamageButton;
    Ref<Text> rocketAreaButton;
    Ref<Text> rocketCapacityButton;
    Ref<Text> rocketSpeedButton;
    Ref<Image> shopBadge;
    Ref<Image> upgradeBadge;
    // The overlay.
    Ref<GameObject> storyPanel;
    Ref<Image> storyImage;
    Ref<Text> storyText;
    Ref<Text> levelStatsText;
    Ref<CanvasGroup> pauseScreen;
    RoutineHandle messageCoroutine;
    Ref<Text> messageBox;
    Ref<Text> headerText;
    Ref<Text> rewardedAdText;
    Ref<Button> nextLevelButton;
    Ref<Button> continueButton;
    Ref<Button> quitButton;
    Ref<Button> replayButton;
    Ref<Button> shopButton;  // its child label is rewritten by the pause and ammo screens
    Ref<Button> adButton;
    Ref<Button> turretAdButton;
    Ref<Button> tutorialScreenButton;
    Ref<Button> launchRocketButton;
    Ref<Button> fireGunButton;
    // The HUD's ZOOM, which the scene gives the camera's ZoomToggle.
    Ref<Button> zoomButton;
    ConfirmDialog confirmDialog;
    Ref<Button> pauseButton;
    // True while the overlay is up with the game stopped; aiming does nothing meanwhile.
    bool paused = false;
    bool isFirstOpening = false;
    bool isOutOfAmmo = false;
    // Shop and map scrolling.
    Ref<ScrollRect> shopScrollRect;
    Ref<RectTransform> shopScrollContent;
    Ref<RectTransform> targetAmmoItem;
    Ref<RectTransform> targetGoldItem;
    Ref<ScrollRect> mapScrollRect;
    Ref<RectTransform> mapScrollContent;
    Ref<RectTransform> targetMapItem;
    std::map<std::string, Ref<Text>> upgradeButtons;
    std::vector<ShopButton> shopButtons;
    const LevelStoryData* currentStoryData = nullptr;
    const LevelStoryDataList* levelStoryList = nullptr;
    const ShopList* shopList = nullptr;
    Ref<GameObject> mapImage;
    std::vector<Ref<Button>> mapLevelButtons;
    std::vector<Ref<Button>> buttonsList;
    std::vector<Ref<Image>> ammoBadgeList;

    // The running power-up's name and seconds left, which the power-up manager keeps.
    Text* powerupLabel() const;
    void SetPowerupLabel(Text* label);

  private:
    Routine ShowMessage(std::string message, float duration);
    // Applies the screen table's row on opening; answers the story id the row chooses.
    int ApplyScreenRow(const std::string& screenType, bool winState, int storyId);
    struct ScreenRow;
    int ApplyRow(const ScreenRow& row, bool winState, int storyId);
    int EndLevelScreen(bool winState, int storyId);
    int MarkFirstOpening(bool winState, int storyId);
    int ClearFirstOpening(bool winState, int storyId);
    void ShowStory(int storyId);
    void OfferRewardedAd(const std::string& rewardType);
    void SetMapButtons(int enabledBelow);
    Button* UpgradeButtonOf(const std::string& trackName) const;
    GameManager* game() const;

    // The overlay's running fade: a new one replaces it, so a closing fade cannot hide an
    // overlay that was opened again meanwhile.
    TweenHandle overlayFade_;
    Ref<Text> powerupText_;
};

}  // namespace dg
