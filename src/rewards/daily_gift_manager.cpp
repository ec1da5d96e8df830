/*
 * Runs a gift calendar on two stored values, the date of the last claim and the number of gifts
 * claimed. At start missing values are seeded, then CheckGiftDate decides whether a gift is open
 * and SetGiftCanvas draws that decision, so the check has to come before the drawing. A claim
 * moves both values on, runs the same check and drawing again, and pays the gift last.
 */
#include "rewards/daily_gift_manager.hpp"

#include <algorithm>
#include <string>

#include "platform/clock.hpp"
#include "platform/engine.hpp"
#include "profile/keys.hpp"
#include "profile/wallet.hpp"
#include "rewards/reward_payment.hpp"
#include "rewards/reward_tables.hpp"

namespace sd {

const ClassInfo& DailyGiftManager::classInfo() {
    static const ClassInfo info{
        "DailyGiftManager",
        {
            Operation::of("ClaimDailyReward", &DailyGiftManager::ClaimDailyReward),
        }};
    return info;
}

void DailyGiftManager::start() {
    Engine& e = engine();
    PreferenceStore& prefs = e.prefs();
    // The first start stores today's date although nothing has been claimed yet. CheckGiftDate
    // opens the first gift all the same, because the count is still 0.
    if (!prefs.hasKey(keys::LastGiftDate)) {
        currentDate = e.clock().localToday();
        prefs.setString(keys::LastGiftDate, formatInvariantDate(currentDate));
    }
    if (prefs.hasKey(keys::LastGiftNum)) {
        lastGiftNum = prefs.getInt(keys::LastGiftNum);
    } else {
        prefs.setInt(keys::LastGiftNum, 0);
    }
    if (lastGiftNum < 0 || lastGiftNum > rewards::kGiftDays) {
        e.log().info("LastGiftNum " + std::to_string(lastGiftNum) + " lies outside 0 to " +
                     std::to_string(rewards::kGiftDays) +
                     "; the calendar marks only the days it has");
    }

    const bool finished = lastGiftNum >= rewards::kGiftDays;
    giftButton->setActive(!finished);
    bannerMinus14->setActive(!finished);
    bannerPlus14->setActive(finished);

    CheckGiftDate();
    SetGiftCanvas();
}

void DailyGiftManager::CheckGiftDate() {
    Engine& e = engine();
    lastGiftDateStr = e.prefs().getString(keys::LastGiftDate);
    const auto parsed = parseInvariantDate(lastGiftDateStr);
    currentDate = e.clock().localToday();
    currentDateStr = formatInvariantDate(currentDate);
    if (parsed) {
        lastGiftDate = *parsed;
        // The comparison is strict and by whole days: after a claim on the 5th the gift opens on
        // the 6th or the 9th alike, but not again on the 5th, nor on an earlier day if the clock
        // is set back.
        canClaimGift = lastGiftNum == 0 ||
                       std::chrono::sys_days{currentDate} > std::chrono::sys_days{lastGiftDate};
        return;
    }
    // A date this calendar cannot read must not lock the gifts away: it counts as a past day.
    e.log().error("LastGiftDate \"" + lastGiftDateStr +
                  "\" is not a yyyy-MM-dd date; it counts as a past day and the next gift can "
                  "be claimed");
    canClaimGift = true;
}

void DailyGiftManager::SetGiftCanvas() {
    const std::int32_t n = lastGiftNum;
    // Stored progress past the calendar's end (or below it) marks only the elements that exist.
    if (n > 0) {
        const auto ticked = std::min<std::size_t>(static_cast<std::size_t>(n), checks.size());
        for (std::size_t i = 0; i < ticked; ++i) checks[i]->setActive(true);
        if (canClaimGift) {
            for (std::size_t i = 0; i < selectDay.size(); ++i) {
                // Element 0 is day 1, so index n is the day after the n claimed ones: with 3 gifts
                // claimed, selectDay[3] lights day 4.
                selectDay[i]->setActive(static_cast<std::int64_t>(i) == n);
            }
        } else {
            for (auto& day : selectDay) day->setActive(false);
            for (std::size_t i = 0; i < claimedDay.size(); ++i) {
                claimedDay[i]->setActive(static_cast<std::int64_t>(i) == n - 1);
            }
        }
    } else if (n == 0) {
        if (!selectDay.empty()) selectDay[0]->setActive(true);
    }

    claimGiftButton->interactable = canClaimGift;
    giftIcon_PD->setActive(canClaimGift);
    claimGiftText->text = canClaimGift ? "Claim" : "Claimed";
}

void DailyGiftManager::ClaimDailyReward() {
    Engine& e = engine();
    PreferenceStore& prefs = e.prefs();
    prefs.setString(keys::LastGiftDate, formatInvariantDate(currentDate));
    lastGiftNum = saturatingAdd(lastGiftNum, 1);
    prefs.setInt(keys::LastGiftNum, lastGiftNum);

    canClaimGift = false;
    CheckGiftDate();
    SetGiftCanvas();

    // The new count is the number of the day just claimed, so the first claim pays entry 0 and the
    // fourteenth entry 13. Past the calendar's end nothing is paid.
    const std::int32_t day = lastGiftNum;
    if (day < 1 || day > rewards::kGiftDays) {
        e.log().info("switch numberDay failed");
        return;
    }
    rewards::payAndAnnounce(e, rewards::kGiftCalendar[static_cast<std::size_t>(day - 1)]);
}

}  // namespace sd
