#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/ui.hpp"

namespace sd {

// The menu's calendar of 14 daily gifts: one claim per later local calendar day pays the next gift
// day, whatever number of days has passed; the fourteenth is car 28. Keeps its progress in
// `LastGiftDate` and `LastGiftNum`.
class DailyGiftManager final : public Component {
    SD_COMPONENT(DailyGiftManager)
  public:
    // The local date taken at the last check, and the stored date of the last claim.
    std::chrono::year_month_day currentDate{};
    std::chrono::year_month_day lastGiftDate{};
    std::string currentDateStr, lastGiftDateStr;
    std::int32_t lastGiftNum = 0;
    bool canClaimGift = false;

    Ref<GameObject> giftButton;
    Ref<GameObject> giftIcon_PD;
    Ref<Button> claimGiftButton;
    Ref<Text> claimGiftText;
    // One element per gift day, element 0 for day 1.
    std::vector<Ref<GameObject>> checks;
    std::vector<Ref<GameObject>> selectDay;
    std::vector<Ref<GameObject>> claimedDay;
    Ref<GameObject> bannerMinus14;
    Ref<GameObject> bannerPlus14;

    void ClaimDailyReward();

  private:
    void start();
    void CheckGiftDate();
    void SetGiftCanvas();
};

}  // namespace sd
