#pragma once

#include <string>
#include <vector>

#include "platform/services/SystemBrowser.h"

namespace dg {

// Tests: remembers every link that reached the browser instead of opening it.
class FakeSystemBrowser : public SystemBrowser {
  public:
    using SystemBrowser::SystemBrowser;

    std::vector<std::string> opened;
    // Set false to play a desktop without a browser.
    bool launchSucceeds = true;

  protected:
    bool Launch(const std::string& url) override;
};

}  // namespace dg
