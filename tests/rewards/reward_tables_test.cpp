/*
 * Checks the constant reward tables against rules worked out independently here: draw ranges,
 * weights, display types and which rewards offer doubling. The chest and gift tables are also held
 * against the car catalogue, so that changing one without the other fails. No game engine is
 * started.
 */
#include "rewards/reward_tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "profile/car_catalogue.hpp"

namespace sd::rewards {
namespace {

// The money tier that the reward display expects for an amount.
std::int32_t moneyTier(std::int32_t amount) {
    // Both limits belong to the higher tier: 99 is small, 100 and 499 are medium, 500 is large.
    return amount < 100 ? kTypeMoneySmall : amount < 500 ? kTypeMoneyMedium : kTypeMoneyLarge;
}

// Both kinds of car reward share one display type, while money must carry the type that its amount
// calls for.
void expectTypeMatches(const Reward& r) {
    switch (r.pays) {
        case Pays::Keys:
            EXPECT_EQ(r.type, kTypeKeys);
            break;
        case Pays::Money:
            EXPECT_EQ(r.type, moneyTier(r.amount)) << r.amount;
            break;
        case Pays::Car:
        case Pays::ChestCar:
            EXPECT_EQ(r.type, kTypeCar);
            break;
    }
}

TEST(ChestTable, RowsCoverEveryDrawOnceWithTheSpecifiedWeights) {
    std::int32_t next = 0;
    for (const auto& row : kChestRows) {
        // Each row has to begin right after the previous one ends, so a gap or an overlap fails at
        // the row where it occurs.
        EXPECT_EQ(row.from, next);
        EXPECT_GE(row.to, row.from);
        next = row.to + 1;
        expectTypeMatches(row.reward);
    }
    EXPECT_EQ(next, kChestDrawEnd);
    const std::int32_t weights[] = {240'000, 225'000, 200'000, 107'000, 88'000,
                                    70'000,  50'000,  12'500,  5'000,   2'499};
    for (std::size_t i = 0; i < kChestRows.size(); ++i) {
        // Both ends are inclusive, hence the + 1: a first row from 0 to 239999 weighs 240000. The
        // weights add up to 999999, which the running end above ties to kChestDrawEnd.
        EXPECT_EQ(kChestRows[i].to - kChestRows[i].from + 1, weights[i]) << "row " << i;
    }
    EXPECT_EQ(chestRowFor(-1), nullptr);
    EXPECT_EQ(chestRowFor(kChestDrawEnd), nullptr);
}

TEST(ChestTable, OnlyTheTwoSmallestMoneyRewardsOfferTheDoubling) {
    for (const auto& row : kChestRows) {
        const bool small = row.reward.pays == Pays::Money && row.reward.amount <= 50;
        EXPECT_EQ(row.reward.offer, small) << row.from;
    }
}

TEST(ChestTable, CarOrderIsTheCatalogueChestCarsEachOnce) {
    std::set<std::int32_t> order(kChestCarOrder.begin(), kChestCarOrder.end());
    // A set drops duplicates, so equal sizes mean that no car is listed twice.
    EXPECT_EQ(order.size(), kChestCarOrder.size());
    std::set<std::int32_t> eligible;
    for (const auto& row : kCarCatalogue) {
        if (row.chest) {
            eligible.insert(row.car);
            EXPECT_FALSE(row.reward.empty()) << row.car;
        }
    }
    EXPECT_EQ(order, eligible);
    for (const int never : {1, 23, 28}) EXPECT_EQ(order.count(never), 0u) << never;
}

TEST(GiftCalendar, TiersOffersAndTheLastDayCar) {
    for (std::size_t i = 0; i < kGiftCalendar.size(); ++i) {
        expectTypeMatches(kGiftCalendar[i]);
        // Days 1 to 4 offer the doubling and later days do not.
        EXPECT_EQ(kGiftCalendar[i].offer, i < 4) << "day " << i + 1;
    }
    const Reward& last = kGiftCalendar.back();
    EXPECT_EQ(last.pays, Pays::Car);
    EXPECT_EQ(last.amount, 28);
    // The gift's amount is a car number, so it must lead to a catalogue row that names a reward
    // operation.
    const CatalogueCar* car = catalogueCar(last.amount);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->reward, "RewardCar28");
}

TEST(MissionRewards, OfferFollowsTheMissionRule) {
    for (const auto& r : kMissionRewards) {
        expectTypeMatches(r);
        EXPECT_EQ(r.offer, missionOffer(r.type, r.amount)) << r.amount;
    }
}

}  // namespace
}  // namespace sd::rewards
