/*
 * Checks when the game asks for notifications to be turned on, and the exact chain of Java calls
 * it makes to do so. PermissionScene describes a device, gives the manager a fake Java bridge that
 * records calls, and leaves the first frame to Start(), in which the whole prompt runs. The tests
 * then compare the names, targets and arguments of the calls in order. They also check that no
 * Java reference stays alive or is released wrongly, even when a call fails halfway.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/services/FakeJavaBridge.h"
#include "services/NotificationPermissionManager.h"

namespace dg {
namespace {

using Texts = std::vector<std::string>;

TEST(NotificationPermission, Android13OrHigherByPrefixOrSecondWord) {
    struct Case {
        const char* os;
        bool atLeast13;
    };
    // The piece between the first and second space must be a whole number of at least 13. So
    // "14.1" fails although it is newer, "+14" passes because a sign is accepted, and 99999999999
    // is beyond the 32-bit limit of 2147483647. A string without a second piece gives false and no
    // error.
    const Case cases[] = {
        {"Android 13 / API-33 (TQ3A.230805.001)", true},
        {"Android 13", true},
        {"Android 14 / API-34", true},
        {"Android 15", true},
        {"Android 12 / API-32", false},
        {"Android 9", false},
        {"Android", false},
        {"", false},
        {"Android OS 14 / API-34", false},  // the second word is not a number
        {"Android 14.1 / API-34", false},
        {"Android  14", false},            // two spaces: the second piece is empty
        {"Android 99999999999 x", false},  // too large for a number
        {"Android +14 x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.os);
        EXPECT_EQ(NotificationPermissionManager::IsAndroid13OrHigher(c.os), c.atLeast13);
    }
}

struct PermissionScene {
    explicit PermissionScene(std::string os, bool android = true) {
        GameObject& host = world.CreateObject("Notifications");
        // Inactive while the device, the bridge and the player class are set, so the manager
        // cannot start with any of them missing.
        host.SetActive(false);
        manager = &host.AddComponent<NotificationPermissionManager>();
        manager->device = {std::move(os), android};
        manager->java = java;
        manager->playerClass = "org.example.Player";
        java->strings["getPackageName"] = "org.example.dinoguard";
        host.SetActive(true);
    }
    void Start() { world.Step(1.0f / 60.0f); }
    // Keeps only the names, in call order, so a test can compare the whole sequence at once.
    Texts CallNames() const {
        Texts names;
        for (const auto& call : java->calls) {
            names.push_back(call.name);
        }
        return names;
    }

    World world;
    std::shared_ptr<CaptureSink> log = world.log.Capture();
    std::shared_ptr<FakeJavaBridge> java = std::make_shared<FakeJavaBridge>();
    NotificationPermissionManager* manager = nullptr;
};

TEST(NotificationPermission, OnlyNewerAndroidIsAsked) {
    struct Case {
        const char* os;
        bool android;
        bool asked;
    };
    // "iOS 17.2" and the Linux string carry android = false, and neither may cause a single Java
    // call. The Android 12 row shows that the flag alone is not enough.
    const Case cases[] = {
        {"Android 14 / API-34", true, true},
        {"Android 12 / API-32", true, false},
        {"Linux 6.1.0-18-amd64", false, false},
        {"iOS 17.2", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.os);
        PermissionScene s(c.os, c.android);
        s.Start();
        EXPECT_EQ(s.java->calls.empty(), !c.asked);
    }
}

TEST(NotificationPermission, NotificationsOnShowNothing) {
    PermissionScene s("Android 14");
    // The key is the class name, a dot and the method name. The other tests leave it unset, and
    // the prompt then goes on to the settings page.
    s.java->staticBooleans["android.app.NotificationManager.areNotificationsEnabled"] = true;
    s.Start();
    EXPECT_EQ(s.CallNames(),
              (Texts{"currentActivity", "getApplicationContext", "areNotificationsEnabled"}));
    EXPECT_EQ(s.java->calls[0].target, "org.example.Player");
    EXPECT_EQ(s.java->calls[2].target, "android.app.NotificationManager");
    // The fake names an object by how it was obtained, so this text means the context returned by
    // the activity's getApplicationContext.
    EXPECT_EQ(s.java->calls[2].args, (Texts{"currentActivity.getApplicationContext"}));
    EXPECT_EQ(s.java->LiveReferences(), 0u);
    EXPECT_EQ(s.java->badReleases, 0);
}

TEST(NotificationPermission, NotificationsOffOpenTheGamesSettingsPage) {
    PermissionScene s("Android 13 / API-33");
    s.Start();
    EXPECT_EQ(s.CallNames(),
              (Texts{"currentActivity", "getApplicationContext", "areNotificationsEnabled",
                     "android.content.Intent", "getPackageName", "putExtra", "startActivity"}));
    const auto& calls = s.java->calls;
    EXPECT_EQ(calls[3].args, (Texts{"android.settings.APP_NOTIFICATION_SETTINGS"}));
    // The package name is asked of the application context, while startActivity below goes to the
    // activity itself.
    EXPECT_EQ(calls[4].target, "currentActivity.getApplicationContext");
    EXPECT_EQ(calls[5].target, "new android.content.Intent");
    EXPECT_EQ(calls[5].args,
              (Texts{"android.provider.extra.APP_PACKAGE", "org.example.dinoguard"}));
    EXPECT_EQ(calls[6].target, "currentActivity");
    EXPECT_EQ(calls[6].args, (Texts{"new android.content.Intent"}));
    // Pinning the number acquired gives the next check its meaning: no live references could also
    // mean that none were ever taken.
    EXPECT_EQ(s.java->acquired, 4);
    EXPECT_EQ(s.java->LiveReferences(), 0u);
    EXPECT_EQ(s.java->badReleases, 0);
    for (const auto& line : s.log->lines) {
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
    }
}

TEST(NotificationPermission, AFailingCallEndsThePromptReleasesEverythingAndIsLogged) {
    // The same seven calls, in the same order, as the full prompt above, so the failure is tried
    // at every step. A call added to the prompt belongs in both lists.
    const char* steps[] = {
        "currentActivity",        "getApplicationContext", "areNotificationsEnabled",
        "android.content.Intent", "getPackageName",        "putExtra",
        "startActivity"};
    for (const char* failing : steps) {
        SCOPED_TRACE(failing);
        PermissionScene s("Android 14");
        s.java->failing.insert(failing);
        s.Start();
        // The fake records a call even when it fails, so the failing name must be the last one.
        EXPECT_EQ(s.CallNames().back(), failing) << "nothing is called after the failure";
        EXPECT_EQ(s.java->LiveReferences(), 0u);
        EXPECT_EQ(s.java->badReleases, 0);
        // For putExtra the line ends in "java.lang.RuntimeException: putExtra failed", so the log
        // tells which step broke.
        EXPECT_TRUE(s.log->Contains(LogLevel::Error,
                                    std::string("Notification settings could not be opened: "
                                                "java.lang.RuntimeException: ") +
                                        failing + " failed"));
        s.world.Step(1.0f / 60.0f);  // the game goes on
        // The count of two covers the frame that failed and the one after it, so the exception did
        // not escape the manager and stop the world.
        EXPECT_EQ(s.world.time.frameCount, 2);
    }
}

}  // namespace
}  // namespace dg
