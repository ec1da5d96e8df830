/*
 * Plays the fourteen-day gift calendar through the menu on a test clock and reads the result from
 * the store, the display and the scene objects. The stored date decides whether a claim is open
 * and the stored count decides which day is paid. A claim updates both, and a new menu start reads
 * them again, so the tests set the store or the clock first, start the menu, and then claim.
 * Unreadable dates, clocks set back and counts outside the calendar are covered as well.
 */
#include "rewards/daily_gift_manager.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "profile/keys.hpp"
#include "rewards/reward_display_manager.hpp"
#include "rewards/rewards_fixture.hpp"

namespace sd {
namespace {

using namespace std::chrono_literals;
using testing::RewardsMenu;

// Adds shortcuts for the gift calendar to the rewards menu. Days are counted from 1 in the stored
// count, while the scene arrays start at 0, so day d is found at index d - 1.
class DailyGift : public RewardsMenu {
  protected:
    DailyGiftManager& gift() { return component<DailyGiftManager>(); }
    RewardDisplayManager& display() { return component<RewardDisplayManager>(); }

    // Opens the calendar and claims, as a player does.
    void claim() {
        tap("DailyGiftManager.giftButton");
        tap("DailyGiftManager.claimGiftButton");
    }
    // The menu is started again after the clock moves, so that the new date is judged by a fresh
    // start.
    void nextDay() {
        clock.advance(24h);
        startMenu();
    }
    // Uses the local date, the same one the gift stores, so an offset set on the clock counts here
    // too.
    std::string today() { return formatInvariantDate(clock.localToday()); }
    int ticks() {
        int n = 0;
        for (int i = 0; i < 14; ++i)
            n += active("DailyGiftManager.checks[" + std::to_string(i) + "]");
        return n;
    }
};

TEST_F(DailyGift, AFreshMenuStoresTodayAndDayOneIsClaimableAtOnce) {
    startMenu();
    // The stored date is already today, yet the gift is open: with a count of 0, an equal date
    // does not mean that today's gift was taken.
    EXPECT_EQ(store.getString(keys::LastGiftDate), "2026-01-01");
    EXPECT_EQ(key(keys::LastGiftNum), 0);
    EXPECT_TRUE(interactable("DailyGiftManager.claimGiftButton"));
    EXPECT_EQ(text("DailyGiftManager.claimGiftText"), "Claim");
    EXPECT_TRUE(active("DailyGiftManager.giftIcon_PD"));
    EXPECT_TRUE(active("DailyGiftManager.selectDay[0]"));

    claim();
    EXPECT_EQ(key(keys::MoneyAmount), 50);
    EXPECT_EQ(display().currentType, 1);
    EXPECT_EQ(display().currentAmount, 50);
    EXPECT_TRUE(active("RewardDisplayManager.RewardX2Button"));
    EXPECT_EQ(store.getString(keys::LastGiftDate), "2026-01-01");
    // The count holds the claims made so far, so it moves from 0 to 1 while the date stays the
    // same.
    EXPECT_EQ(key(keys::LastGiftNum), 1);
    EXPECT_FALSE(interactable("DailyGiftManager.claimGiftButton"));
    EXPECT_EQ(text("DailyGiftManager.claimGiftText"), "Claimed");
    EXPECT_FALSE(active("DailyGiftManager.giftIcon_PD"));
    EXPECT_TRUE(active("DailyGiftManager.claimedDay[0]"));

    // The same day, a new menu start still finds it claimed.
    clock.advance(23h);
    startMenu();
    EXPECT_FALSE(interactable("DailyGiftManager.claimGiftButton"));
    EXPECT_EQ(text("DailyGiftManager.claimGiftText"), "Claimed");
}

TEST_F(DailyGift, FifteenClaimsOnSuccessiveDaysPayTheCalendarThenNothing) {
    // Keys and money are running balances, while type and amount describe the single gift. On day
    // 5 the keys go from 2 to 4, shown as type 0 with amount 2.
    struct Day {
        int keys, money, type, amount;
        bool offer;
    };
    // Balances after each day's claim, and the display call.
    const Day days[14] = {
        {0, 50, 1, 50, true},     {1, 50, 0, 1, true},      {1, 100, 1, 50, true},
        {2, 100, 0, 1, true},     {4, 100, 0, 2, false},    {4, 200, 2, 100, false},
        {6, 200, 0, 2, false},    {6, 300, 2, 100, false},  {6, 800, 3, 500, false},
        {6, 1000, 2, 200, false}, {9, 1000, 0, 3, false},   {9, 1200, 2, 200, false},
        {12, 1200, 0, 3, false},  {12, 1200, 4, 28, false},
    };
    startMenu();
    for (int d = 1; d <= 14; ++d) {
        SCOPED_TRACE("day " + std::to_string(d));
        EXPECT_TRUE(active("DailyGiftManager.selectDay[" + std::to_string(d - 1) + "]"));
        claim();
        const Day& want = days[d - 1];
        EXPECT_EQ(key(keys::KeyAmount), want.keys);
        EXPECT_EQ(key(keys::MoneyAmount), want.money);
        EXPECT_EQ(display().currentType, want.type);
        EXPECT_EQ(display().currentAmount, want.amount);
        EXPECT_EQ(active("RewardDisplayManager.RewardX2Button"), want.offer);
        if (want.type == 4) {
            // The car number counts from 1 and the icons from 0, so car 28 lights icon 27.
            EXPECT_TRUE(active("RewardDisplayManager.carIcon[27]"));
            EXPECT_EQ(menu().granted, (std::vector<int>{28}));
        }
        EXPECT_EQ(key(keys::LastGiftNum), d);
        EXPECT_EQ(ticks(), d);
        EXPECT_TRUE(active("DailyGiftManager.claimedDay[" + std::to_string(d - 1) + "]"));
        // Runs after the fourteenth claim as well, so the checks below the loop see the menu of
        // the day after the calendar ended.
        nextDay();
    }
    EXPECT_EQ(key("IsCar28Sold"), 1);

    // Finished: the entry is hidden and the banner says so; a later day is still claimable by
    // the calendar's own rule, and that fifteenth claim pays nothing.
    EXPECT_FALSE(active("DailyGiftManager.giftButton"));
    EXPECT_FALSE(active("DailyGiftManager.bannerMinus14"));
    EXPECT_TRUE(active("DailyGiftManager.bannerPlus14"));
    EXPECT_TRUE(active("DailyGiftManager.giftIcon_PD"));
    // Called directly, because the button that leads to the claim is hidden by now.
    gift().ClaimDailyReward();
    EXPECT_TRUE(logged("switch numberDay failed"));
    // The count still rises although nothing is paid, so the stored value can lie beyond the last
    // day of the calendar.
    EXPECT_EQ(key(keys::LastGiftNum), 15);
    EXPECT_EQ(key(keys::MoneyAmount), 1200);
    EXPECT_EQ(key(keys::KeyAmount), 12);
    EXPECT_EQ(ticks(), 14);

    nextDay();  // a stored 15 reaches past no array
    EXPECT_EQ(ticks(), 14);
    EXPECT_FALSE(active("DailyGiftManager.giftButton"));
}

TEST_F(DailyGift, MissedDaysPayOnlyTheNextCalendarDay) {
    startMenu();
    claim();
    clock.advance(72h);
    startMenu();
    claim();
    // Three days have passed, but the count goes up by one and the payment is day two's single
    // key. Missed days neither skip ahead nor add up.
    EXPECT_EQ(key(keys::LastGiftNum), 2);
    EXPECT_EQ(key(keys::KeyAmount), 1);
    EXPECT_EQ(store.getString(keys::LastGiftDate), "2026-01-04");
}

TEST_F(DailyGift, TheLocalDateDecides) {
    startMenu();
    claim();
    // 23:30 UTC on the same day is already the next day one hour east of Greenwich.
    clock.advance(23h + 30min);
    startMenu();
    EXPECT_FALSE(interactable("DailyGiftManager.claimGiftButton"));
    clock.setOffset(60min);
    startMenu();
    EXPECT_TRUE(interactable("DailyGiftManager.claimGiftButton"));
    claim();
    // The stored date is the local one; in UTC it is still 2026-01-01.
    EXPECT_EQ(store.getString(keys::LastGiftDate), "2026-01-02");
}

TEST_F(DailyGift, AClockSetBackLocksTheGiftUntilALaterDay) {
    // A stored date four days ahead of the clock stands for a claim made before the clock was set
    // back.
    store.setString(keys::LastGiftDate, "2026-01-05");
    store.setInt(keys::LastGiftNum, 3);
    startMenu();
    EXPECT_FALSE(interactable("DailyGiftManager.claimGiftButton"));
    EXPECT_TRUE(active("DailyGiftManager.claimedDay[2]"));
    clock.advance(24h * 4);  // 2026-01-05: still not later
    startMenu();
    EXPECT_FALSE(interactable("DailyGiftManager.claimGiftButton"));
    // Now it is 2026-01-06, the first date later than the stored one. Three claims are on record,
    // so day four, at index 3, is offered.
    nextDay();
    EXPECT_TRUE(interactable("DailyGiftManager.claimGiftButton"));
    EXPECT_TRUE(active("DailyGiftManager.selectDay[3]"));
}

TEST_F(DailyGift, ClaimedTodayOnDayFiveShowsTicksAndTheClaimedDay) {
    store.setString(keys::LastGiftDate, "2026-01-01");
    store.setInt(keys::LastGiftNum, 5);
    startMenu();
    EXPECT_EQ(text("DailyGiftManager.claimGiftText"), "Claimed");
    EXPECT_EQ(ticks(), 5);
    for (int i = 0; i < 14; ++i) {
        // The ticks cover all five claimed days, but the claimed panel marks just the latest one,
        // at index 4.
        EXPECT_EQ(active("DailyGiftManager.claimedDay[" + std::to_string(i) + "]"), i == 4) << i;
        EXPECT_FALSE(active("DailyGiftManager.selectDay[" + std::to_string(i) + "]")) << i;
    }
}

TEST_F(DailyGift, AStoredDateThatDoesNotReadCountsAsAPastDay) {
    // Among these are a date in another order, one without leading zeros and one for a day that
    // does not exist in February. None may lock the gift.
    for (const char* stored : {"garbage", "01/01/2026", "2026-1-1", "2026-02-30", ""}) {
        SCOPED_TRACE(stored);
        store.setString(keys::LastGiftDate, stored);
        // Set again in each pass, because the claim below raises the count to 3 and replaces the
        // bad date with a readable one.
        store.setInt(keys::LastGiftNum, 2);
        startMenu();
        EXPECT_TRUE(interactable("DailyGiftManager.claimGiftButton"));
        claim();
        EXPECT_EQ(key(keys::LastGiftNum), 3);
        EXPECT_EQ(store.getString(keys::LastGiftDate), today());
        EXPECT_FALSE(interactable("DailyGiftManager.claimGiftButton"));
    }
}

TEST_F(DailyGift, StoredDayCountsOutsideTheCalendarIndexNothingPastItsEnds) {
    // 14 is the first count with no day left to pay. The smallest int is written as a subtraction
    // because 2147483648 does not fit an int.
    for (const int stored : {14, 20, 2147483647, -3, -2147483647 - 1}) {
        SCOPED_TRACE(stored);
        // A date in the past keeps the claim open, so the count alone is under test.
        store.setString(keys::LastGiftDate, "2025-12-31");
        store.setInt(keys::LastGiftNum, stored);
        store.setInt(keys::MoneyAmount, 0);
        startMenu();
        // The ticks are held between 0 and 14 whatever the stored count says.
        EXPECT_EQ(ticks(), stored > 0 ? 14 : 0);
        gift().ClaimDailyReward();
        EXPECT_TRUE(logged("switch numberDay failed"));
        EXPECT_EQ(key(keys::MoneyAmount), 0);
        // The count saturates instead of wrapping round.
        EXPECT_EQ(key(keys::LastGiftNum), stored == 2147483647 ? stored : stored + 1);
    }
}

}  // namespace
}  // namespace sd
