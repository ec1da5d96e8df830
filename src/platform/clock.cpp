/*
 * Reads clocks and converts between instants, dates, durations and their text forms. Arithmetic on
 * instants goes through addSaturating, so an extreme offset or step stops at an end of the range
 * instead of wrapping; FakeClock then narrows the result to its own years. Parsers check the exact
 * shape first, read fixed positions with readDigits and answer nullopt on any mismatch, while the
 * formatters build their text from appendPadded. Formatting an instant uses its own day-to-date
 * arithmetic, because its years can lie beyond what std::chrono's year holds.
 */
#include "platform/clock.hpp"

#include <algorithm>
#include <ctime>

namespace sd {

namespace {

using namespace std::chrono;

// Reads exactly `width` ASCII digits at text[pos]; nothing else counts as a digit.
std::optional<int> readDigits(std::string_view text, std::size_t pos, std::size_t width) {
    if (pos + width > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = pos; i < pos + width; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Looks at the first 10 characters only and ignores what follows, so callers must fix the length
// themselves.
std::optional<year_month_day> readDate(std::string_view text) {
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto y = readDigits(text, 0, 4);
    const auto m = readDigits(text, 5, 2);
    const auto d = readDigits(text, 8, 2);
    // Year 0 needs its own test: std::chrono counts it as a valid year, so ok() below would let it
    // through.
    if (!y || !m || !d || *y < 1) return std::nullopt;
    const year_month_day date{year{*y}, month{static_cast<unsigned>(*m)},
                              day{static_cast<unsigned>(*d)}};
    // Catches days the month lacks, such as 2023-02-29, as well as month or day 00.
    if (!date.ok()) return std::nullopt;
    return date;
}

// The width counts digits and not the sign, and longer numbers are never cut: -5 at width 4 gives
// "-0005".
void appendPadded(std::string& out, long long value, int width) {
    if (value < 0) {
        out += '-';
        value = -value;
    }
    const std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
    out += digits;
}

// The proleptic Gregorian date of a day count from 1970-01-01, for any count an instant can give
// (std::chrono's year holds only +-32767).
struct CivilDate {
    long long year;
    unsigned month;
    unsigned day;
};

// Counts in 400-year eras of 146097 days, with years starting on 1 March so that the leap day
// falls last. Day 0 becomes 719468: era 4, day 135080 of it, year 369, day 306 of that year,
// shifted month 10, which is 1 January 1970.
CivilDate civilFromDays(long long z) {
    z += 719468;
    // Division truncates toward zero, so a negative count is lowered first to land in the era
    // below; dayOfEra then stays within 0 to 146096.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(z - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    // January and February close the March-based year, so they belong to the next calendar year.
    return {static_cast<long long>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month,
            dayOfYear - (153 * shiftedMonth + 2) / 5 + 1};
}

}  // namespace

year_month_day DeviceClock::localToday() const {
    // floor rather than a cast, so that an instant before 1970 falls on the day it belongs to and
    // not the one after.
    return year_month_day{floor<days>(addSaturating(utcNow(), localOffset()))};
}

UtcTime SystemClock::utcNow() const {
    return time_point_cast<UtcDuration>(system_clock::now());
}

minutes SystemClock::localOffset() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return minutes{0};
    // tm_gmtoff is in seconds; any part below a minute is dropped toward zero.
    return duration_cast<minutes>(seconds{local.tm_gmtoff});
}

year_month_day SystemClock::localToday() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Without a usable time zone the device's day is the UTC day.
    if (localtime_r(&now, &local) == nullptr) return year_month_day{floor<days>(utcNow())};
    // The date comes straight from the broken-down local time, so the offset's cut to whole
    // minutes cannot shift it. tm_year counts from 1900 and tm_mon from 0.
    return year_month_day{year{local.tm_year + 1900},
                          month{static_cast<unsigned>(local.tm_mon + 1)},
                          day{static_cast<unsigned>(local.tm_mday)}};
}

void FakeClock::setUtc(UtcTime t) {
    now_ = std::clamp(t, kEarliest, kLatest);
}

void FakeClock::advance(UtcDuration d) {
    // Saturating before the clamp matters: a wrapped sum would be clamped to the wrong end of the
    // range.
    setUtc(addSaturating(now_, d));
}

UtcTime addSaturating(UtcTime t, UtcDuration d) {
    using Rep = UtcDuration::rep;
    Rep sum = 0;
    if (__builtin_add_overflow(t.time_since_epoch().count(), d.count(), &sum)) {
        // A sum overflows only when both terms have the same sign, so the sign of d tells which
        // end was passed.
        return d.count() > 0 ? UtcTime::max() : UtcTime::min();
    }
    return UtcTime{UtcDuration{sum}};
}

UtcTime addHours(UtcTime t, std::int64_t hours) {
    constexpr UtcDuration::rep kPerHour = duration_cast<UtcDuration>(std::chrono::hours{1}).count();
    UtcDuration::rep span = 0;
    // The product can overflow before anything is added, so it is checked separately; the sign of
    // hours picks the end.
    if (__builtin_mul_overflow(hours, kPerHour, &span)) {
        return hours > 0 ? UtcTime::max() : UtcTime::min();
    }
    return addSaturating(t, UtcDuration{span});
}

double differenceInSeconds(UtcTime a, UtcTime b) {
    const auto ra = a.time_since_epoch().count();
    const auto rb = b.time_since_epoch().count();
    UtcDuration::rep diff = 0;
    // Exact for every pair that does not overflow; the far ends of the range fall back to doubles.
    if (!__builtin_sub_overflow(ra, rb, &diff)) {
        return duration<double>(UtcDuration{diff}).count();
    }
    // The counts are microseconds, hence 1e6.
    return (static_cast<double>(ra) - static_cast<double>(rb)) / 1e6;
}

std::optional<UtcTime> parseIso8601Utc(std::string_view text) {
    // The fixed length and separators are settled first, so the digit reads below cannot run past
    // the end.
    if (text.size() != 20 || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
        text[19] != 'Z') {
        return std::nullopt;
    }
    const auto date = readDate(text.substr(0, 10));
    const auto h = readDigits(text, 11, 2);
    const auto m = readDigits(text, 14, 2);
    const auto s = readDigits(text, 17, 2);
    // A leap second (":60") and "24:00:00" are both refused.
    if (!date || !h || !m || !s || *h > 23 || *m > 59 || *s > 59) return std::nullopt;
    return UtcTime{sys_days{*date} + hours{*h} + minutes{*m} + seconds{*s}};
}

std::string formatIso8601Utc(UtcTime t) {
    // Whole seconds and days by plain division, which cannot overflow at the ends of the range.
    const long long total = floor<seconds>(t).time_since_epoch().count();
    long long dayCount = total / 86400;
    long long secondOfDay = total % 86400;
    // One second before 1970 gives total -1: day 0 and second -1, corrected to day -1 and second
    // 86399, written 1969-12-31T23:59:59Z.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --dayCount;
    }
    const CivilDate date = civilFromDays(dayCount);
    std::string out;
    appendPadded(out, date.year, 4);
    out += '-';
    appendPadded(out, date.month, 2);
    out += '-';
    appendPadded(out, date.day, 2);
    out += 'T';
    appendPadded(out, secondOfDay / 3600, 2);
    out += ':';
    appendPadded(out, secondOfDay / 60 % 60, 2);
    out += ':';
    appendPadded(out, secondOfDay % 60, 2);
    out += 'Z';
    return out;
}

