/*
 * Keeps notifications in two lists: sending adds to the schedule, and Deliver moves an entry to
 * the shade and raises the event. Ids keep counting up after a cancel, so they stay unique within
 * one fake.
 */
#include "platform/services/FakeLocalNotifications.h"

#include <algorithm>

namespace dg {

void FakeLocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    registeredChannels.push_back(channel);
}

int FakeLocalNotifications::SendNotification(const Notification& notification,
                                             const std::string& channelId) {
    const int id = nextId_++;
    scheduled.push_back({id, channelId, notification});
    return id;
}

void FakeLocalNotifications::CancelAllScheduledNotifications() {
    ++cancelAllCount;
    scheduled.clear();
}

void FakeLocalNotifications::CancelDisplayedNotification(int id) {
    std::erase_if(displayed, [id](const Entry& e) { return e.id == id; });
}

bool FakeLocalNotifications::Deliver(int id) {
    const auto it = std::find_if(scheduled.begin(), scheduled.end(),
                                 [id](const Entry& e) { return e.id == id; });
    if (it == scheduled.end()) {
        return false;
    }
    // Copied because the erase destroys the element that the iterator points to.
    const Entry entry = *it;
    scheduled.erase(it);
    displayed.push_back(entry);
    // Raised after both lists are updated, so a handler can already cancel the displayed entry by
    // its id.
    OnNotificationReceived.Raise({entry.id, entry.channelId, entry.notification});
    return true;
}

}  // namespace dg
