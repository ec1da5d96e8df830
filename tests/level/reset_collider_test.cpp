#include "level/reset_collider.hpp"

#include <gtest/gtest.h>

#include <string>

#include "flow/transition.hpp"
#include "level/game_controller.hpp"
#include "level/level_fixture.hpp"
#include "profile/keys.hpp"

namespace sd {
namespace {

class ResetColliderTest : public test::LevelScene {
  protected:
    ResetCollider& fallVolume() { return *live<ResetCollider>().at(0); }
    // The car falls off the track; returns the log position before the fall.
    std::size_t fall() {
        const std::size_t from = engine.log().size();
        enter(fallVolume());
        return from;
    }
};

TEST_F(ResetColliderTest, FallStopsTheLevelAndReloadsItAfterOneRealSecond) {
    store.setInt(keys::levelActual, 12);
    startLevel();
    frames(1);
    fall();
    EXPECT_EQ(engine.time.timeScale, 0.0f);
    EXPECT_TRUE(engine.audio.paused);
    EXPECT_FALSE(named("ResetCollider.canvas").at(0)->activeSelf());
    EXPECT_TRUE(named("ResetCollider.loadingScreen").at(0)->activeSelf());
    EXPECT_TRUE(logged("WaitingLoadingTime"));

    frames(59);
    EXPECT_FALSE(logged("ExecutingGoScene"));
    frames(1);
    EXPECT_TRUE(logged("ExecutingGoScene"));
    EXPECT_TRUE(named("GameController.loadingScreen").at(0)->activeSelf());
    frames(1);
    // A fresh scene: its loading screen hidden, the level running again.
    EXPECT_EQ(engine.activeSceneIndex(), kLevelScene);
    EXPECT_FALSE(named("GameController.loadingScreen").at(0)->activeSelf());
    EXPECT_EQ(engine.time.timeScale, 1.0f);
    EXPECT_FALSE(engine.audio.paused);
    EXPECT_EQ(named("GameController.levels[12]").size(), 1u);
}

TEST_F(ResetColliderTest, EverySecondFallShowsAnInterstitialOutsideFreeRoam) {
    // The counter the level started with decides: 0 writes 1 with nothing shown; after the reload
    // the fall finds 1, shows one and writes 0.
    for (int expected : {1, 0, 1}) {
        SCOPED_TRACE(expected);
        startLevel();
        frames(1);
        const std::size_t from = fall();
        wait(1.1);
        EXPECT_EQ(store.getInt(keys::contadorPlayerPref), expected);
        EXPECT_EQ(engine.log().contains(std::string(kMissingAdService), from), expected == 0);
    }
}

TEST_F(ResetColliderTest, FreeRoamFallAlwaysShowsOne) {
    store.setInt(keys::FreeRoam, 1);
    for (int stored : {0, 1, 0}) {
        store.setInt(keys::contadorPlayerPref, stored);
        startLevel();
        frames(1);
        const std::size_t from = fall();
        wait(1.1);
        EXPECT_EQ(store.getInt(keys::contadorPlayerPref), 0);
        EXPECT_TRUE(engine.log().contains(std::string(kMissingAdService), from));
    }
}

TEST_F(ResetColliderTest, TheCounterIsTheOneReadAtSceneStart) {
    startLevel();
    frames(1);
    store.setInt(keys::contadorPlayerPref, 3);  // written by someone after the start
    fall();
    wait(1.1);
    EXPECT_EQ(store.getInt(keys::contadorPlayerPref), 1);
}

// The volumes of a level read the store once between them; a level of another engine on the same
// thread, whose store went through the same writes to other values, reads its own.
TEST_F(ResetColliderTest, EachLevelsVolumesReadTheirOwnStore) {
    MemoryStore otherStore;
    Engine other(Services{&otherStore});
    registerGameScenes(other);
    store.setInt(keys::contadorPlayerPref, 0);
    otherStore.setInt(keys::contadorPlayerPref, 1);
    startLevel();
    other.startGame(kLevelScene);
    frames(1);
    other.tick(kFrame);

    ASSERT_GT(live<ResetCollider>().size(), 1u);
    for (ResetCollider* volume : live<ResetCollider>()) EXPECT_EQ(volume->contador, 0);
    std::size_t others = 0;
    for (Component* c : other.componentsOf(ResetCollider::classInfo())) {
        if (!c->alive()) continue;
        ++others;
        EXPECT_EQ(static_cast<ResetCollider*>(c)->contador, 1);
    }
    EXPECT_GT(others, 1u);
}

TEST_F(ResetColliderTest, TouchingTheVolumesAgainDuringTheWaitReloadsOnce) {
    startLevel();
    frames(1);
    fall();
    // Time stands still, so these entries are never reported before the reload removes them.
    for (ResetCollider* other : live<ResetCollider>()) {
        engine.physics.queueEntry(*other->gameObject().getComponent<Collider>(), car());
    }
    wait(3.0);
    EXPECT_EQ(timesLogged("WaitingLoadingTime"), 1);
    EXPECT_EQ(timesLogged("ExecutingGoScene"), 1);
    EXPECT_EQ(store.getInt(keys::contadorPlayerPref), 1);
}

TEST_F(ResetColliderTest, ItsInterstitialRequestLeavesTheAudioAlone) {
    startLevel();
    ResetCollider& volume = fallVolume();
    volume.ShowIntersAd();
    EXPECT_FALSE(engine.audio.paused);
    engine.audio.pauseAll();
    volume.ShowIntersAd();
    EXPECT_TRUE(engine.audio.paused);
    EXPECT_EQ(timesLogged(kMissingAdService), 2);
}

}  // namespace
}  // namespace sd
