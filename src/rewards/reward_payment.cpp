/*
 * Carries out a reward and then has the popup announce it. payAndAnnounce sends keys and money to
 * the wallet and cars to grantRewardCar, which prefers the live menu object and falls back to the
 * stored profile. Each step looks up its scene object when called, so no pointer outlives a scene
 * change.
 */
#include "rewards/reward_payment.hpp"

#include <string>

#include "platform/engine.hpp"
#include "profile/car_catalogue.hpp"
#include "profile/wallet.hpp"
#include "rewards/reward_display_manager.hpp"

namespace sd::rewards {

void grantRewardCar(Engine& engine, std::int32_t car) {
    const CatalogueCar* row = catalogueCar(car);
    if (!row || row->reward.empty()) {
        engine.log().error("Car " + std::to_string(car) +
                           " cannot be granted as a reward; nothing is granted");
        return;
    }
    const ClassInfo* menu = engine.classNamed("MenuManager");
    Component* manager = menu ? engine.findActive(*menu) : nullptr;
    const Operation* grant = menu ? menu->find(row->reward) : nullptr;
    // Both the active menu object and its named operation are needed; if either is missing, the
    // car is written to the profile instead.
    if (manager && grant) {
        engine.call(*manager, *grant, OpArg::none());
        return;
    }
    engine.log().error("No MenuManager with " + std::string(row->reward) + " in the scene: car " +
                       std::to_string(car) +
                       " is stored as owned and shows in the garage at the next menu start");
    engine.prefs().setInt(row->key, 1);
}

void announceReward(Engine& engine, std::int32_t type, std::int32_t amount, bool offer) {
    if (auto* display = engine.findObjectOfType<RewardDisplayManager>()) {
        display->ShowReward(type, amount, offer);
        return;
    }
    engine.log().error("No RewardDisplayManager in the scene: the reward (type " +
                       std::to_string(type) + ", amount " + std::to_string(amount) +
                       ") is paid but not shown");
}

void payAndAnnounce(Engine& engine, const Reward& reward) {
    switch (reward.pays) {
        case Pays::Keys:
            AddKey(engine.prefs(), reward.amount);
            break;
        case Pays::Money:
            AddMoney(engine.prefs(), reward.amount);
            break;
        case Pays::Car:
            grantRewardCar(engine, reward.amount);
            break;
        case Pays::ChestCar:
            engine.log().error("A chest car outcome reached the plain payment; nothing is paid");
            // Returning rather than breaking keeps the popup from announcing something that was
            // not paid.
            return;
    }
    // A reward of 50 small money with an offer has by now added 50 to the wallet, and the popup
    // shows "+50" with the doubling button.
    announceReward(engine, reward.type, reward.amount, reward.offer);
}

}  // namespace sd::rewards
