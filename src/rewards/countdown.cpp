#include "rewards/countdown.hpp"

#include <cmath>
#include <cstring>

#include "platform/number_format.hpp"
#include "rewards/reward_tables.hpp"

namespace sd::rewards {

static_assert(kCountdownPattern == "{0:00}:{1:00}:{2:00}", "the short path below writes this");

namespace {

// Under 100 hours of wait, as a short countdown shows it.
constexpr double kShortCountdownSeconds = 100.0 * 3600.0;

}  // namespace

void writeCountdown(std::string& out, double seconds) {
    const double left = seconds > 0.0 ? seconds : 0.0;
    const std::int32_t hours = floorToInt32(left / 3600.0);
    if (left < kShortCountdownSeconds && hours < 100) {
        // The whole seconds modulo an hour are the floor of fmod(left, 3600) for any left >= 0,
        // and cost no library remainder: the countdown is rewritten every frame.
        const std::int32_t t = static_cast<std::int32_t>(left) % 3600;
        const int parts[3] = {hours, t / 60, t % 60};
        char shown[8];
        for (int i = 0; i < 3; ++i) {
            shown[3 * i] = static_cast<char>('0' + parts[i] / 10);
            shown[3 * i + 1] = static_cast<char>('0' + parts[i] % 10);
            if (i < 2) shown[3 * i + 2] = ':';
        }
        // Most frames show the second the label already has.
        if (out.size() == sizeof shown && std::memcmp(out.data(), shown, sizeof shown) == 0) return;
        out.assign(shown, sizeof shown);
        return;
    }
    const std::int32_t t = floorToInt32(std::fmod(left, 3600.0));
    formatNumbers(out, kCountdownPattern, hours, t / 60, t % 60);
}

void ShownCountdown::showOutsideTheKeptSecond(std::string& out, double seconds) {
    const double left = seconds > 0.0 ? seconds : 0.0;
    // Under 100 hours both are the floors writeCountdown takes (truncation, for a number >= 0).
    const bool brief = left < kShortCountdownSeconds;
    const std::int32_t hours = brief ? static_cast<std::int32_t>(left / 3600.0) : 0;
    const std::int32_t whole = brief ? static_cast<std::int32_t>(left) : 0;
    if (brief && valid_ && hours == hours_ && whole == whole_ && out.size() == sizeof text_ &&
        std::memcmp(out.data(), text_, sizeof text_) == 0) {
        return;
    }
    writeCountdown(out, seconds);
    // Only the short form is a function of these two alone.
    valid_ = brief && hours < 100 && out.size() == sizeof text_;
    from_ = 0.0;
    to_ = 0.0;
    if (!valid_) return;
    hours_ = hours;
    whole_ = whole;
    std::memcpy(text_, out.data(), sizeof text_);
    // The whole seconds are `whole` all through [whole, whole + 1); the hours, which never fall as
    // the seconds grow, are the same at both ends of it, or the second is left to the full check.
    const double first = static_cast<double>(whole);
    const double next = first + 1.0;
    const double last = std::nextafter(next, 0.0);
    if (next <= kShortCountdownSeconds && static_cast<std::int32_t>(first / 3600.0) == hours &&
        static_cast<std::int32_t>(last / 3600.0) == hours) {
        from_ = first;
        to_ = next;
    }
}

}  // namespace sd::rewards
