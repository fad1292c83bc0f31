#include "frontend/web/WebServices.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "frontend/services/DesktopNotifications.h"

// window.open answers null with noopener whether or not a tab opened; a blocked pop-up is the
// browser's own message to the player.
EM_JS(void, dinoguard_open_link, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });

// clang-format off
EM_JS(void, dinoguard_notify, (const char* title, const char* text), {
    if (typeof Notification === 'undefined' || Notification.permission !== 'granted' ||
        document.hasFocus()) {
        return;
    }
    try {
        new Notification(UTF8ToString(title), {body: UTF8ToString(text), icon: 'icon-192.png'});
    } catch (e) {
        // Some browsers give notifications to service workers only; the toast still shows.
    }
});
// clang-format on

namespace dg {

void WebReminders::Awake() {
    if (!notifications) {
        return;
    }
    notifications->OnToast.Subscribe(*this, [](const ReceivedNotification& n) {
        dinoguard_notify(n.notification.title.c_str(), n.notification.text.c_str());
    });
}

bool WebSystemBrowser::Launch(const std::string& url) {
    dinoguard_open_link(url.c_str());
    return true;
}

void WebVibrationDevice::Vibrate() {
    constexpr int kMilliseconds = 400;
    emscripten_vibrate(kMilliseconds);
}

}  // namespace dg
