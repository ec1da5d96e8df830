#pragma once

#include "platform/component.hpp"

namespace sd {

class Collider;

// The out-of-bounds volume of a coin run: the car entering it loses the run.
class CoinResetCollider final : public Component {
    SD_COMPONENT(CoinResetCollider)
  private:
    void onTriggerEnter(Collider& other);
};

}  // namespace sd
