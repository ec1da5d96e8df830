/*
 * Hands out one free key and then makes the player wait, with the time of the last claim in the
 * profile as the only state that outlives a session. CheckTime turns that stored time into seconds
 * left and switches the widgets; update then counts those seconds down by frame time without
 * reading the clock again. A claim pays the key, stores the new time and goes back through
 * CheckTime.
 */
#include "rewards/key_reward_manager.hpp"

#include <string>

#include "platform/engine.hpp"
#include "platform/number_format.hpp"
#include "profile/keys.hpp"
#include "profile/wallet.hpp"
#include "rewards/countdown.hpp"
#include "rewards/reward_payment.hpp"
#include "rewards/reward_tables.hpp"
#include "rewards/stored_time.hpp"

namespace sd {

const ClassInfo& KeyRewardManager::classInfo() {
    static const ClassInfo info{"KeyRewardManager",
                                {
                                    Operation::of("GetRewardKey", &KeyRewardManager::GetRewardKey),
                                    Operation::of("CheckTime", &KeyRewardManager::CheckTime),
                                }};
    return info;
}

void KeyRewardManager::start() {
    // With no claim on record there is no wait to work out, so the key is offered at once.
    if (rewards::hasStoredTime(engine().prefs(), rewards::kClaimKeyTime)) {
        CheckTime();
    } else {
        SetCanClaimKey();
    }
}

void KeyRewardManager::SetCanClaimKey() {
    getKeyButton->interactable = true;
    timer->setActive(false);
    PD_1->setActive(true);
    PD_2->setActive(true);
    claimText->setActive(true);
    canClaimKey = true;
}

void KeyRewardManager::SetNoCanClaimKey() {
    getKeyButton->interactable = false;
    timer->setActive(true);
    PD_1->setActive(false);
    PD_2->setActive(false);
    claimText->setActive(false);
    // This also lets update count down again, since it does nothing while the flag is true.
    canClaimKey = false;
}

void KeyRewardManager::CheckTime() {
    Engine& e = engine();
    const Culture& culture = e.culture();
    const std::string stored = e.prefs().getString(keys::LastClaimKeyTime);
    e.log().info("lastClaimKeyTimeStr : " + stored);

    const auto parsed =
        rewards::readStoredTime(e.prefs(), culture, rewards::kClaimKeyTime, e.log());
    if (!parsed) {
        // The check ends here and the wait counts as over: the next frame makes the key
        // claimable, and the next claim stores a fresh time.
        e.log().error("lastClaimKeyTime \"" + stored +
                      "\" does not read as a date and time of culture " + culture.name() +
                      "; the free key counts as claimable");
        restOfTimer = 0.0;
        return;
    }
    lastClaimKeyTime = *parsed;
    currentTime = e.clock().utcNow();
    if (lastClaimKeyTime > currentTime) {
        // A claim after now: the device clock was set back. The claim counts as made now, and is
        // stored so, so that the wait never runs longer than `waitHoursTime` from here.
        e.log().info("lastClaimKeyTime " + formatIso8601Utc(lastClaimKeyTime) +
                     " lies after the current time " + formatIso8601Utc(currentTime) +
                     "; the claim counts as made now");
        lastClaimKeyTime = currentTime;
        rewards::writeStoredTime(e.prefs(), culture, rewards::kClaimKeyTime, currentTime);
    }
    e.log().info("lastClaimKeyTime : " + culture.format(lastClaimKeyTime));
    nextClaimKeyTime = addHours(lastClaimKeyTime, waitHoursTime);
    e.log().info("nextClaimKeyTime : " + culture.format(nextClaimKeyTime));
    e.log().info("currentTime : " + culture.format(currentTime));

    // Half seconds round to the even number: 1.4 s left gives 1 and the key is claimable, while
    // 1.5 s gives 2 and the wait goes on.
    const std::int32_t left =
        roundHalfEvenToInt32(differenceInSeconds(nextClaimKeyTime, currentTime));
    if (left <= 1) {
        SetCanClaimKey();
    } else {
        restOfTimer = left;
        SetNoCanClaimKey();
    }
}

void KeyRewardManager::update() {
    if (canClaimKey) return;
    restOfTimer -= engine().time.deltaTime;
    // The key opens before the count reaches zero, at a point where the label already reads
    // 00:00:00, because it shows whole seconds rounded down.
    if (restOfTimer < 0.9) SetCanClaimKey();
    shownTimer_.show(timerText->text, restOfTimer);
}

void KeyRewardManager::GetRewardKey() {
    Engine& e = engine();
    e.log().info("Añadiendo Llave");
    AddKey(e.prefs(), 1);
    rewards::announceReward(e, rewards::kTypeKeys, 1, true);

    // The new time must be stored before CheckTime runs, as CheckTime reads it back from the
    // profile. With the old time still there it would find the wait over and leave the button
    // enabled.
    const std::string now = rewards::writeStoredTime(e.prefs(), e.culture(), rewards::kClaimKeyTime,
                                                     e.clock().utcNow());
    e.log().info("currentTimeStr : " + now);
    CheckTime();
}

}  // namespace sd
