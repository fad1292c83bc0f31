#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dg {

// A local date and time to the 100 ns tick, with the local offset from UTC it was taken in.
// The wall-clock reading and the offset are both kept, so the calendar day the player saw
// survives a round trip through text.
struct DateTime {
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerDay = 24 * 60 * TicksPerMinute;

    int64_t ticks = 0;      // local wall clock, since 0001-01-01T00:00:00
    int offsetMinutes = 0;  // local time minus UTC

    // 0001-01-01T00:00:00, what a missing or unreadable date stands for.
    static DateTime MinValue() { return {}; }
    // Year 1 to 9999; the fraction is in ticks below one second.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0, int64_t fractionTicks = 0, int offsetMinutes = 0);
    // Seconds since 1970-01-01T00:00:00Z, shown in the given offset.
    static DateTime FromUnixTime(int64_t unixSeconds, int64_t fractionTicks, int offsetMinutes);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    // Whole local days since 0001-01-01; two readings share a calendar date when equal.
    int64_t DayNumber() const { return ticks / TicksPerDay; }
    int64_t UtcTicks() const { return ticks - offsetMinutes * TicksPerMinute; }
    bool SameInstant(const DateTime& other) const { return UtcTicks() == other.UtcTicks(); }

    // "2024-03-09T17:05:22.1234567+01:00": seven fractional digits and the local offset.
    std::string ToRoundTrip() const;

    // Lenient: yyyy-MM-dd (or yyyy/MM/dd), optionally followed by 'T' or a space and
    // HH:mm[:ss[.fraction]], optionally followed by 'Z', +hh:mm, +hhmm or +hh (or '-').
    // Surrounding white space is ignored. Without an offset the reading is taken as UTC+0.
    static std::optional<DateTime> Parse(std::string_view text);
    // Absent, empty or unparsable text reads as MinValue().
    static DateTime ParseOrMin(std::string_view text);

    bool operator==(const DateTime&) const = default;
};

}  // namespace dg
