#pragma once

#include <string>

#include "platform/services/SystemBrowser.h"
#include "platform/services/Vibration.h"

namespace dg {

// Links open in a new tab that cannot reach back into the game's page.
class WebSystemBrowser : public SystemBrowser {
  public:
    using SystemBrowser::SystemBrowser;

  protected:
    bool Launch(const std::string& url) override;
};

// The phone's motor through navigator.vibrate, where the browser has it.
class WebVibrationDevice : public VibrationDevice {
  public:
    void Vibrate() override;
};

}  // namespace dg
