/*
 * Drives a car into the finish trigger of a level built from the game's scenes and checks what the
 * crossing leaves in the store, the labels and the panels. Stored values go in before startLevel,
 * and the trigger is entered only after a frame has passed. The last test goes on from the finish
 * panel through the timed reload into the following level.
 */
#include "level/finish_collider.hpp"

#include <gtest/gtest.h>

#include "level/level_fixture.hpp"
#include "profile/keys.hpp"

namespace sd {
namespace {

class FinishColliderTest : public test::LevelScene {
  protected:
    // The lookup insists on exactly one live finish. Objects destroyed at start are freed only
    // when a frame ends, so run frames(1) after startLevel before calling this.
    FinishCollider& finish() { return only<FinishCollider>(); }
};

TEST_F(FinishColliderTest, CrossingPaysThePrizeAndShowsTheFinishPanel) {
    store.setInt(keys::levelActual, 5);  // Riro Dedo 7: a prize of 100
    store.setInt(keys::MoneyAmount, 250);
    store.setInt(keys::KeyAmount, 3);
    startLevel();
    frames(1);
    enter(finish());

    EXPECT_EQ(engine.time.timeScale, 0.0f);
    EXPECT_TRUE(engine.audio.paused);
    // The stored 250 plus the prize of 100 gives 350, and the labels below must show the new sum,
    // not the balance the level started with.
    EXPECT_EQ(store.getInt(keys::MoneyAmount), 350);
    EXPECT_EQ(store.getInt(keys::FirstWin), 1);
    EXPECT_TRUE(finish().finishCanvas->activeSelf());
    EXPECT_FALSE(finish().controlsCanvas->activeSelf());
    EXPECT_TRUE(finish().text100->activeSelf());
    EXPECT_FALSE(finish().text200->activeSelf());
    for (int i = 0; i < 3; ++i) {
        const std::string slot = "[" + std::to_string(i) + "]";
        EXPECT_EQ(named("GameController.moneyText" + slot).at(0)->getComponent<Text>()->text,
                  "350");
        EXPECT_EQ(named("GameController.keyText" + slot).at(0)->getComponent<Text>()->text, "3");
    }
}

TEST_F(FinishColliderTest, PrizeLabelsFollowTheFlags) {
    struct Case {
        bool with200, with500;
        bool shows100, shows200, shows500;
    };
    const Case cases[] = {
        {false, false, true, false, false},
        {true, false, false, true, false},
        {false, true, false, false, true},
        {true, true, false, true, true},  // both flags: both labels
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.with200) + std::to_string(c.with500));
        startLevel();
        frames(1);
        // Fetched anew in each round because startLevel rebuilds the scene. The flags must be set
        // before the entry, which is when the labels are chosen.
        FinishCollider& line = finish();
        line.changeText200 = c.with200;
        line.changeText500 = c.with500;
        enter(line);
        EXPECT_EQ(line.text100->activeSelf(), c.shows100);
        EXPECT_EQ(line.text200->activeSelf(), c.shows200);
        EXPECT_EQ(line.text500->activeSelf(), c.shows500);
    }
}

TEST_F(FinishColliderTest, AMatchingOpenMissionIsDoneAtTheFinish) {
    // Car type 2 and game mode 1 equal the values stored for mission 2, whose status 1 becomes 2
    // on crossing.
    store.setInt(keys::CarType, 2);
    store.setInt(keys::GameMode, 1);
    store.setInt("Mission2Status", 1);
    store.setInt("CarTypeMission2", 2);
    store.setInt("GameModeMission2", 1);
    store.setInt(keys::levelActual, 9);
    startLevel();
    frames(1);
    enter(finish());
    EXPECT_EQ(store.getInt("Mission2Status"), 2);
}

TEST_F(FinishColliderTest, NextLevelFromTheFinishReloadsTheNextLevel) {
    store.setInt(keys::levelActual, 5);
    startLevel();
    frames(1);
    enter(finish());
    tap("GameController.NextLevel");
    // The finish has stopped game time, yet the reload still comes: 1.1 seconds is 66 ticks,
    // counted in real time.
    wait(1.1);
    EXPECT_EQ(store.getInt(keys::levelActual), 6);
    EXPECT_TRUE(logged("Lvl 6"));
    EXPECT_TRUE(logged("WaitingLoadingTime"));
    EXPECT_TRUE(logged("ExecutingGoScene"));
    EXPECT_EQ(store.getInt("PolkaDot_MR_8"), 1);
    EXPECT_EQ(store.getInt("PolkaDot_MR_Counter"), 1);
    EXPECT_EQ(named("GameController.levels[6]").size(), 1u);
    EXPECT_TRUE(named("GameController.levels[6]").at(0)->activeSelf());
    EXPECT_EQ(engine.time.timeScale, 1.0f);
}

}  // namespace
}  // namespace sd
