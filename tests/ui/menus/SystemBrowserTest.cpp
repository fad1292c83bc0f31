/*
 * Checks that only http and https links with a host are opened, that a refusal leaves one readable
 * log line, and that an accepted link reaches the opener program as a single argument. The first
 * test uses the fake browser, which records links instead of starting anything. The desktop tests
 * work in a temporary directory, with either a small shell script as the opener or a path where no
 * program exists.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/services/DesktopSystemBrowser.h"
#include "platform/log/Log.h"
#include "platform/services/FakeSystemBrowser.h"

namespace dg {
namespace {

TEST(SystemBrowser, OnlyWebLinksReachTheBrowser) {
    // Covers other schemes, odd letter case, missing slashes, a missing host, no scheme, an empty
    // string and control characters. The last entry passes its length of 33 (20 + 1 + 12), because
    // a plain literal would end at the zero byte.
    const std::vector<std::string> refused = {
        "file:///etc/passwd",
        "javascript:alert(document.cookie)",
        "JavaScript://%0Aalert(1)",
        "data:text/html,<script>alert(1)</script>",
        "ftp://example.com/file",
        "steam://run/1",
        "https:example.com",
        "https://",
        "https:///etc/passwd",
        "example.com",
        "",
        "https://example.com/\nInjected line",
        std::string("https://example.com/\0--new-window", 33),
    };
    // The scheme matches in any letter case, and shell syntax is no reason for refusal, since the
    // link is not meant to pass through a shell.
    const std::vector<std::string> accepted = {
        "https://store.steampowered.com/app/1?l=en#top",
        "http://example.com",
        "HTTPS://EXAMPLE.COM/",
        "https://x; rm -rf /",
        "https://x/$(reboot)`id`|cat>out",
    };
    Log log;
    const auto cap = log.Capture();
    FakeSystemBrowser browser(log);
    for (const std::string& url : refused) {
        EXPECT_FALSE(browser.OpenUrl(url)) << url;
    }
    EXPECT_TRUE(browser.opened.empty());
    // One warning per refusal. A line break from a link has to appear as \x0A, otherwise the rest
    // of the link would look like a log entry of its own.
    EXPECT_EQ(cap->lines.size(), refused.size());
    for (const auto& line : cap->lines) {
        EXPECT_EQ(line.level, LogLevel::Warning);
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << "no forged log lines";
    }
    EXPECT_TRUE(cap->Contains(LogLevel::Warning,
                              "Refused to open \"https://example.com/\\x0AInjected line\" in the "
                              "browser: only http and https links are opened."));

    for (const std::string& url : accepted) {
        EXPECT_TRUE(browser.OpenUrl(url)) << url;
    }
    EXPECT_EQ(browser.opened, accepted);
}

// A stand-in opener that writes down the arguments it was started with, one per line.
class DesktopBrowserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep parallel runs apart. Leftovers under the same name
        // are removed first, so an old args file cannot be read as a new result.
        dir = std::filesystem::temp_directory_path() /
              ("dinoguard-browser-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        opener = dir / "opener";
        // The script writes the argument count, then each argument in brackets so that its ends
        // are visible. It fills a temporary file and renames it, so args is never seen half
        // written. The stream is closed at the end of this statement, before the script is run.
        std::ofstream(opener)
            << "#!/bin/sh\n"
               "out=\"$(dirname \"$0\")/args\"\n"
               "echo \"$#\" > \"$out.tmp\"\n"
               "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$out.tmp\"; done\n"
               "mv \"$out.tmp\" \"$out\"\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string ReadArgs() const {
        std::ifstream in(dir / "args");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path dir;
    std::filesystem::path opener;
    Log log;
    std::shared_ptr<CaptureSink> cap = log.Capture();
};

TEST_F(DesktopBrowserTest, TheLinkIsOneArgumentThatNoShellReads) {
    DesktopSystemBrowser browser(log, opener.string());
    std::promise<int> exited;
    // Set before OpenUrl, because the script may exit right after it starts.
    browser.onOpenerExit = [&exited](int status) { exited.set_value(status); };

    const std::string link = "https://x; touch " + (dir / "pwned").string() + "; $(id) `id`";
    ASSERT_TRUE(browser.OpenUrl(link));
    auto done = exited.get_future();
    // The limit turns an opener that never exits into a failure. Without the assertion, get()
    // would go on blocking.
    ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const int status = done.get();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // A count of 1 with the whole link in one pair of brackets shows that nothing split it at
    // spaces or semicolons. A shell reading the link would have created the file checked next.
    EXPECT_EQ(ReadArgs(), "1\n[" + link + "]\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST_F(DesktopBrowserTest, ARefusedLinkStartsNothing) {
    DesktopSystemBrowser browser(log, (dir / "missing-opener").string());
    EXPECT_FALSE(browser.OpenUrl("file:///etc/passwd"));
    EXPECT_EQ(cap->lines.size(), 1u);
    EXPECT_EQ(cap->lines[0].level, LogLevel::Warning) << "refused before any start was tried";
}

TEST_F(DesktopBrowserTest, AMissingOpenerIsReported) {
    DesktopSystemBrowser browser(log, (dir / "missing-opener").string());
    EXPECT_FALSE(browser.OpenUrl("https://example.com"));
    // Asserted, because the next lines index the first entry.
    ASSERT_EQ(cap->lines.size(), 1u);
    EXPECT_EQ(cap->lines[0].level, LogLevel::Error);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(cap->lines[0].text.rfind(
                  "Could not start " + (dir / "missing-opener").string() + " to open a link: ", 0),
              0u);
}

}  // namespace
}  // namespace dg
