#pragma once

#include "platform/game_object.hpp"
#include "platform/scene.hpp"

namespace sd {

// The menu scene's rewards: the reward popup, the key chest, the daily gift calendar, the free key
// and the mission panel, with their components. The controls and panels go under `menuCanvas`;
// the components sit on objects of their own at the scene root, so that they run and can be found
// whichever menu panel is showing.
void buildRewardsContent(Scene& scene, GameObject& menuCanvas);

}  // namespace sd
