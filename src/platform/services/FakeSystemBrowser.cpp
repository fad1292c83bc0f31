/*
 * Records links that OpenUrl let through; a scripted failure records nothing.
 */
#include "platform/services/FakeSystemBrowser.h"

namespace dg {

bool FakeSystemBrowser::Launch(const std::string& url) {
    if (!launchSucceeds) {
        return false;
    }
    opened.push_back(url);
    return true;
}

}  // namespace dg
