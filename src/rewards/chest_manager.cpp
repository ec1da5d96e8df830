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
    keyAmountInt = keysHeld_.read(engine().prefs());
    openChestButton->interactable = keyAmountInt > 0;
}

// The key balance is read as the key is spent, not taken from the last frame: a key claimed or
// paid earlier in this frame must not be written over.
void ChestManager::OpenChest() {
    Engine& e = engine();
    if (!SpendKey(e.prefs(), 1)) {
        keyAmountInt = e.prefs().getInt(keys::KeyAmount);
        e.log().info("OpenChest: the key balance " + std::to_string(keyAmountInt) +
                     " holds no key; the chest stays closed");
        return;
    }
    keyAmountInt = e.prefs().getInt(keys::KeyAmount);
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
