#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/sequence.hpp"
#include "platform/shown_number.hpp"
#include "platform/stored_int.hpp"
#include "platform/ui.hpp"
#include "profile/car_catalogue.hpp"
#include "profile/keys.hpp"
#include "profile/markers.hpp"

namespace sd {

// The menu scene's controller: shows the profile (balances, owned cars and free-roam map, the
// selected car and car type, the season car's entry, the new-content markers), sells and grants
// cars, records the player's selections and starts the chosen scene. One per menu scene; the
// chest and the daily gift find it by a scene search and call its reward cars by name.
//
// Its definition is split by concern: menu_manager.cpp (scene start, per-frame refresh, garage),
// menu_manager_ownership.cpp, menu_manager_selections.cpp, menu_manager_markers.cpp.
class MenuManager final : public Component {
    SD_COMPONENT(MenuManager)
  public:
    // Balances.
    Ref<Text> moneyText;
    Ref<Text> keyText;

    // Free-roam map 1 is element 0 of each.
    std::vector<Ref<Button>> FR_BuyButtons;
    std::vector<Ref<Button>> FR_Buttons;
    std::vector<Ref<GameObject>> FR_Cards;
    std::vector<Ref<GameObject>> FR_GreyCards;

    // The garage, one element per slot (slot s is car number s + 2).
    std::vector<Ref<Button>> BuyButtons;
    std::vector<Ref<Button>> CarButtons;
    std::vector<Ref<GameObject>> CardCards;
    std::vector<Ref<GameObject>> GreyCardCards;

    // The selected car's picture by car index, and the garage look by car type code.
    std::vector<Ref<GameObject>> CarImages;
    std::vector<Ref<GameObject>> GarageTypeBackgrounds;
    std::vector<Ref<GameObject>> GarageTypeTops;

    Ref<GameObject> offContainer;        // outside every carousel; only a parent
    Ref<GameObject> carSummerSeasson24;  // the season car's entry in the garage carousel
    Ref<Button> _privacyButton;          // may be left unbound

    Ref<GameObject> mainCanvas;
    Ref<GameObject> loadingScreen;

    // New-content markers: the mode marker of each game-mode tab, and each group's level markers.
    Ref<GameObject> PD_GM_MR, PD_GM_CR, PD_GM_SR, PD_GM_PL, PD_GM_FR, PD_GM_Season;
    std::vector<Ref<GameObject>> PD_MR, PD_CR, PD_SR, PD_PL, PD_FR, PD_Season;

    // Own state.
    bool hasExecuted = false;
    std::int32_t counter_PD_MR = 0;
    std::int32_t counter_PD_CR = 0;
    std::int32_t counter_PD_SR = 0;
    std::int32_t counter_PD_PL = 0;
    std::int32_t counter_PD_FR = 0;
    std::int32_t counter_PD_Season = 0;

    // Garage display.
    void SetGarage();

    // Ownership. The families (BuyCar2 ... BuyCar27, BuyCar23SS24, RewardCar2 ... RewardCar28)
    // are registered by name from the car catalogue, each a row over these bodies.
    void buyCar(const CatalogueCar& car);
    void rewardCar(const CatalogueCar& car);
    void Buy_FR1();

    // Selections and settings.
    void elegirCoche(int cocheIndex);
    void SetCarType(int carType);
    void SetGameMode(int gameMode);
    void loadLevel(int levelIndex);
    void SetCameraDistance(int setCameraDis);
    void SelectSkybox(int skyboxValue);
    void CarAngleHigh();
    void CarAngleLow();
    void FreeRoamSt(int freeRoamValue);
    void urlManager(const std::string& urlLink);
    void exitGameButton();
    void EliminarGDPRPref();

    // Markers: the 52 clearing operations (SetPD_MR_1 ... SetPD_Season_9, SetPD_FR_1) are
    // registered by name from the marker table, each a row over this body.
    void clearMarkerOf(const Marker& marker);

    // Scene flow.
    void loadScene(int levelIndex);
    void ShowIntersAd();

  private:
    void start();
    void update();

    void checkBindings();
    void checkMarkerBindings();
    void givePrivacyButton();
    void createDefaultKeys();
    void showFreeRoamOwnership();
    void moveSeasonEntryOut();
    void showGarageOwnership();
    void showMarkers();
    void refreshBalancesAndBuyButtons();

    Sequence loadScene2(int levelIndex);

    // The balance the buy buttons were last set for.
    bool buyButtonsShown_ = false;
    std::int32_t buyButtonsShownFor_ = 0;
    // The balances, read every frame.
    StoredInt moneyHeld_{keys::MoneyAmount};
    StoredInt keysHeld_{keys::KeyAmount};
    ShownNumber moneyShown_, keysShown_;
};

}  // namespace sd
