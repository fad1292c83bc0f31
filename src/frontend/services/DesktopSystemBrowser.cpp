/*
 * Opens a link by starting the opener as a child process, then returns while a detached thread
 * collects its exit status.
 */
#include "frontend/services/DesktopSystemBrowser.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/log/Log.h"

// POSIX leaves this declaration to the program; passing it on gives the opener the game's
// environment.
extern char** environ;

namespace dg {

DesktopSystemBrowser::DesktopSystemBrowser(Log& log, std::string program)
    : SystemBrowser(log), program_(std::move(program)) {}

bool DesktopSystemBrowser::Launch(const std::string& url) {
    // Copied because argv takes pointers to writable characters.
    std::string program = program_;
    std::string link = url;
    std::vector<char*> argv{program.data(), link.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself instead of setting errno.
    if (rc != 0) {
        log().Error("Could not start " + program_ +
                    " to open a link: " + std::error_code(rc, std::generic_category()).message());
        return false;
    }
    // The opener may wait for the browser; the game's frame must not.
    std::thread([pid, onExit = onOpenerExit] {
        int status = 0;
        // A signal can interrupt the wait, which is then repeated. The thread works on copies of
        // the pid and the callback, so it does not need this object.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (onExit) {
            onExit(status);
        }
    }).detach();
    return true;
}

}  // namespace dg
