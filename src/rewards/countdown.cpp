#include "rewards/countdown.hpp"

#include <cmath>

#include "platform/number_format.hpp"
#include "rewards/reward_tables.hpp"

namespace sd::rewards {

void writeCountdown(std::string& out, double seconds) {
    const double left = seconds > 0.0 ? seconds : 0.0;
    const std::int32_t hours = floorToInt32(left / 3600.0);
    const std::int32_t t = floorToInt32(std::fmod(left, 3600.0));
    formatNumbers(out, kCountdownPattern, hours, t / 60, t % 60);
}

}  // namespace sd::rewards
