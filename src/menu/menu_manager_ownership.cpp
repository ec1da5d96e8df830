#include <string>

#include "menu/menu_manager.hpp"
#include "menu/scene_refs.hpp"
#include "platform/engine.hpp"
#include "profile/keys.hpp"
#include "profile/wallet.hpp"

namespace sd {

// A purchase reads the balance as it spends: two presses before the next frame's refresh of the
// buy buttons must not both be paid from one balance. A purchase the balance does not cover, or of
// a car already owned, spends nothing and says so. The slot's cards switch at the next menu start;
// only the select and buy buttons change now.
void MenuManager::buyCar(const CatalogueCar& car) {
    Engine& e = engine();
    PreferenceStore& prefs = e.prefs();
    if (prefs.getInt(car.key) == 1) {
        e.log().info(std::string(car.buy) + ": car " + std::to_string(car.car) +
                     " is owned already; nothing is spent");
        return;
    }
    const std::int32_t money = prefs.getInt(keys::MoneyAmount);
    if (!SpendMoney(prefs, car.price)) {
        e.log().info(std::string(car.buy) + ": the balance " + std::to_string(money) +
                     " does not cover the price " + std::to_string(car.price) +
                     "; nothing is bought");
        return;
    }
    menu::setInteractable(menu::element(CarButtons, car.slot), true);
    menu::setActive(menu::element(BuyButtons, car.slot), false);
    prefs.setInt(car.key, 1);
}

void MenuManager::Buy_FR1() {
    Engine& e = engine();
    PreferenceStore& prefs = e.prefs();
    if (prefs.getInt(kFreeRoamMapKey) == 1) {
        e.log().info("Buy_FR1: the free-roam map is owned already; nothing is spent");
        return;
    }
    const std::int32_t money = prefs.getInt(keys::MoneyAmount);
    if (!SpendMoney(prefs, kFreeRoamMapPrice)) {
        e.log().info("Buy_FR1: the balance " + std::to_string(money) +
                     " does not cover the price " + std::to_string(kFreeRoamMapPrice) +
                     "; nothing is bought");
        return;
    }
    menu::setInteractable(menu::element(FR_Buttons, 0), true);
    menu::setActive(menu::element(FR_BuyButtons, 0), false);
    prefs.setInt(kFreeRoamMapKey, 1);
}

// A reward car costs nothing and shows the slot as owned at once. The caller decides whether the
// car is due.
void MenuManager::rewardCar(const CatalogueCar& car) {
    menu::setInteractable(menu::element(CarButtons, car.slot), true);
    menu::setActive(menu::element(BuyButtons, car.slot), false);
    menu::setActive(menu::element(CardCards, car.slot), true);
    menu::setActive(menu::element(GreyCardCards, car.slot), false);
    engine().prefs().setInt(car.key, 1);
}

}  // namespace sd
