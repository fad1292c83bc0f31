#pragma once

#include <functional>
#include <string>

#include "platform/services/SystemBrowser.h"

namespace dg {

// The desktop's opener ("xdg-open" on Linux) started directly with the link as its one
// argument: no shell ever sees the link, so nothing in it can change what runs.
class DesktopSystemBrowser : public SystemBrowser {
  public:
    explicit DesktopSystemBrowser(Log& log, std::string program = "xdg-open");

    // Runs on a background thread with the opener's wait status once it has exited; the
    // opener is reaped there so it never lingers as a zombie.
    std::function<void(int)> onOpenerExit;

  protected:
    bool Launch(const std::string& url) override;

  private:
    std::string program_;
};

}  // namespace dg
