#include "simulate/names.hpp"

#include <stdexcept>

#include "game/menu_content.hpp"
#include "game/scenes.hpp"
#include "profile/keys.hpp"

namespace sd::sim {

NameTable::NameTable() {
    names.resize(kNameCount);
    names[kAcceptPrivacy] = "Loading.ButtonAcceptPrivacy";
    names[kOpenGift] = "RewardPanels.OpenGiftCalendar";
    names[kClaimGift] = "DailyGiftManager.ClaimDailyReward";
    names[kCloseGift] = "RewardPanels.CloseGiftCalendar";
    names[kFreeKey] = "KeyRewardManager.GetRewardKey";
    names[kOpenChest] = "ChestManager.OpenChest";
    names[kOpenMissions] = "RewardPanels.OpenMissions";
    names[kCloseMissions] = "RewardPanels.CloseMissions";
    for (int m = 0; m < 3; ++m) {
        names[kClaimMission0 + m] = "MissionManager.ClaimMission(" + std::to_string(m) + ")";
    }
    names[kAcceptReward] = "RewardDisplayManager.DisableRewardDisplay";
    names[kDoubleReward] = "RewardDisplayManager.DoubleRewardAd";
    names[kRateNotNow] = "RateManager.NotNow";
    names[kCarAngleLow] = "MenuManager.CarAngleLow";
    names[kPlayFreeRoam] =
        "MenuManager.FreeRoamSt(" + std::to_string(menu_content::kFreeRoamMap) + ")";
    names[kBuyFreeRoam] = "MenuManager." + std::string(kFreeRoamMapBuy);
    names[kFinishLine] = "FinishLine";
    names[kFallBelow] = "FallBelow";
    names[kCountdownStart] = "CountdownStart";
    names[kCoin] = "Coin";
    names[kOutOfBounds] = "OutOfBounds";
    names[kNextLevel] = "GameController.NextLevel";
    names[kGoMenu] = "GameController.goMenu(" + std::to_string(kMenuScene) + ")";
    names[kKeyAd] = "GameController.KeyRewardAd";
    names[kPause] = "GameController.pauseGame";
    for (int i = 0; i < kLevels; ++i) {
        names[kLevelEntry0 + i] = "MenuManager.loadLevel(" + std::to_string(i) + ")";
    }
    for (int i = 0; i < kCars; ++i) {
        names[kSelectCar0 + i] = "MenuManager.elegirCoche(" + std::to_string(i) + ")";
    }
    for (const CatalogueCar& row : kCarCatalogue) {
        // Car 28 is not for sale: its slot keeps an empty name that no object carries.
        if (!row.buy.empty()) names[kBuySlot0 + row.slot] = "MenuManager." + std::string(row.buy);
    }
    for (int id = 0; id < kNameCount; ++id) {
        const std::string& name = names[static_cast<std::size_t>(id)];
        if (name.empty()) continue;
        // The scene index looks up no list element's name (see buildIndex).
        if (name.back() == ']') throw std::logic_error("list element in the name table: " + name);
        ids.add(name, id);
    }
}

const NameTable& nameTable() {
    static const NameTable table;
    return table;
}

ClickIds& clickIds() {
    thread_local ClickIds ids;
    return ids;
}

}  // namespace sd::sim
