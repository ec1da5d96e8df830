/*
 * On car entry, switches off the trigger object and stretches the wall by adding distance to its
 * vertical scale.
 */
#include "level/active_wall.hpp"

#include "level/car_tag.hpp"
#include "platform/physics.hpp"

namespace sd {

const ClassInfo& ActiveWall::classInfo() {
    static const ClassInfo info{"ActiveWall"};
    return info;
}

void ActiveWall::onTriggerEnter(Collider& other) {
    if (!isCar(other)) return;
    Trigger->setActive(false);
    Wall->transform().localScale.y += distance;
}

}  // namespace sd
