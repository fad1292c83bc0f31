/*
 * Switches between the main menu and play, opens one named menu panel at a time with a fade, and
 * runs the story slides. Intro and ending share one viewer panel: CheckIntro or CheckEndGame picks
 * the story list, NextSlide steps through it, and EndIntro closes it and decides what follows.
 * showingEnding_ tells the two stories apart, while endingPending_ holds back an ending won in
 * play until GoToMainMenu. Panel fades go through FadePanel, which keeps their handles in fades_
 * so that a later one can replace them.
 */
#include "ui/menus/PanelManager.h"

#include <algorithm>

#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "persistence/PreferenceKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/CanvasGroup.h"

namespace dg {
namespace {

void SetShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) {
        o->SetActive(shown);
    }
}

// Under the new parent with the same local layout, as it sat under the old one.
void MoveUnder(const Ref<GameObject>& object, const Ref<GameObject>& parent) {
    GameObject* o = object.get();
    GameObject* p = parent.get();
    if (o && p) {
        o->SetParent(p, false);
    }
}

}  // namespace

void PanelManager::Awake() {
    // The first manager registered stays the world's instance. A later one destroys its own object
    // and returns before it subscribes, so events are not handled twice.
    if (PanelManager* existing = world().Instance<PanelManager>(); existing && existing != this) {
        world().Destroy(gameObject());
        return;
    }
    world().SetInstance(this);

    menuPanels = {
        {"Home", creditsPanel},      {"Shop", shopPanel},
        {"Upgrades", upgradesPanel}, {"Settings", settingsPanel},
        {"Test", testPanel},         {"Credits", creditsPanel},
        {"Intro", introPanel},       {"Campaign Done", campaignDonePanel},
    };
    GoToMainMenu();
    CloseAllPanels();

    GameEventManager& events = hub();
    events.OnGameEnd.Subscribe(*this, [this] { ShowEndGame(); });
    events.OnGoldEarnedInformed.Subscribe(*this, [this](const std::string& m) { ShowInfo(m); });
}

void PanelManager::Start() {
    if (world().Instance<PanelManager>() != this) {
        return;  // a duplicate on its way out
    }
    CheckIntro();
}

void PanelManager::OpenMenuPanel(const std::string& panelName) {
    if (panelName == currentPanelName) {
        return;
    }
    CloseAllPanels();
    const auto entry = std::find_if(menuPanels.begin(), menuPanels.end(),
                                    [&](const auto& e) { return e.first == panelName; });
    if (entry == menuPanels.end()) {
        world().log.Error("Panel with name " + panelName + " not found.");
        return;
    }
    hub().OnPlaySound.Raise("MenuClick");
    currentPanelName = panelName;
    // Home is just the menu with nothing over it, so closing the other panels is the whole step.
    if (panelName == "Home") {
        return;
    }
    if (panelName == "Shop") {
        hub().OnShopScreenActivate.Raise();
    } else if (panelName == "Upgrades") {
        hub().OnUpgradeScreenActivate.Raise();
    }
    GameObject* panel = entry->second.get();
    if (!panel) {
        return;
    }
    panel->SetActive(true);
    // The fade-in starts from fully transparent, whatever alpha an earlier fade left on the group.
    if (CanvasGroup* group = panel->GetComponent<CanvasGroup>()) {
        group->alpha = 0.0f;
    }
    FadePanel(*panel, 1.0f, PanelFadeInSeconds, false);
}

void PanelManager::CloseAllPanels() {
    for (const auto& [name, ref] : menuPanels) {
        GameObject* panel = ref.get();
        if (panel && panel->activeSelf()) {
            // creditsPanel is listed under two names; if it has a CanvasGroup, its second fade
            // simply replaces the first.
            FadePanel(*panel, 0.0f, PanelFadeOutSeconds, true);
        }
    }
}

void PanelManager::GoToMainMenu() {
    SetShown(gameCanvas, false);
    SetShown(player, false);
    // One info panel serves both menu and play, so it moves to the parent of whichever is being
    // shown; PlayGame moves it back.
    MoveUnder(infoPanel, mainMenuUIParent);
    world().time.timeScale = 0.0f;
    hub().MainMenuUIChanged.Raise();
    SetShown(mainMenuCanvas, true);
    const GameManager* gm = world().Instance<GameManager>();
    SetShown(returnToGameButton, gm && gm->isLevelStarted);
    // This comes last because the slides need the menu canvas already shown. The flag is cleared
    // first, so a held-back ending starts once and not on every return to the menu.
    if (endingPending_) {
        endingPending_ = false;
        CheckEndGame();
    }
}

void PanelManager::PlayGame() {
    CloseAllPanels();
    SetShown(mainMenuCanvas, false);
    SetShown(gameCanvas, true);
    SetShown(player, true);
    MoveUnder(infoPanel, pausePanelUIParent);
    // OpenMenuPanel ignores a request for the current name, so without this reset the panel that
    // was open when play began could not be opened again afterwards.
    currentPanelName = "Home";
    showingEnding_ = false;  // its slides were just closed
}

void PanelManager::QuitFromGameToMainMenu() {
    hub().OnLevelEnd.Raise();
    GoToMainMenu();
}

