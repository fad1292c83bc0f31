/*
 * Opens outside links in the system browser: the Steam link asks through UIManager first, the
 * other two go straight to Open, which only logs a warning when no browser is set.
 */
#include "ui/menus/Credits.h"

#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/services/SystemBrowser.h"
#include "ui/UIManager.h"

namespace dg {

void Credits::OnSteamButtonClicked(const std::string& url) {
    UIManager* ui = world().Instance<UIManager>();
    if (!ui) {
        // Without a way to ask, the player never agreed to leave the game.
        world().log.Warning("No confirmation dialog to ask before opening " + url);
        return;
    }
    // The answer may come after this component is gone, so the callback tests a Ref and keeps its
    // own copy of the link.
    const Ref<Credits> self(this);
    ui->ShowConfirm(SteamQuestion, [self, url](bool yes) {
        if (yes && self) {
            self->Open(url);
        }
    });
}

void Credits::OpenUrl(const std::string& url) {
    Open(url);
}

void Credits::OpenGameLink(const std::string& url) {
    Open(url);
}

void Credits::Open(const std::string& url) {
    if (!browser) {
        world().log.Warning("No system browser to open " + url);
        return;
    }
    browser->OpenUrl(url);
}

}  // namespace dg
