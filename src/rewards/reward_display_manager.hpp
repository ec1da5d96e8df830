#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/ui.hpp"

namespace sd {

// The menu's one reward popup: announces every reward paid outside a level (chest, daily gift,
// free key, mission, a doubled reward) with its icon, background and amount, and may offer to
// double it through a rewarded ad. It pays nothing: callers pay first, then call ShowReward. One
// per menu scene; callers find it by a scene search each time.
class RewardDisplayManager final : public Component {
    SD_COMPONENT(RewardDisplayManager)
  public:
    Ref<GameObject> goldKey;
    Ref<GameObject> coinMoney1, coinMoney2, coinMoney3;
    Ref<GameObject> backGround1, backGround2, backGround3, backGround4;
    Ref<Text> amountText;
    Ref<GameObject> amountTextObj;
    Ref<GameObject> RewardDisplayCanvas;
    Ref<GameObject> AcceptNoAdButton;
    Ref<GameObject> AcceptWithAdButton, RewardX2Button;
    Ref<GameObject> RewardCanvas;
    Ref<GameObject> rewardFail;
    // Element n - 1 shows car n; at least 28 elements.
    std::vector<Ref<GameObject>> carIcon;
    Ref<GameObject> carOff;

    std::int32_t currentType = 0;
    std::int32_t currentAmount = 0;
    // Doubling attempts since the popup was last filled; the service is asked at most five times.
    std::int32_t rewardedCounter = 0;

    static constexpr std::int32_t kMaxDoublingAttempts = 5;

    void ShowReward(std::int32_t type, std::int32_t amount, bool doubleReward);
    void DisableRewardDisplay();
    void DoubleRewardAd();
    void RewardAdFail();

  private:
    void hideContents();
};

}  // namespace sd