void PanelManager::GoToShop() {
    GoToMainMenu();
    // The ending, when it has just begun, comes first.
    if (!showingEnding_) {
        OpenMenuPanel("Shop");
    }
}

void PanelManager::ShowInfo(const std::string& message) {
    SetShown(infoPanel, true);
    if (Text* text = infoText.get()) {
        text->text = message;
    }
}

void PanelManager::CheckIntro() {
    if (world().prefs.GetInt(PreferenceKeys::IntroShown, PreferenceKeys::IntroShownDefault) != 0) {
        return;
    }
    OpenMenuPanel("Intro");
    currentStoryList = introStoryList;
    showingEnding_ = false;
    ShowSlide();
}

void PanelManager::ShowIntro() {
    // Clearing the saved flag lets CheckIntro pass. EndIntro sets it again, so an intro left
    // halfway is shown again at the next start.
    world().prefs.SetInt(PreferenceKeys::IntroShown, 0);
    world().prefs.Save();
    CheckIntro();
}

void PanelManager::ShowEndGame() {
    world().prefs.SetInt(PreferenceKeys::Endgame, 1);
    world().prefs.Save();
    // Won in play, the slides would open on the hidden menu canvas, and the end screen's
    // next step would close them unseen: they wait for the menu.
    if (InPlay()) {
        endingPending_ = true;
        return;
    }
    CheckEndGame();
}

void PanelManager::CheckEndGame() {
    if (world().prefs.GetInt(PreferenceKeys::Endgame, PreferenceKeys::EndgameDefault) != 1) {
        return;
    }
    OpenMenuPanel("Intro");
    currentStoryList = endingStoryList;
    showingEnding_ = true;
    ShowSlide();
}

void PanelManager::ShowSlide() {
    const auto& slides = currentStoryList.stories;
    // Running past the last slide is how a story ends: with three slides, indices 0 to 2 are shown
    // and the next step to 3 calls EndIntro. An empty list ends at once.
    if (currentSlideIndex < 0 || static_cast<size_t>(currentSlideIndex) >= slides.size()) {
        EndIntro();
        return;
    }
    const LevelStoryData& slide = slides[static_cast<size_t>(currentSlideIndex)];
    if (Image* image = storyImage.get()) {
        image->sprite = slide.storyImage;
    }
    if (Text* text = storyText.get()) {
        text->text = slide.storyText;
    }
}

void PanelManager::NextSlide() {
    currentSlideIndex += 1;
    ShowSlide();
}

void PanelManager::EndIntro() {
    PlayerPrefs& prefs = world().prefs;
    prefs.SetInt(PreferenceKeys::IntroShown, 1);
    prefs.Save();
    if (GameObject* viewer = introPanel.get()) {
        // The viewer is hidden at once, so a fade-in still running is stopped first. Being
        // inactive, it is then skipped by CloseAllPanels when the next panel opens.
        CancelFade(*viewer);
        viewer->SetActive(false);
    }
    world().log.Info(std::to_string(
        prefs.GetInt(PreferenceKeys::IntroShown, PreferenceKeys::IntroShownDefault)));
    currentSlideIndex = 0;
    if (showingEnding_) {
        showingEnding_ = false;
        OpenMenuPanel("Campaign Done");
        return;
    }
    GameManager* gm = world().Instance<GameManager>();
    // A player still on the first map level goes from the intro straight into level 1; anyone
    // further on who replays it stays in the menu.
    if (gm && gm->gameData.maxMapLevel == 1) {
        gm->StartLevel(1);
        PlayGame();
    }
}

// The game canvas's own active flag serves as the mode: PlayGame sets it and GoToMainMenu clears
// it. Without a canvas this is false, and an ending starts right away.
bool PanelManager::InPlay() const {
    const GameObject* canvas = gameCanvas.get();
    return canvas && canvas->activeSelf();
}

GameEventManager& PanelManager::hub() const {
    return GameEventManager::Of(world());
}

void PanelManager::FadePanel(GameObject& panel, float to, float seconds, bool hideAtEnd) {
    // An earlier fade must go first: if a panel is reopened while fading out, the old fade's end
    // would otherwise hide it again.
    CancelFade(panel);
    CanvasGroup* group = panel.GetComponent<CanvasGroup>();
    // Without a CanvasGroup there is nothing to fade, so the panel takes its final state
    // immediately.
    if (!group) {
        if (hideAtEnd) {
            panel.SetActive(false);
        }
        return;
    }
    // The callback runs later, so it holds a Ref and checks it, in case the panel is gone by then.
    const Ref<GameObject> target(&panel);
    TweenHandle handle = FadeCanvasGroup(*group, to, seconds, [target, hideAtEnd] {
        if (hideAtEnd && target) {
            target->SetActive(false);
        }
    });
    fades_.emplace_back(&panel, handle);
}

void PanelManager::CancelFade(const GameObject& panel) {
    // The same pass also drops fades that have finished, for any panel, which keeps the list from
    // growing. Panels are matched by address alone and the stored pointer is not followed.
    std::erase_if(fades_, [&](const auto& fade) {
        if (fade.first == &panel) {
            fade.second.Cancel();
            return true;
        }
        return !fade.second.isRunning();
    });
}

}  // namespace dg
