/*
 * Checks how a win updates the three stored missions: the current car type and game mode are
 * compared with each one, and an open mission that fits both is marked done. The tests write the
 * store, call the checker in a running scene and read the statuses back.
 */
#include "rewards/mission_checker.hpp"

#include <gtest/gtest.h>

#include <array>

#include "platform/engine.hpp"
#include "profile/keys.hpp"

namespace sd {
namespace {

struct Mission {
    int status, carType, gameMode;
};

struct Case {
    const char* what;
    std::array<Mission, 3> missions;
    std::array<int, 3> statusesAfter;
};

class MissionCheckerTest : public ::testing::Test {
  protected:
    // The engine holds a pointer to the store, so the store must be declared before it, to be
    // built first and destroyed last.
    MissionCheckerTest() : engine(Services{&store}) {
        engine.registerScene(3,
                             [](Scene& s) { s.create("Checker").addComponent<MissionChecker>(); });
        engine.startGame(3);
    }
    MemoryStore store;
    Engine engine;
};

// Only status 1 can move, and only to 2. One win may complete several missions, as "first and
// third" shows.
TEST_F(MissionCheckerTest, AWinMarksTheOpenMissionItMatches) {
    // The selections: car type 2 (Heavy), game mode 1 (Color Ramp).
    const Case cases[] = {
        {"mission 2 matches", {{{1, 0, 1}, {1, 2, 1}, {1, 5, 1}}}, {1, 2, 1}},
        {"already done", {{{1, 0, 1}, {2, 2, 1}, {1, 5, 1}}}, {1, 2, 1}},
        {"already claimed", {{{1, 0, 1}, {3, 2, 1}, {1, 5, 1}}}, {1, 3, 1}},
        {"car type only", {{{1, 2, 3}, {1, 4, 1}, {1, 5, 1}}}, {1, 1, 1}},
        {"game mode only", {{{1, 3, 1}, {1, 4, 1}, {1, 5, 1}}}, {1, 1, 1}},
        {"first and third", {{{1, 2, 1}, {1, 0, 0}, {1, 2, 1}}}, {2, 1, 2}},
        {"never drawn", {{{0, 2, 1}, {0, 2, 1}, {0, 2, 1}}}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store.setInt(keys::CarType, 2);
        store.setInt(keys::GameMode, 1);
        // Each pass overwrites all nine mission values, so nothing carries over between cases.
        for (std::size_t m = 0; m < 3; ++m) {
            store.setInt(keys::MissionStatus[m], c.missions[m].status);
            store.setInt(keys::CarTypeMission[m], c.missions[m].carType);
            store.setInt(keys::GameModeMission[m], c.missions[m].gameMode);
        }
        engine.findObjectOfType<MissionChecker>()->CheckMission();
        for (std::size_t m = 0; m < 3; ++m) {
            EXPECT_EQ(store.getInt(keys::MissionStatus[m]), c.statusesAfter[m]) << m + 1;
        }
    }
}

TEST_F(MissionCheckerTest, AFreshProfileGetsNoWrites) {
    engine.findObjectOfType<MissionChecker>()->CheckMission();
    // Not even a zero may be stored.
    EXPECT_TRUE(store.entries().empty());
}

}  // namespace
}  // namespace sd
