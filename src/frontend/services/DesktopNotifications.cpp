/*
 * Holds notifications until their time comes and then delivers them. SendNotification gives each
 * one an id and schedules it; Poll, called by the poller's Update, moves the due ones from
 * scheduled_ to displayed_ and raises the two events. The schedule and the next id are read once
 * in the constructor and saved as they change, while channels and displayed notifications live in
 * memory only. Nothing here locks, so the calls belong on one thread.
 */
#include "frontend/services/DesktopNotifications.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/services/Clock.h"

namespace dg {
namespace {

// Load refuses a file with any other number, so a change to the stored fields that older files
// cannot satisfy needs a new one.
constexpr int FormatVersion = 1;

using Json = nlohmann::ordered_json;

// The keys must match those FromJson reads, since a missing one makes at() throw and the whole
// file is refused.
Json ToJson(const ReceivedNotification& n) {
    return Json{{"id", n.id},
                {"channel", n.channelId},
                {"title", n.notification.title},
                {"text", n.notification.text},
                {"fireTime", n.notification.fireTime.ToRoundTrip()}};
}

// Strict: a schedule this program did not write is refused as a whole rather than guessed at.
ReceivedNotification FromJson(const Json& j) {
    ReceivedNotification n;
    n.id = j.at("id").get<int>();
    n.channelId = j.at("channel").get<std::string>();
    n.notification.title = j.at("title").get<std::string>();
    n.notification.text = j.at("text").get<std::string>();
    const auto fire = DateTime::Parse(j.at("fireTime").get<std::string>());
    // Thrown like the JSON library's own errors, so that Load handles every bad entry in one
    // place.
    if (!fire) {
        throw std::runtime_error("fireTime is not a date");
    }
    n.notification.fireTime = *fire;
    return n;
}

}  // namespace

DesktopNotifications::DesktopNotifications(std::filesystem::path file, const Clock& clock, Log& log)
    : file_(std::move(file)), clock_(clock), log_(log) {
    Load();
}

// Reads into locals and moves them into the members only after the last entry has parsed, so a
// failure halfway leaves the schedule empty and nextId_ at its start.
void DesktopNotifications::Load() {
    if (file_.empty()) {
        return;
    }
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) {
        return;
    }
    std::string problem;
    if (const auto text = files::ReadFile(file_)) {
        try {
            const Json root = Json::parse(*text);
            if (root.at("version").get<int>() != FormatVersion) {
                throw std::runtime_error("unknown version");
            }
            std::vector<ReceivedNotification> scheduled;
            int nextId = root.at("nextId").get<int>();
            const Json& list = root.at("scheduled");
            if (!list.is_array()) {
                throw std::runtime_error("scheduled is not a list");
            }
            for (const Json& entry : list) {
                scheduled.push_back(FromJson(entry));
                // Keeps new ids clear of the loaded ones: a stored nextId of 3 beside an entry
                // with id 7 gives 8.
                nextId = std::max(nextId, scheduled.back().id + 1);
            }
            scheduled_ = std::move(scheduled);
            nextId_ = nextId;
            return;
        } catch (const std::exception& e) {
            problem = e.what();
        }
    } else {
        problem = "it cannot be read";
    }
    // Reached only on failure, as a good load has already returned. The file is moved now because
    // the next Save would replace it.
    const std::filesystem::path aside = files::KeepAside(file_);
    log_.Warning("Notification schedule " + file_.string() + " is unusable (" + problem + "); " +
                 (aside.empty() ? std::string("it could not be moved aside")
                                : "kept aside as " + aside.string()) +
                 ", starting with none scheduled.");
    if (aside.empty()) {
        // Never write over a file nobody could read or move: stay in memory this run.
        file_.clear();
    }
}

void DesktopNotifications::Save() {
    if (file_.empty()) {
        return;
    }
    Json list = Json::array();
    for (const ReceivedNotification& n : scheduled_) {
        list.push_back(ToJson(n));
    }
    const Json root{{"version", FormatVersion}, {"nextId", nextId_}, {"scheduled", list}};
    const files::WriteResult result = files::WriteFileAtomic(file_, root.dump(2));
    // A failed write is only logged; the schedule in memory stays as it is, and the next change
    // writes the whole list again.
    if (!result.ok) {
        log_.Warning("Could not save the notification schedule: " + result.error);
    }
}

void DesktopNotifications::RegisterChannel(const NotificationChannel& channel) {
    const auto it = std::find_if(channels_.begin(), channels_.end(),
                                 [&](const NotificationChannel& c) { return c.id == channel.id; });
    // Registering a known id again replaces its entry, so there is one channel per id.
    if (it != channels_.end()) {
        *it = channel;
    } else {
        channels_.push_back(channel);
    }
}

const NotificationChannel* DesktopNotifications::FindChannel(const std::string& id) const {
    const auto it = std::find_if(channels_.begin(), channels_.end(),
                                 [&](const NotificationChannel& c) { return c.id == id; });
    // Points into channels_, so the pointer must not be kept across a RegisterChannel, which may
    // move the storage.
    return it == channels_.end() ? nullptr : &*it;
}

// A fire time already past is scheduled like any other and delivered by the next Poll, not from
// within this call.
int DesktopNotifications::SendNotification(const Notification& notification,
                                           const std::string& channelId) {
    const int id = nextId_;
    // Restarts at 1 after the largest int, because overflowing a signed int is undefined.
    nextId_ = nextId_ == std::numeric_limits<int>::max() ? 1 : nextId_ + 1;
    scheduled_.push_back({id, channelId, notification});
    Save();
    return id;
}

void DesktopNotifications::CancelAllScheduledNotifications() {
    // nextId_ is left alone, so later notifications do not take the ids of those already
    // displayed.
    scheduled_.clear();
    Save();
}

void DesktopNotifications::CancelDisplayedNotification(int id) {
    std::erase_if(displayed_, [id](const ReceivedNotification& n) { return n.id == id; });
}

void DesktopNotifications::Poll() {
    const int64_t now = clock_.Now().UtcTicks();
    std::vector<ReceivedNotification> due;
    std::erase_if(scheduled_, [&](const ReceivedNotification& n) {
        // Both sides are UTC ticks, so time zones play no part; a fire time equal to now counts as
        // due.
        if (n.notification.fireTime.UtcTicks() > now) {
            return false;
        }
        due.push_back(n);
        return true;
    });
    if (due.empty()) {
        return;
    }
    // Saved before any event is raised, so that a notification is not delivered again on the next
    // start if a handler ends the program.
    Save();
    // Stable, so notifications with the same fire time keep the order in which they were
    // scheduled.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a.notification.fireTime.UtcTicks() < b.notification.fireTime.UtcTicks();
    });
    // Walks the local list, so a handler may schedule or cancel notifications without disturbing
    // the loop.
    for (const ReceivedNotification& n : due) {
        displayed_.push_back(n);
        OnNotificationReceived.Raise(n);
        OnToast.Raise(n);
    }
}

void DesktopNotificationPoller::Update() {
    if (notifications) {
        notifications->Poll();
    }
}

}  // namespace dg
