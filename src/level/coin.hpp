#pragma once

#include "platform/component.hpp"
#include "platform/physics.hpp"
#include "platform/ui.hpp"

namespace sd {

// One coin of a coin run: collected once when the car drives through it, then no longer drawn.
class Coin final : public Component {
    SD_COMPONENT(Coin)
  public:
    Ref<MeshRenderer> coinMesh;  // taken from the coin's own object at scene start
    Ref<Collider> coinCollider;

  private:
    void start();
    void onTriggerEnter(Collider& other);
};

}  // namespace sd
