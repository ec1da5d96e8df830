#include "menu/menu_manager.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "menu/ad_requests.hpp"
#include "menu/scene_refs.hpp"
#include "platform/engine.hpp"
#include "platform/number_format.hpp"
#include "profile/keys.hpp"

namespace sd {

namespace {

constexpr std::string_view kClass = "MenuManager";
constexpr std::size_t kGarageSlots = kCarCatalogue.size();  // 27
constexpr int kSeasonCar = 23;

std::vector<Operation> menuOperations() {
    using M = MenuManager;
    std::vector<Operation> ops = {
        Operation::of("SetGarage", &M::SetGarage),
        Operation::of(std::string(kFreeRoamMapBuy), &M::Buy_FR1),
        Operation::of("elegirCoche", &M::elegirCoche),
        Operation::of("SetCarType", &M::SetCarType),
        Operation::of("SetGameMode", &M::SetGameMode),
        Operation::of("loadLevel", &M::loadLevel),
        Operation::of("SetCameraDistance", &M::SetCameraDistance),
        Operation::of("SelectSkybox", &M::SelectSkybox),
        Operation::of("CarAngleHigh", &M::CarAngleHigh),
        Operation::of("CarAngleLow", &M::CarAngleLow),
        Operation::of("FreeRoamSt", &M::FreeRoamSt),
        Operation::of("urlManager", &M::urlManager),
        Operation::of("exitGameButton", &M::exitGameButton),
        Operation::of("EliminarGDPRPref", &M::EliminarGDPRPref),
        Operation::of("loadScene", &M::loadScene),
        Operation::of("ShowIntersAd", &M::ShowIntersAd),
    };
    // The families, one row per catalogue car and per marker, each over one body.
    for (const CatalogueCar& car : kCarCatalogue) {
        if (!car.buy.empty()) {
            ops.push_back(Operation::row<M>(std::string(car.buy), [&car](M& m) { m.buyCar(car); }));
        }
        if (!car.reward.empty()) {
            ops.push_back(
                Operation::row<M>(std::string(car.reward), [&car](M& m) { m.rewardCar(car); }));
        }
    }
    for (const Marker& marker : markers()) {
        ops.push_back(
            Operation::row<M>(marker.operation, [&marker](M& m) { m.clearMarkerOf(marker); }));
    }
    return ops;
}

}  // namespace

const ClassInfo& MenuManager::classInfo() {
    static const ClassInfo info{std::string(kClass), menuOperations()};
    return info;
}

void MenuManager::start() {
    engine().time.targetFrameRate = 60;
    checkBindings();
    givePrivacyButton();
    createDefaultKeys();
    SetGarage();
    showFreeRoamOwnership();
    moveSeasonEntryOut();
    showGarageOwnership();
    showMarkers();
}

void MenuManager::update() {
    refreshBalancesAndBuyButtons();
}

// Scene faults are reported once here; every step then leaves the missing objects out.
void MenuManager::checkBindings() {
    using menu::reportGap;
    using menu::reportGaps;
    Log& log = engine().log();
    reportGap(log, kClass, "moneyText", moneyText);
    reportGap(log, kClass, "keyText", keyText);
    reportGaps(log, kClass, "BuyButtons", BuyButtons, kGarageSlots);
    reportGaps(log, kClass, "CarButtons", CarButtons, kGarageSlots);
    reportGaps(log, kClass, "CardCards", CardCards, kGarageSlots);
    reportGaps(log, kClass, "GreyCardCards", GreyCardCards, kGarageSlots);
    reportGaps(log, kClass, "FR_BuyButtons", FR_BuyButtons, 1);
    reportGaps(log, kClass, "FR_Buttons", FR_Buttons, 1);
    reportGaps(log, kClass, "FR_Cards", FR_Cards, 1);
    reportGaps(log, kClass, "FR_GreyCards", FR_GreyCards, 1);
    reportGaps(log, kClass, "GarageTypeTops", GarageTypeTops, GarageTypeBackgrounds.size());
    reportGap(log, kClass, "offContainer", offContainer);
    reportGap(log, kClass, "carSummerSeasson24", carSummerSeasson24);
    reportGap(log, kClass, "mainCanvas", mainCanvas);
    reportGap(log, kClass, "loadingScreen", loadingScreen);
    checkMarkerBindings();
}

// Step 2 of the start: the advertising service takes over the privacy button. Without a service
// instance the hand-over fails with a null reference, which the menu logs and goes on from.
void MenuManager::givePrivacyButton() {
    Button* button = _privacyButton.get();
    if (!button) return;
    try {
        // A menu shown with no advertising service is an ordinary case: no exception for it.
        if (!menu::givePrivacyButton(engine(), *button)) {
            engine().log().info(std::string("Error: ") + NullReference().what());
        }
    } catch (const NullReference& failure) {
        engine().log().info(std::string("Error: ") + failure.what());
    }
}

void MenuManager::createDefaultKeys() {
    Engine& e = engine();
    PreferenceStore& prefs = e.prefs();
    if (!prefs.hasKey(keys::cocheIndex)) {
        prefs.setInt(keys::cocheIndex, 0);
        e.log().info(std::to_string(prefs.getInt(keys::npa)));
    }
    if (!prefs.hasKey(keys::rateStatus)) prefs.setInt(keys::rateStatus, 0);
    if (!prefs.hasKey(keys::FirstWin)) prefs.setInt(keys::FirstWin, 0);
    if (!prefs.hasKey(keys::CarType)) prefs.setInt(keys::CarType, 0);
}

void MenuManager::SetGarage() {
    const PreferenceStore& prefs = engine().prefs();
    const std::int64_t car = prefs.getInt(keys::cocheIndex);
    const std::int64_t type = prefs.getInt(keys::CarType);
    for (std::size_t i = 0; i < CarImages.size(); ++i) {
        menu::setActive(CarImages[i].get(), static_cast<std::int64_t>(i) == car);
    }
    for (std::size_t i = 0; i < GarageTypeBackgrounds.size(); ++i) {
        const bool shown = static_cast<std::int64_t>(i) == type;
        menu::setActive(GarageTypeBackgrounds[i].get(), shown);
        menu::setActive(menu::element(GarageTypeTops, i), shown);
    }
}

void MenuManager::showFreeRoamOwnership() {
    if (engine().prefs().getInt(kFreeRoamMapKey) != 1) return;
    menu::setInteractable(menu::element(FR_Buttons, 0), true);
    menu::setActive(menu::element(FR_BuyButtons, 0), false);
    menu::setActive(menu::element(FR_Cards, 0), true);
    menu::setActive(menu::element(FR_GreyCards, 0), false);
}

// Until the season car's key exists its entry leaves the garage carousel, which then counts one
// page fewer; its buy button sits outside the entry, so the car can still be bought.
void MenuManager::moveSeasonEntryOut() {
    const CatalogueCar* season = catalogueCar(kSeasonCar);
    if (!season || engine().prefs().hasKey(season->key)) return;
    GameObject* entry = carSummerSeasson24.get();
    if (!entry) return;
    entry->setActive(false);
    entry->setParent(offContainer.get());
}

void MenuManager::showGarageOwnership() {
    const PreferenceStore& prefs = engine().prefs();
    for (const CatalogueCar& car : kCarCatalogue) {
        if (prefs.getInt(car.key) != 1) continue;
        menu::setInteractable(menu::element(CarButtons, car.slot), true);
        menu::setActive(menu::element(BuyButtons, car.slot), false);
        menu::setActive(menu::element(CardCards, car.slot), true);
        menu::setActive(menu::element(GreyCardCards, car.slot), false);
    }
}

namespace {

// The balance each garage slot's buy button needs, by slot; a car that is not for sale (car 28)
// needs more than any balance holds, so its buy button is never pressable.
constexpr std::array<std::int64_t, kGarageSlots> kBuyThresholds = [] {
    std::array<std::int64_t, kGarageSlots> thresholds{};
    for (std::size_t i = 0; i < kGarageSlots; ++i) {
        const CatalogueCar& car = kCarCatalogue[i];
        thresholds[i] = car.buy.empty() ? std::numeric_limits<std::int64_t>::max() : car.price;
    }
    return thresholds;
}();

constexpr bool slotsFollowTheCatalogue() {
    for (std::size_t i = 0; i < kGarageSlots; ++i) {
        if (kCarCatalogue[i].slot != static_cast<int>(i)) return false;
    }
    return true;
}
static_assert(slotsFollowTheCatalogue(), "the thresholds are indexed by slot");

}  // namespace

void MenuManager::refreshBalancesAndBuyButtons() {
    const PreferenceStore& prefs = engine().prefs();
    const std::int32_t money = moneyHeld_.read(prefs);
    if (Text* label = moneyText.get()) moneyShown_.show(label->text, money);
    if (Text* label = keyText.get()) keysShown_.show(label->text, keysHeld_.read(prefs));
    // Nothing but this refresh changes whether a buy button can be pressed once the scene is
    // built: while the balance stays, the buttons already say what it affords.
    if (buyButtonsShown_ && money == buyButtonsShownFor_) return;
    menu::setInteractable(menu::element(FR_BuyButtons, 0), money >= kFreeRoamMapPrice);
    for (std::size_t slot = 0; slot < kGarageSlots; ++slot) {
        menu::setInteractable(menu::element(BuyButtons, slot), money >= kBuyThresholds[slot]);
    }
    buyButtonsShown_ = true;
    buyButtonsShownFor_ = money;
}

}  // namespace sd
