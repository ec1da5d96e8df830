#include "rewards/countdown.hpp"

#include <cmath>

#include "platform/number_format.hpp"
#include "rewards/reward_tables.hpp"

namespace sd::rewards {

static_assert(kCountdownPattern == "{0:00}:{1:00}:{2:00}", "the short path below writes this");

void writeCountdown(std::string& out, double seconds) {
    const double left = seconds > 0.0 ? seconds : 0.0;
    const std::int32_t hours = floorToInt32(left / 3600.0);
    const std::int32_t t = floorToInt32(std::fmod(left, 3600.0));
    if (hours >= 0 && hours < 100 && t >= 0) {
        // Two digits each, as the pattern writes them: the countdown is rewritten every frame.
        const int parts[3] = {hours, t / 60, t % 60};
        out.resize(8);
        for (int i = 0; i < 3; ++i) {
            out[static_cast<std::size_t>(3 * i)] = static_cast<char>('0' + parts[i] / 10);
            out[static_cast<std::size_t>(3 * i + 1)] = static_cast<char>('0' + parts[i] % 10);
            if (i < 2) out[static_cast<std::size_t>(3 * i + 2)] = ':';
        }
        return;
    }
    formatNumbers(out, kCountdownPattern, hours, t / 60, t % 60);
}

}  // namespace sd::rewards
