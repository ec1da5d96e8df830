/*
 * Turns a car's entry into ActiveTimer on the run's manager, ignoring other colliders before the
 * scene is searched.
 */
#include "level/timer_trigger.hpp"

#include "level/car_tag.hpp"
#include "level/run_manager.hpp"

namespace sd {

const ClassInfo& TimerTrigger::classInfo() {
    static const ClassInfo info{"TimerTrigger"};
    return info;
}

void TimerTrigger::onTriggerEnter(Collider& other) {
    if (!isCar(other)) return;
    if (CoinManager* manager = runManager(*this)) manager->ActiveTimer();
}

}  // namespace sd
