#include "rewards/countdown.hpp"

#include <cmath>

#include "platform/number_format.hpp"
#include "rewards/reward_tables.hpp"

namespace sd::rewards {

void writeCountdown(std::string& out, float seconds) {
    const float left = seconds > 0.0f ? seconds : 0.0f;
    const std::int32_t hours = floorToInt32(left / 3600.0f);
    const std::int32_t t = floorToInt32(std::fmod(left, 3600.0f));
    formatNumbers(out, kCountdownPattern, hours, t / 60, t % 60);
}

}  // namespace sd::rewards
