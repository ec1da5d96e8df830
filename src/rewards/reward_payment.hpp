#pragma once

#include <cstdint>

#include "rewards/reward_tables.hpp"

namespace sd {

class Engine;

namespace rewards {

// Grants car number `car` through the menu controller's reward-car operation (`RewardCar14` for
// car 14), found by a scene search at this moment. Without a menu controller the car is still
// made owned in the profile, with an error line, so a reward is never lost; it shows in the
// garage at the next menu start. A car that no reward can grant is logged and not granted.
void grantRewardCar(Engine& engine, std::int32_t car);

// Opens the scene's reward display on a reward that has been paid already. Without a display the
// call is logged and the payment stands.
void announceReward(Engine& engine, std::int32_t type, std::int32_t amount, bool offer);

// Pays a key, money or car reward (not a chest car, which the chest resolves first) into the
// wallet or the garage, then announces it with its table entry.
void payAndAnnounce(Engine& engine, const Reward& reward);

}  // namespace rewards
}  // namespace sd
