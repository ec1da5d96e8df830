/*
 * Hides a touched coin and turns off its collider before telling the run's manager, so the coin
 * disappears even when no manager is found. Both components are looked up at start.
 */
#include "level/coin.hpp"

#include "level/car_tag.hpp"
#include "level/coin_manager.hpp"
#include "level/run_manager.hpp"

namespace sd {

const ClassInfo& Coin::classInfo() {
    static const ClassInfo info{"Coin"};
    return info;
}

void Coin::start() {
    coinMesh = gameObject().getComponent<MeshRenderer>();
    coinCollider = gameObject().getComponent<Collider>();
}

void Coin::onTriggerEnter(Collider& other) {
    if (!isCar(other)) return;
    coinMesh->enabled = false;
    coinCollider->enabled = false;
    if (CoinManager* manager = runManager(*this)) manager->AddCoin();
}

}  // namespace sd
