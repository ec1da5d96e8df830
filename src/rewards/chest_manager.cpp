#include "rewards/chest_manager.hpp"

#include <string>

#include "platform/engine.hpp"
#include "profile/car_catalogue.hpp"
#include "profile/keys.hpp"
#include "profile/wallet.hpp"
#include "rewards/reward_payment.hpp"
#include "rewards/reward_tables.hpp"

namespace sd {

const ClassInfo& ChestManager::classInfo() {
    static const ClassInfo info{"ChestManager",
                                {
                                    Operation::of("OpenChest", &ChestManager::OpenChest),
                                    Operation::of("TestAddKey", &ChestManager::TestAddKey),
                                }};
    return info;
}

void ChestManager::update() {
    keyAmountInt = engine().prefs().getInt(keys::KeyAmount);
    openChestButton->interactable = keyAmountInt > 0;
}

void ChestManager::OpenChest() {
    if (keyAmountInt <= 0) return;
    keyAmountInt -= 1;
    engine().prefs().setInt(keys::KeyAmount, keyAmountInt);
    GetChestReward();
}

void ChestManager::TestAddKey(int toAddKey) {
    AddKey(engine().prefs(), toAddKey);
}

void ChestManager::GetChestReward() {
    Engine& e = engine();
    const std::int32_t r = e.random().range(0, rewards::kChestDrawEnd);
    const rewards::ChestRow* row = rewards::chestRowFor(r);
    if (!row) {
        // Only a draw outside [0, kChestDrawEnd) gets here; the key stays spent, like every
        // outcome.
        e.log().error("Chest draw " + std::to_string(r) +
                      " lies in no outcome row; nothing is paid");
    } else if (row->reward.pays != rewards::Pays::ChestCar) {
        rewards::payAndAnnounce(e, row->reward);
    } else {
        bool granted = false;
        for (const std::int32_t car : rewards::kChestCarOrder) {
            const CatalogueCar* entry = catalogueCar(car);
            if (entry && e.prefs().getInt(entry->key) == 1) continue;
            rewards::grantRewardCar(e, car);
            rewards::announceReward(e, rewards::kTypeCar, car, false);
            granted = true;
            break;
        }
        if (!granted) rewards::announceReward(e, rewards::kTypeNoCarLeft, 1, false);
    }
    e.log().info("Random Number: " + std::to_string(r));
}

}  // namespace sd