// "1h30m" gives 3600 + 1800 = 5400 seconds.
std::optional<seconds> parseDuration(std::string_view text) {
    static constexpr struct {
        char unit;
        long long perUnit;
    } kUnits[] = {{'h', 3600}, {'m', 60}, {'s', 1}};

    long long total = 0;
    std::size_t pos = 0;
    std::size_t nextUnit = 0;  // units must come in the order h, m, s, each at most once
    while (pos < text.size()) {
        long long value = 0;
        std::size_t digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // Nine digits keep the sum far from overflow: even 999999999 hours is about 3.6e12
            // seconds.
            if (++digits > 9) return std::nullopt;
            value = value * 10 + (text[pos++] - '0');
        }
        // Refuses a unit without a number ("h") and a number without a unit ("90").
        if (digits == 0 || pos == text.size()) return std::nullopt;
        const char unit = text[pos++];
        while (nextUnit < std::size(kUnits) && kUnits[nextUnit].unit != unit) ++nextUnit;
        if (nextUnit == std::size(kUnits)) return std::nullopt;
        // Stepping past the matched unit enforces the order: after "30m" only s is left, so
        // "30m1h" and "1m2m" fail.
        total += value * kUnits[nextUnit++].perUnit;
    }
    // Only an empty text gets here with pos still 0; it is no duration, whereas "0s" is a valid
    // zero.
    if (pos == 0) return std::nullopt;
    return seconds{total};
}

std::string formatInvariantDate(year_month_day date) {
    std::string out;
    out.reserve(10);
    appendPadded(out, static_cast<int>(date.year()), 4);
    out += '-';
    appendPadded(out, static_cast<unsigned>(date.month()), 2);
    out += '-';
    appendPadded(out, static_cast<unsigned>(date.day()), 2);
    return out;
}

std::optional<year_month_day> parseInvariantDate(std::string_view text) {
    // readDate would accept trailing characters, so the exact length is required here.
    if (text.size() != 10) return std::nullopt;
    return readDate(text);
}

}  // namespace sd
