#include "platform/services/Clock.h"

#include <chrono>
#include <ctime>

namespace dg {

DateTime SystemClockSource::Now() const {
    const auto now = std::chrono::system_clock::now();
    const auto sinceEpoch = now.time_since_epoch();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const int64_t fraction =
        std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch - seconds).count() / 100;
    const std::time_t t = static_cast<std::time_t>(seconds.count());
    std::tm local{};
    // The offset is asked for this very instant, so daylight saving is followed as it changes.
    const int offsetMinutes = localtime_r(&t, &local) ? static_cast<int>(local.tm_gmtoff / 60) : 0;
    return DateTime::FromUnixTime(seconds.count(), fraction, offsetMinutes);
}

}  // namespace dg
