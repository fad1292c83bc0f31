#include "ui/UIManager.h"

#include "platform/engine/World.h"

namespace dg {

void UIManager::Awake() {
    // A second UIManager is tolerated; it just is not the one others reach.
    if (!world().Instance<UIManager>()) {
        world().SetInstance(this);
    }
}

void UIManager::ToggleScreen(const std::string& /*screenType*/, bool pauseState, bool cursorState,
                             bool /*winState*/, int /*storyId*/) {
    paused = pauseState;
    world().time.timeScale = pauseState ? 0.0f : 1.0f;
    world().screen.cursorLocked = !cursorState;
    world().screen.cursorVisible = cursorState;
}

}  // namespace dg
