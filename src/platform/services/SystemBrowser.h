#pragma once

#include <string>
#include <string_view>

namespace dg {

class Log;

// Opens a link in the user's web browser. Links come from buttons and other people's text, so
// only web links are let through: a file, script or app link is refused with a warning,
// whichever platform does the opening.
class SystemBrowser {
  public:
    explicit SystemBrowser(Log& log) : log_(log) {}
    SystemBrowser(const SystemBrowser&) = delete;
    SystemBrowser& operator=(const SystemBrowser&) = delete;
    virtual ~SystemBrowser() = default;

    // Whether the link was handed to the browser.
    bool OpenUrl(std::string_view url);

    // An http or https link with a host, and no control characters that could cut it short
    // or forge a log line.
    static bool IsWebLink(std::string_view url);

  protected:
    // Starts the browser on a link that passed the check.
    virtual bool Launch(const std::string& url) = 0;

    Log& log() const { return log_; }

  private:
    Log& log_;
};

}  // namespace dg
