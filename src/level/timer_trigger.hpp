#pragma once

#include "platform/component.hpp"

namespace sd {

class Collider;

// A countdown start volume of a coin run: the car entering it starts the countdown.
class TimerTrigger final : public Component {
    SD_COMPONENT(TimerTrigger)
  private:
    void onTriggerEnter(Collider& other);
};

}  // namespace sd
