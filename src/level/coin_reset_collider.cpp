/*
 * Turns the car's entry into a GameOver call on the coin run's manager; without a manager, nothing
 * happens.
 */
#include "level/coin_reset_collider.hpp"

#include "level/car_tag.hpp"
#include "level/run_manager.hpp"

namespace sd {

const ClassInfo& CoinResetCollider::classInfo() {
    static const ClassInfo info{"CoinResetCollider"};
    return info;
}

void CoinResetCollider::onTriggerEnter(Collider& other) {
    if (!isCar(other)) return;
    if (CoinManager* manager = runManager(*this)) manager->GameOver();
}

}  // namespace sd
