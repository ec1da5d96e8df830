#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sd {

// An instant in UTC. Microseconds: stored time texts hold whole seconds, while the waits measured
// between two instants are fractional seconds.
using UtcDuration = std::chrono::microseconds;
using UtcTime = std::chrono::sys_time<UtcDuration>;

// The device's clock: the current UTC time, the device's offset from UTC and its local calendar
// date. The engine owns one; play uses SystemClock, the session runner and tests a FakeClock.
class DeviceClock {
  public:
    virtual ~DeviceClock() = default;

    [[nodiscard]] virtual UtcTime utcNow() const = 0;
    // Local time minus UTC at the current instant (east of Greenwich is positive).
    [[nodiscard]] virtual std::chrono::minutes localOffset() const = 0;
    // Today's date on the device's local calendar.
    [[nodiscard]] virtual std::chrono::year_month_day localToday() const;
};

// Real time; the local offset and date come from the system time zone.
class SystemClock final : public DeviceClock {
  public:
    [[nodiscard]] UtcTime utcNow() const override;
    [[nodiscard]] std::chrono::minutes localOffset() const override;
    [[nodiscard]] std::chrono::year_month_day localToday() const override;
};

// A clock that moves only when told to. A fresh one reads kStart (2026-01-01T00:00:00Z) with a
// local offset of 0, so that runs and tests that never set it are still reproducible. It stays
// within the years 0001 to 9999, the instants a stored time can hold: setting or moving it
// further stops at the end of that range.
class FakeClock final : public DeviceClock {
  public:
    static constexpr UtcTime kStart{
        std::chrono::sys_days{std::chrono::year{2026} / std::chrono::January / 1}};
    static constexpr UtcTime kEarliest{
        std::chrono::sys_days{std::chrono::year{1} / std::chrono::January / 1}};
    static constexpr UtcTime kLatest{
        std::chrono::sys_days{std::chrono::year{10000} / std::chrono::January / 1} -
        UtcDuration{1}};

    [[nodiscard]] UtcTime utcNow() const override { return now_; }
    [[nodiscard]] std::chrono::minutes localOffset() const override { return offset_; }

    void setUtc(UtcTime t);
    // Moves the clock by d (backwards when negative).
    void advance(UtcDuration d);
    void setOffset(std::chrono::minutes offset) { offset_ = offset; }

  private:
    UtcTime now_ = kStart;
    std::chrono::minutes offset_{0};
};

// t plus a number of whole hours; saturates at the ends of UtcTime's range instead of overflowing.
[[nodiscard]] UtcTime addHours(UtcTime t, std::int64_t hours);
// t plus d, saturating likewise.
[[nodiscard]] UtcTime addSaturating(UtcTime t, UtcDuration d);
// a minus b in seconds, with fractions (negative when a is earlier than b).
[[nodiscard]] double differenceInSeconds(UtcTime a, UtcTime b);

// The session scripts' instants: exactly "YYYY-MM-DDTHH:MM:SSZ", years 0001 to 9999. Formatting
// takes any instant (a year outside 0000 to 9999 is written with its sign or its extra digits).
[[nodiscard]] std::optional<UtcTime> parseIso8601Utc(std::string_view text);
[[nodiscard]] std::string formatIso8601Utc(UtcTime t);

// A length of time as the session scripts write it: "12h", "90m", "30s" or a combination in the
// order hours, minutes, seconds ("1h30m", "2h0m15s"); each number has 1 to 9 digits.
[[nodiscard]] std::optional<std::chrono::seconds> parseDuration(std::string_view text);

// The culture-invariant "yyyy-MM-dd" date. Parsing is exact: four-digit year from 0001, two-digit
// month and day, a real calendar date, nothing before or after.
[[nodiscard]] std::string formatInvariantDate(std::chrono::year_month_day date);
[[nodiscard]] std::optional<std::chrono::year_month_day> parseInvariantDate(std::string_view text);

}  // namespace sd
