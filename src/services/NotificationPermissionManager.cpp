#include "services/NotificationPermissionManager.h"

#include <cctype>
#include <charconv>
#include <string>
#include <vector>

#include "platform/engine/World.h"
#include "platform/services/JavaBridge.h"

namespace dg {
namespace {

// The second piece of the text split at every space; empty pieces count, as between two
// spaces in a row.
std::string_view SecondPiece(std::string_view text, bool& exists) {
    const size_t first = text.find(' ');
    exists = first != std::string_view::npos;
    if (!exists) {
        return {};
    }
    const std::string_view rest = text.substr(first + 1);
    return rest.substr(0, rest.find(' '));
}

}  // namespace

bool NotificationPermissionManager::IsAndroid13OrHigher(std::string_view os) {
    if (os.starts_with("Android 13")) {
        return true;
    }
    bool exists = false;
    std::string_view piece = SecondPiece(os, exists);
    if (!exists) {
        return false;
    }
    // A number as the platform's parser reads one: white space around it and a sign allowed.
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front()))) {
        piece.remove_prefix(1);
    }
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back()))) {
        piece.remove_suffix(1);
    }
    if (piece.starts_with('+')) {
        piece.remove_prefix(1);
    }
    int version = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), version);
    if (error != std::errc() || end != piece.data() + piece.size() || piece.empty()) {
        return false;
    }
    return version > 12;
}

bool NotificationPermissionManager::IsAndroid13OrHigher() const {
    return IsAndroid13OrHigher(device.operatingSystem);
}

void NotificationPermissionManager::Start() {
    if (device.isAndroid && IsAndroid13OrHigher()) {
        RequestNotificationPermission();
    }
}

void NotificationPermissionManager::RequestNotificationPermission() {
    if (!java) {
        world().log.Error("Notification settings: no Java runtime to ask.");
        return;
    }
    JavaBridge& bridge = *java;
    try {
        // Each reference is owned as soon as it is taken, so a failing call further on still
        // releases everything taken before it.
        const JavaRef activity(bridge, bridge.GetStaticObjectField(playerClass, "currentActivity"));
        const JavaRef context(bridge,
                              bridge.CallObjectMethod(activity.get(), "getApplicationContext", {}));
        const bool enabled = bridge.CallStaticBooleanMethod(
            "android.app.NotificationManager", "areNotificationsEnabled", {context.get()});
        if (enabled) {
            return;
        }
        const JavaRef intent(
            bridge, bridge.NewObject("android.content.Intent",
                                     {std::string("android.settings.APP_NOTIFICATION_SETTINGS")}));
        const std::string packageName =
            bridge.CallStringMethod(context.get(), "getPackageName", {});
        // putExtra answers the intent again, as a reference of its own.
        const JavaRef sameIntent(
            bridge, bridge.CallObjectMethod(
                        intent.get(), "putExtra",
                        {std::string("android.provider.extra.APP_PACKAGE"), packageName}));
        bridge.CallVoidMethod(activity.get(), "startActivity", {intent.get()});
    } catch (const std::exception& e) {
        world().log.Error(std::string("Notification settings could not be opened: ") + e.what());
    }
}

}  // namespace dg
