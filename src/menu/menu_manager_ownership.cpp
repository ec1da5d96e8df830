#include "menu/menu_manager.hpp"
#include "menu/scene_refs.hpp"
#include "platform/engine.hpp"
#include "profile/keys.hpp"
#include "profile/wallet.hpp"

namespace sd {

// A purchase trusts its button's interactable flag for the balance (the per-frame refresh keeps it
// pressable only while the money covers the price). The slot's cards switch at the next menu
// start; only the select and buy buttons change now.
void MenuManager::buyCar(const CatalogueCar& car) {
    PreferenceStore& prefs = engine().prefs();
    const std::int32_t money = prefs.getInt(keys::MoneyAmount);
    menu::setInteractable(menu::element(CarButtons, car.slot), true);
    // Saturating, so that a purchase made around the button (a script) cannot wrap the balance.
    prefs.setInt(keys::MoneyAmount, saturatingAdd(money, -car.price));
    menu::setActive(menu::element(BuyButtons, car.slot), false);
    prefs.setInt(car.key, 1);
}

void MenuManager::Buy_FR1() {
    PreferenceStore& prefs = engine().prefs();
    const std::int32_t money = prefs.getInt(keys::MoneyAmount);
    menu::setInteractable(menu::element(FR_Buttons, 0), true);
    prefs.setInt(keys::MoneyAmount, saturatingAdd(money, -kFreeRoamMapPrice));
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
