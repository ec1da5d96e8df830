/*
 * Tests the clocks and the conversions between instants, durations, calendar dates and their text
 * forms. The local date is derived from a UTC instant and an offset. The fake clock takes both
 * from the test and gives exact results, while the system clock can only be checked for agreement
 * with itself. Most tests build their instants from ISO text through one helper, so they also rest
 * on the parser that the later tests check in detail.
 */
#include "platform/clock.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace sd {
namespace {

using namespace std::chrono;

// Records a failure that names the text if it does not parse, then returns the epoch so the test
// can go on. ASSERT is no option here, as it needs a function returning void.
UtcTime at(std::string_view iso) {
    const auto t = parseIso8601Utc(iso);
    EXPECT_TRUE(t.has_value()) << iso;
    return t.value_or(UtcTime{});
}

TEST(FakeClock, StartsAtTheDocumentedInstantAndMovesOnlyWhenTold) {
    FakeClock clock;
    EXPECT_EQ(formatIso8601Utc(clock.utcNow()), "2026-01-01T00:00:00Z");
    EXPECT_EQ(clock.localOffset(), minutes{0});
    EXPECT_EQ(clock.localToday(), 2026y / January / 1);

    clock.advance(*parseDuration("1h30m"));
    clock.advance(milliseconds{250});
    EXPECT_EQ(clock.utcNow(), at("2026-01-01T01:30:00Z") + milliseconds{250});
    // Two hours back from 01:30:00.250 crosses midnight into 31 December, so the year changes as
    // well.
    clock.advance(-hours{2});
    EXPECT_EQ(clock.localToday(), 2025y / December / 31);
    clock.setUtc(at("2030-06-01T12:00:00Z"));
    EXPECT_EQ(clock.utcNow(), at("2030-06-01T12:00:00Z"));
}

// The local day is what the daily gift compares; it turns at local midnight, not at UTC midnight.
TEST(FakeClock, LocalDateFollowsTheOffset) {
    // The rows sit on both sides of local midnight: 23:30 UTC plus 30 minutes is exactly 00:00 of
    // the next day, plus 29 only 23:59. At -12 hours, 12:00:00 UTC is 00:00 of the same day and
    // 11:59:59 still belongs to the day before.
    struct Case {
        const char* utc;
        int offsetMinutes;
        year_month_day today;
    };
    const std::vector<Case> cases = {
        {"2026-01-01T23:30:00Z", 0, 2026y / January / 1},
        {"2026-01-01T23:30:00Z", 30, 2026y / January / 2},
        {"2026-01-01T23:30:00Z", 29, 2026y / January / 1},
        {"2026-01-01T00:30:00Z", -60, 2025y / December / 31},
        {"2024-02-28T23:00:00Z", 60, 2024y / February / 29},
        {"2026-06-15T11:00:00Z", 14 * 60, 2026y / June / 16},
        {"2026-06-15T11:59:59Z", -12 * 60, 2026y / June / 14},
        {"2026-06-15T12:00:00Z", -12 * 60, 2026y / June / 15},
    };
    FakeClock clock;
    for (const auto& c : cases) {
        clock.setUtc(at(c.utc));
        clock.setOffset(minutes{c.offsetMinutes});
        EXPECT_EQ(clock.localToday(), c.today) << c.utc << " " << c.offsetMinutes;
    }
}

// A script may move the clock by a huge duration; the clock stops at the last instant a stored
// time can hold, and its local date stays a real date.
TEST(FakeClock, StaysWithinTheYearsAStoredTimeCanHold) {
    FakeClock clock;
    clock.advance(*parseDuration("999999999h"));
    // One such advance is about 114,000 years and already ends at the limit; the second starts
    // there and must leave the clock in place.
    clock.advance(*parseDuration("999999999h"));
    EXPECT_EQ(formatIso8601Utc(clock.utcNow()), "9999-12-31T23:59:59Z");
    clock.setOffset(hours{14});
    // The limit holds for the UTC instant, not for the local date, which an offset of 14 hours
    // carries into year 10000.
    EXPECT_EQ(clock.localToday(), year{10000} / January / 1);
    clock.setUtc(UtcTime::min());
    EXPECT_EQ(formatIso8601Utc(clock.utcNow()), "0001-01-01T00:00:00Z");
    clock.advance(-hours{1});
    EXPECT_EQ(clock.utcNow(), FakeClock::kEarliest);
}

TEST(SystemClock, OffsetAndLocalDateAgreeWithUtc) {
    const SystemClock clock;
    const minutes offset = clock.localOffset();
    // Civil time zones lie between 12 hours behind UTC and 14 ahead.
    EXPECT_LE(abs(offset), hours{14});
    const UtcTime before = clock.utcNow();
    const year_month_day today = clock.localToday();
    const UtcTime after = clock.utcNow();
    // The date is read between the two instants; it may be either one's local day at midnight.
    const auto dayBefore = year_month_day{floor<days>(before + offset)};
    const auto dayAfter = year_month_day{floor<days>(after + offset)};
    EXPECT_TRUE(today == dayBefore || today == dayAfter);
    // The machine's time is not known to the test, so a coarse lower bound is all it can check.
    EXPECT_GT(before, at("2020-01-01T00:00:00Z"));
}

TEST(TimeArithmetic, HoursAndDifferences) {
    const UtcTime t = at("2026-12-29T23:05:00Z");
    EXPECT_EQ(addHours(t, 12), at("2026-12-30T11:05:00Z"));
    EXPECT_EQ(addHours(t, -24), at("2026-12-28T23:05:00Z"));
    // The largest 32-bit hour count is about 7.7e18 microseconds, which still fits a 64-bit count
    // and must be added exactly. The 64-bit extremes below do not fit and stop at the ends of the
    // range.
    EXPECT_EQ(addHours(t, std::numeric_limits<std::int32_t>::max()) - t,
              hours{std::numeric_limits<std::int32_t>::max()});
    EXPECT_EQ(addHours(t, std::numeric_limits<std::int64_t>::max()), UtcTime::max());
    EXPECT_EQ(addHours(t, std::numeric_limits<std::int64_t>::min()), UtcTime::min());

    // The sign is that of the first argument minus the second, and fractions of a second are kept.
    EXPECT_DOUBLE_EQ(differenceInSeconds(t + milliseconds{1500}, t), 1.5);
    EXPECT_DOUBLE_EQ(differenceInSeconds(t, t + milliseconds{2500}), -2.5);
    EXPECT_DOUBLE_EQ(differenceInSeconds(t + microseconds{1}, t), 1e-6);
    EXPECT_DOUBLE_EQ(differenceInSeconds(addHours(t, 12), t), 43200.0);
    // The full range is 2^64 microseconds, about 1.84e13 seconds. Subtracting the two ends as
    // 64-bit integers would overflow.
    const double wide = differenceInSeconds(UtcTime::max(), UtcTime::min());
    EXPECT_GT(wide, 1.8e13);
    EXPECT_LT(wide, 1.9e13);
}

TEST(SessionTime, ParsesExactlyTheIsoForm) {
    EXPECT_EQ(at("2026-12-29T23:05:00Z") - at("2026-12-29T00:00:00Z"), hours{23} + minutes{5});
    EXPECT_EQ(at("1970-01-01T00:00:00Z"), UtcTime{});
    for (const char* iso : {"2026-12-29T23:05:00Z", "0001-01-01T00:00:00Z", "9999-12-31T23:59:59Z",
                            "2024-02-29T12:00:00Z"}) {
        EXPECT_EQ(formatIso8601Utc(at(iso)), iso);
    }
    // Formatting drops the fraction by rounding down: 999 ms past the second still shows that
    // second, while 1 ms before it shows the previous one.
    EXPECT_EQ(formatIso8601Utc(at("2026-01-01T00:00:00Z") + milliseconds{999}),
              "2026-01-01T00:00:00Z");
    EXPECT_EQ(formatIso8601Utc(at("2026-01-01T00:00:00Z") - milliseconds{1}),
              "2025-12-31T23:59:59Z");
    EXPECT_EQ(formatIso8601Utc(UtcTime::max()), "294247-01-10T04:00:54Z");
    // Before 1970 the count is negative, and rounding must still go toward the past, not toward
    // zero.
    EXPECT_EQ(formatIso8601Utc(UtcTime::min()), "-290308-12-21T19:59:05Z");

    // Covers absent and extra characters, a wrong separator, a lower-case z, a sign in place of a
    // digit, and fields of the right shape but out of range, such as hour 24, second 60 or 29
    // February in a common year.
    for (const char* bad : {"", "2026-12-29", "2026-12-29T23:05:00", "2026-12-29 23:05:00Z",
                            "2026-12-29T23:05:00z", "2026-12-29T24:00:00Z", "2026-12-29T23:60:00Z",
                            "2026-12-29T23:05:60Z", "2026-02-29T00:00:00Z", "0000-01-01T00:00:00Z",
                            "2026-1-29T23:05:00Z", "+026-12-29T23:05:00Z", "2026-12-29T23:05:00Z ",
                            "2026-12-29T23:05:00.5Z", "2026-12-29T23:05:0xZ"}) {
        EXPECT_EQ(parseIso8601Utc(bad), std::nullopt) << bad;
    }
}

TEST(SessionTime, ParsesDurations) {
    // Units are h, m and s, in that order and each at most once, with whole numbers of up to nine
    // digits: 999999999h passes and 1000000000h does not.
    const std::vector<std::pair<const char*, std::optional<seconds>>> cases = {
        {"12h", hours{12}},
        {"90m", minutes{90}},
        {"30s", seconds{30}},
        {"1h30m", hours{1} + minutes{30}},
        {"2h0m15s", hours{2} + seconds{15}},
        {"1m1s", seconds{61}},
        {"0s", seconds{0}},
        {"999999999h", hours{999999999}},
        {"", std::nullopt},
        {"12", std::nullopt},
        {"h", std::nullopt},
        {"1d", std::nullopt},
        {"30m1h", std::nullopt},
        {"1h1h", std::nullopt},
        {"-5s", std::nullopt},
        {"1.5h", std::nullopt},
        {"1h 30m", std::nullopt},
        {"1H", std::nullopt},
        {"1000000000h", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(parseDuration(text), expected) << text;
    }
}

TEST(InvariantDate, FormatsAndParsesExactly) {
    EXPECT_EQ(formatInvariantDate(2026y / December / 26), "2026-12-26");
    EXPECT_EQ(formatInvariantDate(2026y / January / 5), "2026-01-05");
    EXPECT_EQ(formatInvariantDate(year{1} / March / 9), "0001-03-09");
    EXPECT_EQ(parseInvariantDate("2026-12-26"), 2026y / December / 26);
    EXPECT_EQ(parseInvariantDate("2024-02-29"), 2024y / February / 29);
    EXPECT_EQ(parseInvariantDate("0001-01-01"), year{1} / January / 1);
    EXPECT_EQ(parseInvariantDate("9999-12-31"), year{9999} / December / 31);

    // The explicit length keeps the trailing NUL as an eleventh character. The list below holds
    // std::string for the same reason, since a plain C string would end before it and look like a
    // valid date.
    const std::string nul("2026-12-26\0", 11);
    for (const std::string& bad : std::vector<std::string>{
             "", "2026-12-2", "2026-2-03", "26-12-26", "2023-02-29", "2026-04-31", "2026-13-01",
             "2026-00-10", "2026-12-00", "0000-01-01", " 2026-12-26", "2026-12-26 ", "2026/12/26",
             "2026-12-26T00:00:00", "+026-12-26", "2026-1a-26", "12/26/2026", nul}) {
        EXPECT_EQ(parseInvariantDate(bad), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace sd
