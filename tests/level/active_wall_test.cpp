/*
 * Checks that a car entering an ActiveWall volume adds distance to the wall's vertical scale and
 * switches the Trigger object off. Each test starts a shipped level, takes its live walls and
 * delivers an entry, through the fixture's enter for the car or straight through the physics queue
 * for another body.
 */
#include "level/active_wall.hpp"

#include <gtest/gtest.h>

#include "level/level_fixture.hpp"
#include "profile/keys.hpp"

namespace sd {
namespace {

class ActiveWallTest : public test::LevelScene {};

TEST_F(ActiveWallTest, PassingTheVolumeRaisesItsWallOnce) {
    store.setInt(keys::levelActual, 35);  // Parkour 5: three walls
    startLevel();
    frames(1);
    auto walls = live<ActiveWall>();
    ASSERT_EQ(walls.size(), 3u);
    ActiveWall& first = *walls[0];
    first.Wall->transform().localScale = {1.0f, 1.0f, 1.0f};
    // The raise is added to the current height: 1 plus a distance of 2 gives the 3 expected below.
    first.distance = 2.0f;

    enter(first);
    EXPECT_EQ(first.Wall->transform().localScale, glm::vec3(1.0f, 3.0f, 1.0f));
    EXPECT_FALSE(first.Trigger->activeSelf());
    // The other walls stay down.
    EXPECT_EQ(walls[1]->Wall->transform().localScale, glm::vec3(1.0f, 0.2f, 1.0f));

    enter(first);  // its volume is gone with its trigger
    EXPECT_EQ(first.Wall->transform().localScale.y, 3.0f);
}

TEST_F(ActiveWallTest, AVolumeWhoseTriggerIsAnotherObjectRaisesAgain) {
    store.setInt(keys::levelActual, 35);
    startLevel();
    frames(1);
    ActiveWall& wall = *live<ActiveWall>().at(1);
    GameObject& sign = engine.activeScene()->create("Sign");
    // With Trigger on another object the wall's own volume stays active, so two entries add
    // distance twice.
    wall.Trigger = sign;
    const float before = wall.Wall->transform().localScale.y;
    enter(wall);
    enter(wall);
    EXPECT_EQ(wall.Wall->transform().localScale.y, before + 2 * wall.distance);
    EXPECT_FALSE(sign.activeSelf());
}

TEST_F(ActiveWallTest, OnlyTheCarRaisesIt) {
    store.setInt(keys::levelActual, 35);
    startLevel();
    frames(1);
    ActiveWall& wall = *live<ActiveWall>().at(0);
    const float before = wall.Wall->transform().localScale.y;
    GameObject& rock = engine.activeScene()->create("Rock");
    Collider& body = rock.addComponent<Collider>();
    // The rock lacks the car's tag. A queued entry is handled during a tick, so one frame must
    // pass before the checks.
    engine.physics.queueEntry(*wall.gameObject().getComponent<Collider>(), body);
    frames(1);
    EXPECT_EQ(wall.Wall->transform().localScale.y, before);
    EXPECT_TRUE(wall.Trigger->activeSelf());
}

}  // namespace
}  // namespace sd
