/*
 * Checks the fixed tables of markers and cars, and how clearing a marker is stored. Positions in
 * the marker table matter, because levels are mapped onto them and the tests pick markers by
 * index. Clearing goes through a store that starts empty in each test, where a marker's own key
 * and its group's counter are read back.
 */
#include "profile/markers.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "profile/car_catalogue.hpp"

namespace sd {
namespace {

TEST(MarkersTest, TableHoldsFiftyTwoMarkersInGroupOrder) {
    const auto& table = markers();
    ASSERT_EQ(table.size(), 52u);
    EXPECT_EQ(table.front().operation, "SetPD_MR_1");
    EXPECT_EQ(table[9].operation, "SetPD_SP_1");
    EXPECT_EQ(table[9].group, MarkerGroup::ColorRamp);
    // The special marker opens the Color Ramp group as element 0, so SetPD_CR_1 is element 1 and
    // index 12 holds element 3.
    EXPECT_EQ(table[9].element, 0);
    EXPECT_EQ(table[12].key, "PolkaDot_CR_3");
    EXPECT_EQ(table[12].element, 3);
    EXPECT_EQ(table[42].operation, "SetPD_FR_1");
    EXPECT_EQ(table.back().operation, "SetPD_Season_9");
    EXPECT_EQ(table.back().key, "PolkaDot_SS24_9");

    // Indexed by the group's enum value, so the values must stay within 0 to 5.
    int perGroup[6] = {};
    std::set<std::string> keys;
    for (const Marker& m : table) {
        ++perGroup[static_cast<int>(m.group)];
        keys.insert(m.key);
        EXPECT_LT(m.element, groupInfo(m.group).size) << m.operation;
    }
    // A set drops repeats, so 52 entries mean that no two markers share a key.
    EXPECT_EQ(keys.size(), 52u);
    for (const auto& g : kMarkerGroups) EXPECT_EQ(perGroup[static_cast<int>(g.group)], g.size);
}

TEST(MarkersTest, LevelTableMapsEachLevelToTheMarkerAfterItsPosition) {
    struct Case {
        int level;
        const char* operation;
    };
    // Up to level 40 the marker sits at index level + 1. Level 41 skips SetPD_FR_1 at index 42 and
    // lands on 43, and level 50 wraps round to index 0.
    const Case cases[] = {{0, "SetPD_MR_2"},      {7, "SetPD_MR_9"},      {8, "SetPD_SP_1"},
                          {9, "SetPD_CR_1"},      {15, "SetPD_CR_7"},     {16, "SetPD_SR_1"},
                          {30, "SetPD_SR_15"},    {31, "SetPD_PL_1"},     {40, "SetPD_PL_10"},
                          {41, "SetPD_Season_1"}, {49, "SetPD_Season_9"}, {50, "SetPD_MR_1"}};
    for (const Case& c : cases) {
        const Marker* m = markerForLevel(c.level);
        ASSERT_NE(m, nullptr) << c.level;
        EXPECT_EQ(m->operation, c.operation) << c.level;
    }
    // The extremes matter because adding 1 to the largest int before checking the range would
    // overflow.
    for (int outside : {-1, 51, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        EXPECT_EQ(markerForLevel(outside), nullptr) << outside;
    }
}

TEST(MarkersTest, ClearingWritesTheKeyOnceAndCountsItOnce) {
    MemoryStore store;
    const Marker& cr3 = markers()[12];
    clearMarker(store, cr3);
    // The key is already set, so the second clearing must leave the counter at 1.
    clearMarker(store, cr3);
    EXPECT_EQ(store.getInt("PolkaDot_CR_3"), 1);
    EXPECT_EQ(store.getInt("PolkaDot_CR_Counter"), 1);

    clearMarker(store, markers()[9]);  // the special level counts into Color Ramp
    EXPECT_EQ(store.getInt("PolkaDot_CR_Counter"), 2);
    EXPECT_FALSE(store.hasKey("PolkaDot_SP_Counter"));
}

TEST(MarkersTest, ACounterAtTheTopOfTheRangeDoesNotWrap) {
    MemoryStore store;
    store.setInt("PolkaDot_MR_Counter", std::numeric_limits<std::int32_t>::max());
    clearMarker(store, markers()[0]);
    EXPECT_EQ(store.getInt("PolkaDot_MR_Counter"), std::numeric_limits<std::int32_t>::max());
}

TEST(CarCatalogueTest, SlotsFollowCarNumbersAndOnlyTheSeasonCarAndCar28AreSpecial) {
    for (const CatalogueCar& row : kCarCatalogue) {
        // Car 2 has slot 0 and car 28 has slot 26. The lookup must return the table's own row, not
        // a copy, as addresses are compared.
        EXPECT_EQ(row.slot, row.car - 2);
        EXPECT_EQ(catalogueCar(row.car), &row);
    }
    EXPECT_EQ(catalogueCar(23)->key, "IsCar23SS24Sold");
    EXPECT_TRUE(catalogueCar(23)->reward.empty());
    EXPECT_FALSE(catalogueCar(23)->chest);
    EXPECT_TRUE(catalogueCar(28)->buy.empty());
    EXPECT_EQ(catalogueCar(1), nullptr);
    EXPECT_EQ(catalogueCar(29), nullptr);
}

}  // namespace
}  // namespace sd
