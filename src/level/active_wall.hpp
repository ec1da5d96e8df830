#pragma once

#include "platform/component.hpp"
#include "platform/game_object.hpp"

namespace sd {

class Collider;

// A volume on a track that raises a wall when the car passes through it. The wall keeps its height
// until the scene is loaded again.
class ActiveWall final : public Component {
    SD_COMPONENT(ActiveWall)
  public:
    Ref<GameObject> Wall;     // the wall that rises
    Ref<GameObject> Trigger;  // deactivated when the wall rises
    float distance = 0.0f;    // added to the wall's height (its local scale's vertical component)

  private:
    void onTriggerEnter(Collider& other);
};

}  // namespace sd
