#pragma once

#include "platform/component.hpp"

namespace sd {

// Marks an open daily mission as done when a level is won with the car type and game mode it asks
// for. One per level scene with a finish line; it keeps no state and works on the profile alone.
class MissionChecker final : public Component {
    SD_COMPONENT(MissionChecker)
  public:
    void CheckMission();
};

}  // namespace sd
