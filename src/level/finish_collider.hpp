#pragma once

#include <cstdint>

#include "platform/component.hpp"
#include "platform/game_object.hpp"

namespace sd {

class Collider;

// A level's finish line: the car crossing it wins the level, pays its prize, checks the missions
// and shows the finish panel with the prize label the level chose.
class FinishCollider final : public Component {
    SD_COMPONENT(FinishCollider)
  public:
    Ref<GameObject> finishCanvas;
    Ref<GameObject> controlsCanvas;  // the driving controls, hidden at the finish
    std::int32_t EarningMoney = 0;   // the level's prize
    bool changeText200 = false;
    bool changeText500 = false;
    Ref<GameObject> text100;
    Ref<GameObject> text200;
    Ref<GameObject> text500;

  private:
    void onTriggerEnter(Collider& other);
};

}  // namespace sd
