/*
 * Converts between a count of ticks since 0001-01-01, calendar fields and text. The builders turn
 * a date into a day number and add the time of day; the field getters go back by division and
 * remainder. Parse walks the text once, left to right, through a Cursor and checks each range
 * before it calls FromParts, which checks nothing itself. The ticks hold the local wall clock
 * throughout, and the offset travels beside them.
 */
#include "platform/services/DateTime.h"

#include <cctype>
#include <chrono>
#include <cstdio>

namespace dg {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

// Day 0 is 0001-01-01.
int64_t DaysFromCivil(int y, int m, int d) {
    // Both dates become day counts of the standard calendar, so the difference is exact across
    // leap years: 1970-01-01 gives 719162.
    const sys_days epoch{year{1} / 1 / 1};
    const sys_days date{year{y} / static_cast<unsigned>(m) / static_cast<unsigned>(d)};
    return (date - epoch).count();
}

year_month_day CivilFromDays(int64_t days) {
    const sys_days epoch{year{1} / 1 / 1};
    return year_month_day{epoch + std::chrono::days{days}};
}

bool ValidDate(int y, int m, int d) {
    // These bounds come first because the casts below would turn a negative month or day into a
    // large unsigned number. ok() then settles the length of the month: 2024-02-29 passes,
    // 2023-02-29 does not.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) {
        return false;
    }
    return year_month_day{year{y} / static_cast<unsigned>(m) / static_cast<unsigned>(d)}.ok();
}

// Reads exactly `count` digits.
class Cursor {
  public:
    explicit Cursor(std::string_view text) : text_(text) {}

    // On failure out keeps its old value, but digits already read stay consumed, so the caller has
    // to give up rather than try another form at the same place.
    bool Digits(int count, int& out) {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
                return false;
            }
            value = value * 10 + (text_[pos_++] - '0');
        }
        out = value;
        return true;
    }
    bool Take(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool AtDigit() const {
        return pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]));
    }
    bool AtEnd() const { return pos_ >= text_.size(); }
    // The end of the text reads as '\0', which matches none of the separators or signs that Parse
    // looks for.
    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

  private:
    std::string_view text_;
    size_t pos_ = 0;
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace

DateTime DateTime::FromParts(int y, int mo, int d, int h, int mi, int s, int64_t fractionTicks,
                             int offset) {
    DateTime t;
    // The time is folded into seconds before scaling: 01:02:03 is (1 * 60 + 2) * 60 + 3 = 3723
    // seconds. The int64_t cast keeps the sum in 64 bits.
    t.ticks = DaysFromCivil(y, mo, d) * TicksPerDay +
              ((static_cast<int64_t>(h) * 60 + mi) * 60 + s) * TicksPerSecond + fractionTicks;
    t.offsetMinutes = offset;
    return t;
}

DateTime DateTime::FromUnixTime(int64_t unixSeconds, int64_t fractionTicks, int offset) {
    const int64_t unixEpochDays = DaysFromCivil(1970, 1, 1);
    DateTime t;
    // unixSeconds counts in UTC, so the offset is added to get the local reading: second 0 at
    // offset 60 becomes 1970-01-01T01:00:00.
    t.ticks = unixEpochDays * TicksPerDay + (unixSeconds + int64_t{offset} * 60) * TicksPerSecond +
              fractionTicks;
    t.offsetMinutes = offset;
    return t;
}

int DateTime::Year() const {
    return static_cast<int>(CivilFromDays(DayNumber()).year());
}
int DateTime::Month() const {
    return static_cast<int>(static_cast<unsigned>(CivilFromDays(DayNumber()).month()));
}
int DateTime::Day() const {
    return static_cast<int>(static_cast<unsigned>(CivilFromDays(DayNumber()).day()));
}
int DateTime::Hour() const {
    // The remainder drops the whole days, and the division counts hours: 17:05 is 1025 minutes
    // into the day, and 1025 / 60 is 17.
    return static_cast<int>(ticks % TicksPerDay / (60 * TicksPerMinute));
}
int DateTime::Minute() const {
    return static_cast<int>(ticks % (60 * TicksPerMinute) / TicksPerMinute);
}
int DateTime::Second() const {
    return static_cast<int>(ticks % TicksPerMinute / TicksPerSecond);
}

