#include "frontend/web/WebServices.h"

#include <emscripten.h>
#include <emscripten/html5.h>

// window.open answers null with noopener whether or not a tab opened; a blocked pop-up is the
// browser's own message to the player.
EM_JS(void, dinoguard_open_link, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });

namespace dg {

bool WebSystemBrowser::Launch(const std::string& url) {
    dinoguard_open_link(url.c_str());
    return true;
}

void WebVibrationDevice::Vibrate() {
    constexpr int kMilliseconds = 400;
    emscripten_vibrate(kMilliseconds);
}

}  // namespace dg
