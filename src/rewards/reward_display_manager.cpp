#include "rewards/reward_display_manager.hpp"

#include <string>

#include "platform/engine.hpp"
#include "rewards/ad_service.hpp"
#include "rewards/reward_tables.hpp"

namespace sd {

const ClassInfo& RewardDisplayManager::classInfo() {
    static const ClassInfo info{
        "RewardDisplayManager",
        {
            Operation::of("DisableRewardDisplay", &RewardDisplayManager::DisableRewardDisplay),
            Operation::of("DoubleRewardAd", &RewardDisplayManager::DoubleRewardAd),
            Operation::of("RewardAdFail", &RewardDisplayManager::RewardAdFail),
        }};
    return info;
}

namespace {

// Reaches through the reference as `->` does (a missing object raises NullReference), and leaves
// an object already in that state alone: its own flag decides the hierarchy's, so setting it
// again changes nothing, and every fill of the popup sets some forty so.
void setActive(const Ref<GameObject>& object, bool active) {
    GameObject& o = *object;
    if (o.activeSelf() != active) o.setActive(active);
}

}  // namespace

// Steps 1 and 3 of filling the popup, shared with closing it: every icon, background and control
// off, so that nothing of an earlier reward stays visible.
void RewardDisplayManager::hideContents() {
    setActive(goldKey, false);
    setActive(amountTextObj, false);
    setActive(coinMoney1, false);
    setActive(coinMoney2, false);
    setActive(coinMoney3, false);
    setActive(backGround1, false);
    setActive(backGround2, false);
    setActive(backGround3, false);
    setActive(backGround4, false);
    setActive(AcceptNoAdButton, false);
    setActive(AcceptWithAdButton, false);
    setActive(RewardX2Button, false);
    setActive(RewardCanvas, false);
    setActive(rewardFail, false);
}

void RewardDisplayManager::ShowReward(std::int32_t type, std::int32_t amount, bool doubleReward) {
    hideContents();
    rewardedCounter = 0;
    for (auto& icon : carIcon) setActive(icon, false);
    setActive(carOff, false);

    switch (type) {
        case rewards::kTypeKeys:
            setActive(goldKey, true);
            amountText->text = "x" + std::to_string(amount);
            setActive(amountTextObj, true);
            if (amount <= 1) {
                setActive(backGround1, true);
            } else if (amount == 2) {
                setActive(backGround2, true);
            } else {
                setActive(backGround3, true);
            }
            break;
        case rewards::kTypeMoneySmall:
        case rewards::kTypeMoneyMedium:
        case rewards::kTypeMoneyLarge: {
            const bool small = type == rewards::kTypeMoneySmall;
            const bool medium = type == rewards::kTypeMoneyMedium;
            setActive(small ? coinMoney1 : medium ? coinMoney2 : coinMoney3, true);
            setActive(small ? backGround1 : medium ? backGround2 : backGround3, true);
            amountText->text = "+" + std::to_string(amount);
            setActive(amountTextObj, true);
            break;
        }
        case rewards::kTypeCar:
            // A car number without a picture must not reach past the array.
            if (amount >= 1 && static_cast<std::size_t>(amount) <= carIcon.size()) {
                setActive(carIcon[static_cast<std::size_t>(amount - 1)], true);
            } else {
                engine().log().error("Car " + std::to_string(amount) + " has no picture (1 to " +
                                     std::to_string(carIcon.size()) +
                                     "); the reward is shown without a car icon");
            }
            setActive(backGround4, true);
            setActive(amountTextObj, false);
            break;
        case rewards::kTypeNoCarLeft:
            setActive(carOff, true);
            setActive(backGround4, true);
            setActive(amountTextObj, false);
            break;
        default:
            engine().log().info("switch type out of range");
            break;
    }

    currentType = type;
    currentAmount = amount;

    setActive(AcceptNoAdButton, !doubleReward);
    setActive(AcceptWithAdButton, doubleReward);
    setActive(RewardX2Button, doubleReward);
    setActive(RewardDisplayCanvas, true);
}

void RewardDisplayManager::DisableRewardDisplay() {
    setActive(RewardDisplayCanvas, false);
    hideContents();
    for (auto& icon : carIcon) setActive(icon, false);
    setActive(carOff, false);
}

void RewardDisplayManager::DoubleRewardAd() {
    if (rewardedCounter >= kMaxDoublingAttempts) {
        RewardAdFail();
        return;
    }
    Engine& e = engine();
    e.audio.pauseAll();
    if (!rewards::requestDoubleRewardedAd(e, currentType, currentAmount)) {
        e.log().info(rewards::kNoAdServiceLine);
        RewardAdFail();
    }
    ++rewardedCounter;
}

void RewardDisplayManager::RewardAdFail() {
    engine().audio.resumeAll();
    // Off and on again, so that the notice's appearance restarts on every failure.
    rewardFail->setActive(false);
    rewardFail->setActive(true);
}

}  // namespace sd
