/*
 * Checks how the level controller turns stored choices into a running scene, and how its buttons
 * lead out of it again. Most tests write the store, start the level, then compare object states,
 * log lines and stored values. The store outlives each reload, so loops can follow a counter or
 * marker from one start to the next, while references into the scene have to be fetched again.
 * Changes of scene are delayed, so those tests step frames by hand until the load has been
 * applied.
 */
#include "level/game_controller.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "flow/transition.hpp"
#include "game/level_content.hpp"
#include "level/coin_manager.hpp"
#include "level/level_fixture.hpp"
#include "profile/keys.hpp"
#include "profile/markers.hpp"
#include "support/fake_ads.hpp"

namespace sd {
namespace {

using test::LevelScene;

// Builds the name a list entry is bound under, so element("levels", 5) gives
// GameController.levels[5].
std::string element(const char* field, int i) {
    return std::string("GameController.") + field + "[" + std::to_string(i) + "]";
}

using testing::FakeAds;

class GameControllerTest : public LevelScene {
  protected:
    // Call it again after each startLevel, since the controller belongs to the scene that was just
    // replaced.
    GameController& gc() { return only<GameController>(); }

    // For each entry of a bound list: "gone", "active" or "inactive".
    std::vector<std::string> states(const char* field, int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) {
            // Only live objects are searched, so a destroyed entry reads as "gone" once its frame
            // has ended. The state is the object's own flag, so an inactive parent does not show
            // up here.
            auto objects = named(element(field, i));
            out.push_back(objects.empty()            ? "gone"
                          : objects[0]->activeSelf() ? "active"
                                                     : "inactive");
        }
        return out;
    }
    // Builds the expected list for states(): onlyOne(3, 1, "active", "gone") gives gone, active,
    // gone. A negative kept leaves each entry at others, and then keptState is unused. A kept that
    // isn't negative must be below count, as the write is not checked.
    static std::vector<std::string> onlyOne(int count, int kept, const char* keptState,
                                            const char* others) {
        std::vector<std::string> out(static_cast<std::size_t>(count), others);
        if (kept >= 0) out[static_cast<std::size_t>(kept)] = keptState;
        return out;
    }
};

TEST_F(GameControllerTest, StartKeepsOnlyTheChosenLevelAndCar) {
    store.setInt(keys::levelActual, 5);
    store.setInt(keys::FreeRoam, 0);
    store.setInt(keys::cocheIndex, 2);
    store.setInt(keys::CarAngle, 1);
    // Time and audio are stopped beforehand, so the running values checked below can only come
    // from the start of the level.
    engine.time.timeScale = 0.0f;
    engine.audio.pauseAll();
    startLevel();
    frames(1);  // destroyed objects are freed at the end of the frame

    EXPECT_EQ(states("levels", 51), onlyOne(51, 5, "active", "gone"));
    EXPECT_EQ(states("coches1", 28), onlyOne(28, 2, "active", "gone"));
    // CarAngle 1 picks coches1, so the other list loses its cars entirely, including the one at
    // the chosen index 2.
    EXPECT_EQ(states("coches2", 28), onlyOne(28, -1, "", "gone"));
    EXPECT_TRUE(logged("5"));
    EXPECT_EQ(engine.time.timeScale, 1.0f);
    EXPECT_FALSE(engine.audio.paused);
    EXPECT_EQ(engine.time.targetFrameRate, 60);
    EXPECT_EQ(gc().angle, 1);
}

struct CarCase {
    int angle;
    int cocheIndex;
    // Expected states of coches1 and coches2, in that order. CarAngle 1 picks a car from the first
    // list and 2 from the second.
    std::vector<std::string> low, high;
    bool logsError;
};

TEST_F(GameControllerTest, CarAngleChoosesTheListAndTheCar) {
    // As placed in the scene, the first car of coches1 is active and the other 27 are inactive,
    // while coches2 has none active.
    const auto untouchedLow = [] {
        auto v = onlyOne(28, 0, "active", "inactive");
        return v;
    }();
    const std::vector<CarCase> cases = {
        // Never chosen: both lists stay as the scene placed them.
        {0, 5, untouchedLow, onlyOne(28, -1, "", "inactive"), false},
        {3, 5, untouchedLow, onlyOne(28, -1, "", "inactive"), false},
        {2, 27, onlyOne(28, -1, "", "gone"), onlyOne(28, 27, "active", "gone"), false},
        {1, 0, onlyOne(28, 0, "active", "gone"), onlyOne(28, -1, "", "gone"), false},
        // A stored index outside the list keeps no car, and says so.
        {1, 28, onlyOne(28, -1, "", "gone"), onlyOne(28, -1, "", "gone"), true},
        {2, -1, onlyOne(28, -1, "", "gone"), onlyOne(28, -1, "", "gone"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("CarAngle " + std::to_string(c.angle) + ", cocheIndex " +
                     std::to_string(c.cocheIndex));
        store.setInt(keys::CarAngle, c.angle);
        store.setInt(keys::cocheIndex, c.cocheIndex);
        // The log keeps lines from earlier rounds, so the search starts at this position.
        // Otherwise an error logged by the previous case could satisfy or spoil this one.
        const std::size_t from = engine.log().size();
        startLevel();
        frames(1);
        EXPECT_EQ(states("coches1", 28), c.low);
        EXPECT_EQ(states("coches2", 28), c.high);
        const std::string error = "cocheIndex " + std::to_string(c.cocheIndex) +
                                  " is not in the car list (cars 0 to 27); no car is active";
        EXPECT_EQ(engine.log().contains(error, from), c.logsError);
    }
}

TEST_F(GameControllerTest, StoredLevelOutsideTheListActivatesNoLevel) {
    // The list has 51 entries, 0 to 50, so 51 is the first index past its end. The other two
    // values cover a negative index and the largest int.
    for (int stored : {51, -1, INT_MAX}) {
        SCOPED_TRACE(stored);
        store.setInt(keys::levelActual, stored);
        const std::size_t from = engine.log().size();
        startLevel();
        frames(1);
        EXPECT_EQ(states("levels", 51), onlyOne(51, -1, "", "gone"));
        EXPECT_TRUE(engine.log().contains("levelActual " + std::to_string(stored) +
                                              " is not in the level list (levels 0 to 50); no "
                                              "level is active",
                                          from));
    }
}

TEST_F(GameControllerTest, FreeRoamActivatesTheStoredMapOrNothing) {
    struct Case {
        int stored;
        bool mapActive;
    };
    // Maps are numbered from 1 while the list starts at 0, so a stored 1 activates
    // freeRoamLevels[0]. The other values, negative ones included, still count as free roam: the
    // levels go, but nothing takes their place.
    for (const Case c : {Case{1, true}, Case{2, false}, Case{-1, false}, Case{INT_MIN, false}}) {
        SCOPED_TRACE("FreeRoam " + std::to_string(c.stored));
        store.setInt(keys::FreeRoam, c.stored);
        store.setInt(keys::levelActual, 3);  // still a level index: every level goes anyway
        const std::size_t from = engine.log().size();
        startLevel();
        frames(1);
        EXPECT_EQ(states("levels", 51), onlyOne(51, -1, "", "gone"));
        EXPECT_EQ(named("GameController.freeRoamLevels[0]").at(0)->activeSelf(), c.mapActive);
        EXPECT_EQ(named("GameController.coinManager").at(0)->activeSelf(), c.mapActive);
        EXPECT_EQ(engine.findObjectOfType<CoinManager>() != nullptr, c.mapActive);
        EXPECT_EQ(gc().freeRoamStatus, c.stored);
        const std::string error = "FreeRoam " + std::to_string(c.stored) +
                                  " is not a free-roam map (maps 1 to 1); no map and no coin "
                                  "run are activated";
        EXPECT_EQ(engine.log().contains(error, from), !c.mapActive);
    }
}

TEST_F(GameControllerTest, ViewDistanceAndSkyFollowTheStoredChoice) {
    namespace lc = level_content;
    struct Case {
        int distance;
        float farClip;
        int sky;
        std::string_view skybox, reflection;
    };
    // Distances 0 and 3 expect the scene's own settings. They run after 1 and 2, so they also show
    // that a changed view or sky does not carry over into the next start.
    const Case cases[] = {
        {1, 300.0f, 1, lc::kSkyboxRiroDedo, lc::kReflectionRiroDedo},
        {2, 1200.0f, 2, lc::kSkyboxSeason, lc::kReflectionSeason},
        {0, lc::kSceneViewDistance, 0, lc::kSceneSkybox, lc::kSceneReflection},
        {3, lc::kSceneViewDistance, 3, lc::kSceneSkybox, lc::kSceneReflection},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        store.setInt(keys::CameraDistance, c.distance);
        store.setInt(keys::Skybox, c.sky);
        // No frame is stepped here: the camera and sky settings must already be in place when
        // startLevel returns.
        startLevel();
        EXPECT_EQ(gc().gameCamera->farClipPlane, c.farClip);
        EXPECT_EQ(engine.render.skybox, c.skybox);
        EXPECT_EQ(engine.render.reflection, c.reflection);
    }
}

TEST_F(GameControllerTest, NextLevelAdvancesWrapsAndClearsTheMarkerOfTheLevelItStarts) {
    struct Case {
        int stored;
        int next;
        std::string_view marker;
    };
    // The marker belongs to the level being started, not the one being left: from 49 it is that of
    // level 50, and from 50 that of level 0. A stored 99, beyond the list, also leads to level 0.
    for (const Case c : {Case{5, 6, "PolkaDot_MR_8"}, Case{50, 0, "PolkaDot_MR_2"},
                         Case{49, 50, "PolkaDot_MR_1"}, Case{99, 0, "PolkaDot_MR_2"}}) {
        SCOPED_TRACE(c.stored);
        store.setInt(keys::levelActual, c.stored);
        startLevel();
        GameController& controller = gc();
        // Goes through the operation registered under this name, so the registration is tested
        // along with the method.
        engine.call(controller, *GameController::classInfo().find("NextLevel"), {});
        // These checks come before any frame is stepped: the screens, the log line and the stored
        // level change during the call itself, and only the reload waits.
        EXPECT_FALSE(named("GameController.canvas").at(0)->activeSelf());
        EXPECT_TRUE(named("GameController.loadingScreen").at(0)->activeSelf());
        EXPECT_TRUE(logged("Lvl " + std::to_string(c.next)));
        EXPECT_EQ(store.getInt(keys::levelActual), c.next);
        EXPECT_EQ(store.getInt(c.marker), 1);

        // Rounds to 66 frames, enough for the one-second wait and the frame after it in which the
        // new scene is loaded.
        wait(1.1);
        EXPECT_EQ(engine.activeSceneIndex(), kLevelScene);
        EXPECT_EQ(states("levels", 51), onlyOne(51, c.next, "active", "gone"));
    }
}

TEST_F(GameControllerTest, SetPolkaDotClearsTheTableMarkerOrOnlyLogs) {
    struct Case {
        int level;
        std::string_view key;  // empty: nothing is cleared
        std::string_view counter;
    };
    // The counter does not always share the key's prefix: level 8 clears an SP marker but counts
    // under CR. Levels 8 and 9 therefore raise the same counter, as do 0 and 50 with MR.
    const Case cases[] = {
        {0, "PolkaDot_MR_2", "PolkaDot_MR_Counter"},
        {8, "PolkaDot_SP_1", "PolkaDot_CR_Counter"},
        {9, "PolkaDot_CR_1", "PolkaDot_CR_Counter"},
        {30, "PolkaDot_SR_15", "PolkaDot_SR_Counter"},
        {41, "PolkaDot_SS24_1", "PolkaDot_SS24_Counter"},
        {50, "PolkaDot_MR_1", "PolkaDot_MR_Counter"},
        {51, "", ""},
        {-1, "", ""},
        {INT_MIN, "", ""},
    };
    startLevel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // A copy taken before the call, so the counter can be checked as a rise of exactly one
        // whatever earlier cases left in it. For a level without a marker, the whole store must
        // still equal this copy.
        MemoryStore before = store;
        const std::size_t from = engine.log().size();
        gc().SetPolkaDot(c.level);
        if (c.key.empty()) {
            EXPECT_TRUE(engine.log().contains("Polka Dot not set", from));
            EXPECT_EQ(store.entries(), before.entries());
        } else {
            EXPECT_EQ(store.getInt(c.key), 1);
            EXPECT_EQ(store.getInt(c.counter), before.getInt(c.counter) + 1);
            EXPECT_FALSE(engine.log().contains("Polka Dot not set", from));
        }
    }
}

TEST_F(GameControllerTest, EveryLevelMarkerHasItsClearingOperationOverOneBody) {
    startLevel();
    GameController& controller = gc();
    const ClassInfo& info = GameController::classInfo();
    EXPECT_EQ(info.find("SetPD_FR_1"), nullptr);  // the free-roam marker is the menu's alone
    int registered = 0;
    for (const Marker& m : markers()) {
        if (m.group == MarkerGroup::FreeRoam) continue;
        const Operation* op = info.find(m.operation);
        ASSERT_NE(op, nullptr) << m.operation;
        ++registered;
        engine.call(controller, *op, {});
        engine.call(controller, *op, {});  // a second clearing changes nothing
        EXPECT_EQ(store.getInt(m.key), 1) << m.operation;
    }
    // One operation per level, 0 to 50. The five counters below add up to the same number, 9 + 8 +
    // 15 + 10 + 9 = 51, which holds only if the repeated calls were not counted.
    EXPECT_EQ(registered, 51);
    EXPECT_EQ(store.getInt("PolkaDot_MR_Counter"), 9);
    EXPECT_EQ(store.getInt("PolkaDot_CR_Counter"), 8);
    EXPECT_EQ(store.getInt("PolkaDot_SR_Counter"), 15);
    EXPECT_EQ(store.getInt("PolkaDot_PL_Counter"), 10);
    EXPECT_EQ(store.getInt("PolkaDot_SS24_Counter"), 9);
    EXPECT_FALSE(store.hasKey("PolkaDot_FR_Counter"));
}

TEST_F(GameControllerTest, RestartsFollowTheLevelPacing) {
    // From a fresh profile: 1, 2, then an interstitial (no service yet) and 0.
    for (int expected : {1, 2, 0, 1}) {
        SCOPED_TRACE(expected);
        startLevel();
        const std::size_t from = engine.log().size();
        gc().restartGame();
        wait(1.1);
        EXPECT_EQ(store.getInt(keys::contadorPlayerPref), expected);
        EXPECT_EQ(engine.log().contains(std::string(kMissingAdService), from), expected == 0);
        EXPECT_EQ(engine.activeSceneIndex(), kLevelScene);
    }
}

TEST_F(GameControllerTest, FreeRoamRestartJumpsToTwoThenShows) {
    store.setInt(keys::FreeRoam, 1);
    // The first restart goes from 0 straight to 2, so the second one already requests the
    // interstitial. Outside free roam that takes three restarts.
    for (int expected : {2, 0}) {
        startLevel();
        const std::size_t from = engine.log().size();
        gc().restartGame();
        wait(1.1);
        EXPECT_EQ(store.getInt(keys::contadorPlayerPref), expected);
        EXPECT_EQ(engine.log().contains(std::string(kMissingAdService), from), expected == 0);
    }
}

TEST_F(GameControllerTest, MenuFromThePausedLevelRunsTimeAndAudioAgain) {
    startLevel();
    tap("GameController.pauseGame");
    EXPECT_EQ(engine.time.timeScale, 0.0f);
    EXPECT_TRUE(engine.audio.paused);
    EXPECT_TRUE(named("PausePanel").at(0)->activeInHierarchy());
    tap("GameController.goMenu(2)");
    // Exactly 60 frames, which stops just short of the scene change so the restored time and audio
    // can be seen in the old scene. The extra frame below then applies the load.
    wait(1.0);
    // Restored before the load is applied, at the end of the wait.
    EXPECT_EQ(engine.time.timeScale, 1.0f);
    EXPECT_FALSE(engine.audio.paused);
    frames(1);
    EXPECT_EQ(engine.activeSceneIndex(), kMenuScene);
    // Leaving for the menu moves the same counter as a restart does, here from 0 to 1.
    EXPECT_EQ(store.getInt(keys::contadorPlayerPref), 1);
}

TEST_F(GameControllerTest, InterstitialOnTheWayToTheMenuLeavesTheAudioRunningWithoutAService) {
    // The menu never resumes the audio itself; with no service to do it, the request does.
    store.setInt(keys::contadorPlayerPref, 2);
    startLevel();
    tap("GameController.pauseGame");
    tap("GameController.goMenu(2)");
    wait(1.1);
    EXPECT_TRUE(logged(kMissingAdService));
    EXPECT_EQ(engine.activeSceneIndex(), kMenuScene);
    EXPECT_FALSE(engine.audio.paused);
}

TEST_F(GameControllerTest, AdRequestsReachTheLiveService) {
    startLevel();
    // Created after startLevel because it has to be in the scene that is now active. The tag is
    // set so that the controller's requests can find the service.
    GameObject& object = engine.activeScene()->create("Ads");
    object.setTag(std::string(kAdServiceTag));
    FakeAds& ads = object.addComponent<FakeAds>();
    GameController& controller = gc();
    controller.ShowIntersAd();
    EXPECT_EQ(ads.interstitials, 1);
    EXPECT_TRUE(engine.audio.paused);  // until the service's ad ends
    controller.KeyRewardAd();
    EXPECT_EQ(ads.keyAds, 1);
    EXPECT_EQ(controller.rewardedCounter, 1);
    // With a service to take the request, the failure indicators stay hidden. Without one, each
    // press shows them, as the key offer test below checks.
    for (auto& indicator : controller.rewardFail) EXPECT_FALSE(indicator->activeSelf());
    EXPECT_FALSE(logged(kMissingAdService));
}

TEST_F(GameControllerTest, PauseAndContinue) {
    startLevel();
    tap("GameController.pauseGame");
    tap("GameController.continueGame");
    EXPECT_EQ(engine.time.timeScale, 1.0f);
    EXPECT_FALSE(engine.audio.paused);
    // The panel hidden here is the one pauseGame had shown, so continuing undoes the panel as well
    // as the stopped time and audio.
    EXPECT_FALSE(named("PausePanel").at(0)->activeSelf());
}

TEST_F(GameControllerTest, KeyOfferAsksFiveTimesThenOnlyShowsTheFailure) {
    startLevel();
    GameController& controller = gc();
    for (int press = 1; press <= 6; ++press) {
        SCOPED_TRACE(press);
        // Indicators and audio are put back before each press, so what is checked afterwards was
        // caused by that press and not left over from an earlier one.
        for (auto& indicator : controller.rewardFail) indicator->setActive(false);
        engine.audio.resumeAll();
        controller.KeyRewardAd();
        // Requests stop at five: on the sixth press both the log count and rewardedCounter stay at
        // 5, though the indicators are shown once more.
        EXPECT_EQ(timesLogged(kMissingAdService), std::min(press, 5));
        EXPECT_EQ(controller.rewardedCounter, std::min(press, 5));
        EXPECT_EQ(engine.audio.paused, press <= 5);  // the sixth asks nothing, pauses nothing
        for (auto& indicator : controller.rewardFail) EXPECT_TRUE(indicator->activeSelf());
    }
}

TEST_F(GameControllerTest, KeyEarnedSwapsEveryOfferForItsMarkAndShowsTheBalance) {
    store.setInt(keys::KeyAmount, 4);
    startLevel();
    GameController& controller = gc();
    // The loop below uses one index for both lists, so they must be equally long. They must not be
    // empty either, or it would check nothing.
    ASSERT_EQ(controller.adRewardKeyButton.size(), controller.rewardKeyImg.size());
    ASSERT_FALSE(controller.adRewardKeyButton.empty());
    controller.KeyRewardEarned();
    for (std::size_t i = 0; i < controller.adRewardKeyButton.size(); ++i) {
        EXPECT_FALSE(controller.adRewardKeyButton[i]->activeSelf());
        EXPECT_TRUE(controller.rewardKeyImg[i]->activeSelf());
    }
    // The balance is displayed as stored: 4 keys before the call still read 4 after it, so this
    // call adds none.
    for (auto& label : controller.keyText) EXPECT_EQ(label->text, "4");
    // The level starts with its audio running, so this pause comes from KeyRewardEarned.
    EXPECT_TRUE(engine.audio.paused);

    // A scene with fewer images than offers hides the extra offer and says so.
    controller.rewardKeyImg.pop_back();
    // The first call hid this button, so it is shown again to prove that the second call hides it
    // even without an image. Its index is 2, as the log line says: three offers now face two
    // images.
    controller.adRewardKeyButton.back()->setActive(true);
    controller.KeyRewardEarned();
    EXPECT_FALSE(controller.adRewardKeyButton.back()->activeSelf());
    EXPECT_TRUE(
        logged("adRewardKeyButton[2] has no rewardKeyImg to show in its place; the "
               "button is only hidden"));
}

TEST_F(GameControllerTest, BalanceLabelsShowPlainDecimalsForAnyStoredValue) {
    startLevel();
    GameController& controller = gc();
    struct Case {
        std::int32_t money, keysHeld;
        std::string_view moneyText, keyText;
    };
    for (const Case c :
         {Case{-12, 0, "-12", "0"}, Case{INT_MAX, INT_MIN, "2147483647", "-2147483648"}}) {
        // Written after the start, so the labels can show these values only through the
        // UpdateCurrency call. Negative balances and both int limits are printed in full, without
        // clamping or digit grouping.
        store.setInt(keys::MoneyAmount, c.money);
        store.setInt(keys::KeyAmount, c.keysHeld);
        controller.UpdateCurrency();
        for (auto& label : controller.moneyText) EXPECT_EQ(label->text, c.moneyText);
        for (auto& label : controller.keyText) EXPECT_EQ(label->text, c.keyText);
    }
}

}  // namespace
}  // namespace sd
