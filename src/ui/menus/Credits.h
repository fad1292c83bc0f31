#pragma once

#include <functional>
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

    using Question = std::function<void(const std::string&, std::function<void(bool)>)>;

    // Asks the player yes or no; the scene wires it to the interface's confirmation dialog.
    Question askConfirmation;
    std::shared_ptr<SystemBrowser> browser;

    // Asks first, and opens the link only on yes.
    void OnSteamButtonClicked(const std::string& url);
    void OpenUrl(const std::string& url);
    void OpenGameLink(const std::string& url);

  private:
    void Open(const std::string& url);
};

}  // namespace dg
