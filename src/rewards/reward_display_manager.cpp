/*
 * Fills and closes the reward popup by switching scene objects on and off. ShowReward clears what
 * an earlier reward left, turns on the parts for the new type and stores type and amount.
 * DoubleRewardAd later hands that stored pair to the ad service, so it relies on a ShowReward call
 * having come first. A refused request or a used-up attempt count ends in RewardAdFail, which
 * resumes the audio and shows the failure notice.
 */
#include "rewards/reward_display_manager.hpp"

#include <string>

#include "platform/engine.hpp"
#include "rewards/ad_service.hpp"
#include "rewards/reward_tables.hpp"

namespace sd {

// The strings are the names an operation is looked up by, so renaming a method here does not
// change the name its callers must use.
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

// Steps 1 and 3 of filling the popup, shared with closing it: every icon, background and control
// off, so that nothing of an earlier reward stays visible.
void RewardDisplayManager::hideContents() {
    goldKey->setActive(false);
    amountTextObj->setActive(false);
    coinMoney1->setActive(false);
    coinMoney2->setActive(false);
    coinMoney3->setActive(false);
    backGround1->setActive(false);
    backGround2->setActive(false);
    backGround3->setActive(false);
    backGround4->setActive(false);
    AcceptNoAdButton->setActive(false);
    AcceptWithAdButton->setActive(false);
    RewardX2Button->setActive(false);
    // Not the popup's outer object: RewardDisplayCanvas is switched by the callers, on at the end
    // of ShowReward and off at the start of DisableRewardDisplay.
    RewardCanvas->setActive(false);
    rewardFail->setActive(false);
}

void RewardDisplayManager::ShowReward(std::int32_t type, std::int32_t amount, bool doubleReward) {
    hideContents();
    rewardedCounter = 0;
    for (auto& icon : carIcon) icon->setActive(false);
    carOff->setActive(false);

    switch (type) {
        case rewards::kTypeKeys:
            goldKey->setActive(true);
            amountText->text = "x" + std::to_string(amount);
            amountTextObj->setActive(true);
            // The background follows the key count: 1 gives backGround1, 2 gives backGround2, 3 or
            // more gives backGround3.
            if (amount <= 1) {
                backGround1->setActive(true);
            } else if (amount == 2) {
                backGround2->setActive(true);
            } else {
                backGround3->setActive(true);
            }
            break;
        case rewards::kTypeMoneySmall:
        case rewards::kTypeMoneyMedium:
        case rewards::kTypeMoneyLarge: {
            // The type code alone picks icon and background, and the amount is just the label:
            // kTypeMoneyMedium with 150 shows coinMoney2, backGround2 and "+150".
            const bool small = type == rewards::kTypeMoneySmall;
            const bool medium = type == rewards::kTypeMoneyMedium;
            (small ? coinMoney1 : medium ? coinMoney2 : coinMoney3)->setActive(true);
            (small ? backGround1 : medium ? backGround2 : backGround3)->setActive(true);
            amountText->text = "+" + std::to_string(amount);
            amountTextObj->setActive(true);
            break;
        }
        case rewards::kTypeCar:
            // A car number without a picture must not reach past the array.
            if (amount >= 1 && static_cast<std::size_t>(amount) <= carIcon.size()) {
                carIcon[static_cast<std::size_t>(amount - 1)]->setActive(true);
            } else {
                engine().log().error("Car " + std::to_string(amount) + " has no picture (1 to " +
                                     std::to_string(carIcon.size()) +
                                     "); the reward is shown without a car icon");
            }
            backGround4->setActive(true);
            amountTextObj->setActive(false);
            break;
        case rewards::kTypeNoCarLeft:
            carOff->setActive(true);
            backGround4->setActive(true);
            amountTextObj->setActive(false);
            break;
        default:
            // An unknown type does not stop the popup: it still opens below, with its accept
            // button but no icon, background or amount.
            engine().log().info("switch type out of range");
            break;
    }

    currentType = type;
    currentAmount = amount;

    AcceptNoAdButton->setActive(!doubleReward);
    AcceptWithAdButton->setActive(doubleReward);
    RewardX2Button->setActive(doubleReward);
    RewardDisplayCanvas->setActive(true);
}

void RewardDisplayManager::DisableRewardDisplay() {
    RewardDisplayCanvas->setActive(false);
    hideContents();
    for (auto& icon : carIcon) icon->setActive(false);
    carOff->setActive(false);
}

void RewardDisplayManager::DoubleRewardAd() {
    // ShowReward sets the counter to 0, so requests pass at counts 0 to 4; a sixth press gets the
    // notice without asking the service.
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
    // Reached after a refused request too, so failures also use up attempts.
    ++rewardedCounter;
}

void RewardDisplayManager::RewardAdFail() {
    engine().audio.resumeAll();
    // Off and on again, so that the notice's appearance restarts on every failure.
    rewardFail->setActive(false);
    rewardFail->setActive(true);
}

}  // namespace sd