std::string DateTime::ToRoundTrip() const {
    // The sign is printed on its own, so the parts must be positive: -90 becomes "-01:30", where
    // dividing it directly would give -1 and -30.
    const int absOffset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld%c%02d:%02d", Year(),
                  Month(), Day(), Hour(), Minute(), Second(),
                  static_cast<long long>(ticks % TicksPerSecond), offsetMinutes < 0 ? '-' : '+',
                  absOffset / 60, absOffset % 60);
    return buf;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    Cursor c(Trim(text));
    int y = 0;
    int mo = 0;
    int d = 0;
    if (!c.Digits(4, y)) {
        return std::nullopt;
    }
    // The first separator must also be the second, so "2024/03/09" is read and "2024-03/09" is
    // refused.
    const char sep = c.Peek();
    if ((sep != '-' && sep != '/') || !c.Take(sep) || !c.Digits(2, mo) || !c.Take(sep) ||
        !c.Digits(2, d) || !ValidDate(y, mo, d)) {
        return std::nullopt;
    }
    int h = 0;
    int mi = 0;
    int s = 0;
    int64_t fraction = 0;
    // A date alone means midnight, but once a 'T' or space is taken, hours and minutes must
    // follow.
    if (c.Take('T') || c.Take(' ')) {
        if (!c.Digits(2, h) || !c.Take(':') || !c.Digits(2, mi) || h > 23 || mi > 59) {
            return std::nullopt;
        }
        if (c.Take(':')) {
            if (!c.Digits(2, s) || s > 59) {
                return std::nullopt;
            }
            if (c.Take('.') || c.Take(',')) {
                if (!c.AtDigit()) {
                    return std::nullopt;
                }
                // Digits past the seventh are finer than a tick and are dropped.
                int64_t scale = TicksPerSecond / 10;
                // scale starts at 1,000,000 and loses a zero per digit, so ".25" adds 2,000,000 +
                // 500,000 ticks. After seven digits it is 0, and the loop goes on only to consume
                // the rest.
                while (c.AtDigit()) {
                    int digit = 0;
                    c.Digits(1, digit);
                    fraction += digit * scale;
                    scale /= 10;
                }
            }
        }
    }
    int offset = 0;
    if (c.Take('Z')) {
        offset = 0;
    } else if (c.Peek() == '+' || c.Peek() == '-') {
        // The branch is entered only on a sign, so when '-' is not taken the comma expression
        // consumes the '+' and yields 1.
        const int sign = c.Take('-') ? -1 : (c.Take('+'), 1);
        int oh = 0;
        int om = 0;
        if (!c.Digits(2, oh)) {
            return std::nullopt;
        }
        // Minutes may follow with or without a colon, or be left out: "+05:30" and "+0530" both
        // give 330, "+05" gives 300. A lone third digit, as in "+053", is refused.
        if (c.Take(':')) {
            if (!c.Digits(2, om)) {
                return std::nullopt;
            }
        } else if (c.AtDigit() && !c.Digits(2, om)) {
            return std::nullopt;
        }
        if (oh > 14 || om > 59) {
            return std::nullopt;
        }
        offset = sign * (oh * 60 + om);
    }
    // Leftover characters refuse the whole text, so a reading is never taken from just the front
    // of it.
    if (!c.AtEnd()) {
        return std::nullopt;
    }
    return FromParts(y, mo, d, h, mi, s, fraction, offset);
}

DateTime DateTime::ParseOrMin(std::string_view text) {
    // A caller cannot tell a failed parse from text that really says 0001-01-01; where that
    // matters, use Parse.
    return Parse(text).value_or(MinValue());
}

}  // namespace dg
