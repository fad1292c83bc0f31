#pragma once

#include <string>
#include <utility>
#include <vector>

#include "level/LevelStoryData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fade.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace dg {

class GameEventManager;
class GameObject;

// The main menu around the levels: switches between the menu and the game canvas, opens one
// named menu panel at a time with a fade, plays the intro slides on first launch and the
// ending slides after the last level, and shows gold-earned notices.
class PanelManager : public Behaviour<PanelManager> {
  public:
    static constexpr float PanelFadeInSeconds = 0.5f;
    static constexpr float PanelFadeOutSeconds = 0.2f;

    Ref<GameObject> mainMenuCanvas;
    Ref<GameObject> shopPanel;
    Ref<GameObject> upgradesPanel;
    Ref<GameObject> creditsPanel;  // also the entry behind "Home", which never shows it
    Ref<GameObject> settingsPanel;
    Ref<GameObject> testPanel;
    Ref<GameObject> returnToGameButton;  // shown in the menu only while a level is in progress
    Ref<GameObject> gameCanvas;
    Ref<GameObject> ammoScreen;
    Ref<GameObject> pauseScreen;
    Ref<GameObject> player;
    // Panel name to panel, in the order closing walks them.
    std::vector<std::pair<std::string, Ref<GameObject>>> menuPanels;
    LevelStoryDataList introStoryList;
    LevelStoryDataList endingStoryList;
    LevelStoryDataList currentStoryList;
    Ref<GameObject> introPanel;  // the slide viewer
    // Panel "Campaign Done": says the campaign is won, once the ending slides are over.
    Ref<GameObject> campaignDonePanel;
    Ref<Image> storyImage;
    Ref<Text> storyText;
    Ref<Button> nextButton;
    int currentSlideIndex = 0;
    std::string currentPanelName;  // "Home" is the bare menu
    Ref<GameObject> pausePanelUIParent;
    Ref<GameObject> mainMenuUIParent;
    Ref<GameObject> infoPanel;
    Ref<Text> infoText;

    void Awake() override;
    void Start() override;

    void OpenMenuPanel(const std::string& panelName);
    void CloseAllPanels();
    void GoToMainMenu();
    void PlayGame();
    void QuitFromGameToMainMenu();
    void GoToShop();
    void ShowInfo(const std::string& message);

    void CheckIntro();
    void ShowIntro();
    void ShowEndGame();
    void CheckEndGame();
    void ShowSlide();
    void NextSlide();
    void EndIntro();

  private:
    GameEventManager& hub() const;
    bool InPlay() const;
    // One fade per panel at a time: a panel reopened while it fades out must not be hidden
    // by the end of that older fade.
    void FadePanel(GameObject& panel, float to, float seconds, bool hideAtEnd);
    void CancelFade(const GameObject& panel);

    std::vector<std::pair<const GameObject*, TweenHandle>> fades_;
    // The last level was won in play: the ending waits for the menu, where its slides show.
    bool endingPending_ = false;
    bool showingEnding_ = false;
};

}  // namespace dg
