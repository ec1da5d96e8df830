#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "rig/rest_guard.hpp"

namespace sd {

// The rig of an open-wheel car model. After every frame's updates it moves the four suspension
// nodes onto their wheels (positions only) and turns the two front suspension-aiming nodes about
// the vertical toward the heading of their wheels, easing instead of jumping. Carried by the car
// model, bound by its scene; all twelve nodes are required (a missing one is logged at the
// scene start and the parts that need it are left alone).
class SuspensionWheelBolide final : public Component {
    SD_COMPONENT(SuspensionWheelBolide)
  public:
    // Its arms follow the wheels and ease by game time.
    static constexpr bool kStillWhileTimeStops = true;
    Ref<GameObject> wheelFL, wheelFR, wheelBL, wheelBR;
    Ref<GameObject> wheelLook_FL, wheelLook_FR;
    Ref<GameObject> susLook_FL, susLook_FR;
    Ref<GameObject> suspensionFL, suspensionFR, suspensionBL, suspensionBR;

  private:
    void start();
    void lateUpdate();
    void pose();
    void aim(GameObject* wheelLook, GameObject* susLook, float factor);

    glm::vec3 wheelTran{0.0f};
    glm::quat lastPos{1.0f, 0.0f, 0.0f, 0.0f};
    float trunSpeed = 20.0f;
    // A parked car's rig is posed once, then stands: the pass is left out while it would write
    // nothing new.
    rig::RestGuard<12> rest_;
};

}  // namespace sd
