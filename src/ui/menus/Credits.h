#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"

namespace dg {

class SystemBrowser;

// The credits panel's outside links. The links themselves are given by its buttons.
class Credits : public Behaviour<Credits> {
  public:
    static constexpr const char* SteamQuestion =
        "This will open the Steam page in your browser. Continue?";

    std::shared_ptr<SystemBrowser> browser;

    // Asks first through the interface's confirmation dialog, and opens the link only on yes.
    void OnSteamButtonClicked(const std::string& url);
    void OpenUrl(const std::string& url);
    void OpenGameLink(const std::string& url);

  private:
    void Open(const std::string& url);
};

}  // namespace dg
