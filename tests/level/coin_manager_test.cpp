/*
 * Checks a timed coin run from its start to a win or a loss, by the labels, colours, panels,
 * stored money and stopped clock it leaves behind. A run starts when the car enters a TimerTrigger
 * or when ActiveTimer is called; frames then take time off restOfTime until the clock runs out,
 * the car enters a CoinResetCollider or the last coin is collected. CoinRunTest plays the runs of
 * shipped levels, while LoneCoinRun builds small scenes by hand for extreme lengths and counts.
 * Labels follow the run only once the countdown has started, so most tests start it first.
 */
#include "level/coin_manager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/level_content.hpp"
#include "level/coin.hpp"
#include "level/coin_reset_collider.hpp"
#include "level/level_fixture.hpp"
#include "level/timer_trigger.hpp"
#include "profile/keys.hpp"

namespace sd {
namespace {

using test::LevelScene;

// The colour the timer has in the scene, expected while two minutes or more are left.
const glm::vec4 kWhite{1.0f};
const glm::vec4 kOrange{1.0f, 0.64f, 0.0f, 1.0f};

// The free-roam coin run of the shipped level scene: 1:30 on the clock, 15 coins of 10.
class CoinRunTest : public LevelScene {
  protected:
    void startFreeRoam() {
        // The key has to be stored before the level starts, because the level reads it to choose
        // free roam over a numbered level.
        store.setInt(keys::FreeRoam, 1);
        startLevel();
        frames(1);
    }
    // The active run: the scene also holds the free-roam run, inactive, in regular levels.
    CoinManager& run() {
        // Looked up afresh on each call, so a test that starts the level again gets the new run
        // and not one from the previous start.
        CoinManager* manager = engine.findObjectOfType<CoinManager>();
        if (!manager) throw std::runtime_error("no active coin run");
        return *manager;
    }
    Text& timer() { return *run().timerText; }
    void startCountdown() { enter(*live<TimerTrigger>().at(0)); }
    // The index counts through the live coins. A collected coin stays in that list, since only its
    // mesh and collider are switched off, so an index keeps naming the same coin throughout a run.
    void collect(int coin) { enter(*live<Coin>().at(static_cast<std::size_t>(coin))); }
};

TEST_F(CoinRunTest, CountdownRunsThroughItsColoursToTheGameOver) {
    startFreeRoam();
    const auto& content = level_content::kFreeRoamMaps[0].run;
    // The frame counts below are worked out from 90 seconds, so a change to the shipped length
    // stops the test here instead of failing at every step.
    ASSERT_EQ(content.min, 1);
    ASSERT_EQ(content.seg, 30);
    startCountdown();
    // One frame time is already off the 90 seconds.
    EXPECT_EQ(timer().text, "01:29");
    EXPECT_EQ(timer().color, CoinManager::kYellow);
    EXPECT_EQ(run().timerIcon->color, CoinManager::kYellow);
    EXPECT_TRUE(run().totalCoinsContainer->activeSelf());
    for (auto& trigger : run().timerTriggers) EXPECT_FALSE(trigger->activeSelf());

    // Each step lands a few frames either side of a threshold, clear of float drift.
    struct Step {
        int frames;
        std::string_view text;
        glm::vec4 color;
    };
    // The starting frame and 1790 more take 1791 / 60 = 29.85 s off 90, which leaves 60.15 s and
    // still reads 01:00. The counts add up from step to step, so changing one moves all the later
    // ones.
    for (const Step step : {Step{1790, "01:00", CoinManager::kYellow},  // 60.15 s
                            Step{20, "00:59", kOrange},                 // 59.82 s
                            Step{1770, "00:30", kOrange},               // 30.32 s
                            Step{30, "00:29", CoinManager::kRed}}) {    // 29.82 s
        frames(step.frames);
        EXPECT_EQ(timer().text, step.text);
        EXPECT_EQ(timer().color, step.color) << step.text;
        EXPECT_EQ(run().timerIcon->color, step.color) << step.text;
    }

    // Ends below 0.9 s, reading 00:00.
    const GameObject& panel = *run().gameOverCanvas;
    // About 29.8 s are left and the run ends at 0.9 s, some 1735 frames away. The limit of 2000
    // keeps a run that never ends from hanging the test.
    int n = 0;
    while (!panel.activeSelf() && n < 2000) {
        frames(1);
        ++n;
    }
    EXPECT_LT(run().restOfTime, CoinManager::kTimeOut);
    // The run ends in the first frame that falls below kTimeOut, so it can be at most one frame's
    // time under it, about 0.883 s. The extra 1e-4 allows for float rounding.
    EXPECT_GT(run().restOfTime, CoinManager::kTimeOut - 1.0f / 60.0f - 1e-4f);
    EXPECT_EQ(timer().text, "00:00");
    EXPECT_FALSE(run().timeStarted);
    EXPECT_EQ(engine.time.timeScale, 0.0f);
    EXPECT_TRUE(engine.audio.paused);
    EXPECT_FALSE(run().controlsCanvas->activeSelf());
    EXPECT_FALSE(run().gameOverGoldenTicket->activeSelf());  // no coin collected

    // Time is stopped now, and further frames must leave the final reading as it is.
    frames(30);
    EXPECT_EQ(timer().text, "00:00");
}

TEST_F(CoinRunTest, CoinsPayAtOnceAndKeepTheirMoneyWhenTheRunIsLost) {
    store.setInt(keys::MoneyAmount, 100);
    startFreeRoam();
    startCountdown();
    Coin& first = *live<Coin>().at(0);
    collect(0);
    collect(1);
    // Two coins of 10 on top of the 100 already stored, paid on collection and not at the end of
    // the run.
    EXPECT_EQ(store.getInt(keys::MoneyAmount), 120);
    EXPECT_FALSE(first.coinMesh->enabled);
    EXPECT_FALSE(first.coinCollider->enabled);
    EXPECT_EQ(run().coinSound->plays, 2);
    EXPECT_EQ(run().currentCoinsText->text, "2");
    EXPECT_EQ(run().multiCoinsText->text, "2");
    EXPECT_EQ(run().totalCoinsText->text, "15");

    collect(0);  // a collected coin's collider is off: it pays once
    EXPECT_EQ(store.getInt(keys::MoneyAmount), 120);

    // Entering the reset volume loses the run with time still on the clock. The ticket shows
    // because the coin count is above zero, unlike in the countdown test, where nothing was
    // collected.
    enter(only<CoinResetCollider>());
    EXPECT_TRUE(run().gameOverCanvas->activeSelf());
    EXPECT_TRUE(run().gameOverGoldenTicket->activeSelf());  // coins were collected
    EXPECT_EQ(store.getInt(keys::MoneyAmount), 120);
    EXPECT_EQ(text<Text>("GameController.moneyText[2]").text, "120");
    EXPECT_EQ(engine.time.timeScale, 0.0f);
}

TEST_F(CoinRunTest, TheLastCoinPaysItsMoneyThenTheBonus) {
    store.setInt(keys::MoneyAmount, 0);
    store.setInt("Mission1Status", 1);  // a matching open mission stays open: no finish line here
    startFreeRoam();
    startCountdown();
    const int coins = run().totalCoins;
    // All but the last coin: with 15 coins this stores 140 and the run stays open. The final entry
    // then adds its own 10 and kWinBonus together.
    for (int i = 0; i < coins - 1; ++i) collect(i);
    EXPECT_EQ(store.getInt(keys::MoneyAmount), 10 * (coins - 1));
    EXPECT_FALSE(run().winGameCanvas->activeSelf());
    collect(coins - 1);
    EXPECT_EQ(store.getInt(keys::MoneyAmount), 10 * coins + CoinManager::kWinBonus);
    EXPECT_TRUE(run().winGameCanvas->activeSelf());
    EXPECT_FALSE(run().controlsCanvas->activeSelf());
    EXPECT_EQ(engine.time.timeScale, 0.0f);
    EXPECT_TRUE(engine.audio.paused);
    EXPECT_EQ(text<Text>("GameController.moneyText[1]").text,
              std::to_string(10 * coins + CoinManager::kWinBonus));
    EXPECT_FALSE(store.hasKey(keys::FirstWin));
    EXPECT_EQ(store.getInt("Mission1Status"), 1);
}

TEST_F(CoinRunTest, CoinLabelsWaitForTheCountdownStart) {
    startFreeRoam();
    collect(0);
    frames(5);
    EXPECT_EQ(run().currentCoinsText->text, "0");
    EXPECT_EQ(timer().text, "00:00");  // the scene's own text
    EXPECT_FALSE(run().totalCoinsContainer->activeSelf());
    startCountdown();
    // The coin taken before the start was counted all along; starting the countdown shows that
    // count instead of resetting it.
    EXPECT_EQ(run().currentCoinsText->text, "1");
}

// A frame whose values are unchanged leaves the labels alone, but never a label that something else
// wrote over: the next frame shows the run again.
TEST_F(CoinRunTest, LabelsWrittenOverShowTheRunAgainAtTheNextFrame) {
    startFreeRoam();
    startCountdown();
    collect(0);
    frames(1);
    CoinManager& manager = run();
    for (Text* label : {&timer(), &*manager.currentCoinsText, &*manager.multiCoinsText,
                        &*manager.totalCoinsText}) {
        label->text = "stale";
    }
    frames(1);
    // Only a few frames have passed since the start, so the rest of 90 seconds still floors to
    // 01:29.
    EXPECT_EQ(timer().text, "01:29");
    EXPECT_EQ(manager.currentCoinsText->text, "1");
    EXPECT_EQ(manager.multiCoinsText->text, "1");
    EXPECT_EQ(manager.totalCoinsText->text, "15");
}

TEST_F(CoinRunTest, CountdownAboveTwoMinutesKeepsTheSceneColour) {
    // Parkour 3 has a run of 2:30.
    const int parkour3 = 33;
    ASSERT_NE(level_content::kLevels[parkour3].coinRun, nullptr);
    ASSERT_EQ(level_content::kLevels[parkour3].coinRun->min, 2);
    store.setInt(keys::levelActual, parkour3);
    startLevel();
    frames(1);
    startCountdown();
    EXPECT_EQ(timer().text, "02:29");
    EXPECT_EQ(timer().color, kWhite);
    // Together with the starting frame this leaves 150 - 29.85 = 120.15 s, just above the
    // two-minute threshold. The 20 frames after it bring the rest to about 119.82 s, where yellow
    // begins.
    frames(1790);
    EXPECT_EQ(timer().text, "02:00");
    EXPECT_EQ(timer().color, kWhite);
    frames(20);
    EXPECT_EQ(timer().text, "01:59");
    EXPECT_EQ(timer().color, CoinManager::kYellow);
}

TEST_F(CoinRunTest, CountdownTextIsNeverGarbage) {
    struct Case {
        float restOfTime;
        std::string_view text;
    };
    // Far past a minute count an int holds, and below zero: clamped, never negative digits.
    for (const Case c :
         {Case{-100.0f, "00:00"}, Case{3.0e9f, "50000000:00"}, Case{1.0e12f, "2147483647:00"}}) {
        SCOPED_TRACE(c.text);
        // Each case needs a newly started level, because the negative one ends its run and stops
        // the time.
        startFreeRoam();
        CoinManager& manager = run();
        manager.ActiveTimer();
        manager.restOfTime = c.restOfTime;
        frames(1);
        // Compares the minutes and the colon and leaves out the two digits of the seconds. 3.0e9 s
        // is 50000000 minutes; 1.0e12 s is over 16 billion, more than an int holds, so the minutes
        // stop at 2147483647.
        EXPECT_EQ(timer().text.substr(0, c.text.size() - 2), c.text.substr(0, c.text.size() - 2));
        EXPECT_EQ(timer().text.find('-'), std::string::npos);
    }
}

// Minutes and seconds are the floors of the division and of the remainder by a minute, at every
// edge up to the largest countdown an int's worth of seconds holds and past it.
TEST_F(CoinRunTest, CountdownShowsTheFloorsOfMinutesAndSecondsAtEveryEdge) {
    for (const float left : {59.99f, 60.0f, 60.01f, 119.5f, 3599.9f, 16777216.0f, 2147483520.0f,
                             2147483648.0f, 4294967296.0f}) {
        SCOPED_TRACE(left);
        startFreeRoam();
        CoinManager& manager = run();
        manager.ActiveTimer();
        // What the frame leaves, the frame's time taken off.
        manager.restOfTime = left + static_cast<float>(1.0 / 60.0);
        frames(1);
        // The expected text comes from what the run really holds after the frame, since rounding
        // may put it on either side of an edge. The arithmetic is in double to keep large values
        // exact.
        const double shown = std::max(0.0, static_cast<double>(manager.restOfTime));
        char want[48];
        // The floors come before the printing because %.0f rounds to nearest: 59.99 would print as
        // 60 instead of 59.
        std::snprintf(want, sizeof want, "%02.0f:%02.0f", std::floor(shown / 60.0),
                      std::floor(std::fmod(shown, 60.0)));
        EXPECT_EQ(timer().text, want);
    }
}

// A coin run on its own, with countdown lengths a scene could hold.
class LoneCoinRun : public ::testing::Test {
  protected:
    LoneCoinRun() : engine(Services{&store}) {}
    CoinManager& build(int min, int seg) {
        // The lengths are captured by value, so the builder does not depend on this call's
        // parameters. A second build registers scene 9 again with its own lengths.
        engine.registerScene(9, [=](Scene& s) {
            GameObject& ui = s.create("Ui");
            CoinManager& m = s.create("Run").addComponent<CoinManager>();
            m.min = min;
            m.seg = seg;
            m.gameOverCanvas = s.create("GameOver", &ui);
            // Starts hidden, so that finding it active later shows that the run was lost.
            m.gameOverCanvas->setActive(false);
            m.winGameCanvas = s.create("Win", &ui);
            m.controlsCanvas = s.create("Controls", &ui);
            m.gameOverGoldenTicket = s.create("Ticket", &ui);
            m.totalCoinsContainer = s.create("Counter", &ui);
            m.timerText = s.create("Timer", &ui).addComponent<Text>();
            m.timerIcon = s.create("Icon", &ui).addComponent<RawImage>();
            m.currentCoinsText = s.create("Current", &ui).addComponent<Text>();
            m.totalCoinsText = s.create("Total", &ui).addComponent<Text>();
            m.multiCoinsText = s.create("Multi", &ui).addComponent<Text>();
        });
        engine.startGame(9);
        return *engine.findObjectOfType<CoinManager>();
    }
    // Declared before the engine, which is given its address: members are destroyed in reverse
    // order, so the store outlives the engine.
    MemoryStore store;
    Engine engine;
};

TEST_F(LoneCoinRun, ExtremeSceneLengthsNeitherOverflowNorShowNegativeTime) {
    CoinManager& longest = build(INT_MAX, INT_MAX);
    // 60 * INT_MAX + INT_MAX is about 1.31e11 seconds, far beyond an int.
    EXPECT_GT(longest.restOfTime, 1.0e11f);  // the sum is taken without int overflow
    longest.ActiveTimer();
    engine.tick(1.0 / 60.0);
    // The clamped minutes and the colon take 11 characters. The seconds are copied from the label
    // itself, so only the part before them is tested.
    EXPECT_EQ(longest.timerText->text, "2147483647:" + longest.timerText->text.substr(11));
    EXPECT_FALSE(longest.gameOverCanvas->activeSelf());

    // Minus one minute gives -60 s, already below kTimeOut, so the first frame shows zero and ends
    // the run.
    CoinManager& negative = build(-1, 0);
    negative.ActiveTimer();
    engine.tick(1.0 / 60.0);
    EXPECT_EQ(negative.timerText->text, "00:00");
    EXPECT_TRUE(negative.gameOverCanvas->activeSelf());
}

TEST_F(LoneCoinRun, CoinCountStopsAtTheTopOfItsRange) {
    CoinManager& run = build(1, 0);
    // The hand-built scene has no coin sound, so one is supplied before AddCoin is called.
    run.coinSound = run.gameObject().addComponent<AudioSource>();
    run.totalCoins = INT_MAX;
    run.currentCoins = INT_MAX - 1;
    // The first call reaches INT_MAX; the second would overflow a signed int and must leave the
    // count there.
    run.AddCoin();
    run.AddCoin();
    EXPECT_EQ(run.currentCoins, INT_MAX);
    EXPECT_TRUE(run.winGameCanvas->activeSelf());
}

TEST_F(LoneCoinRun, ACoinWithoutARunSaysSoAndPaysNothing) {
    engine.registerScene(8, [](Scene& s) {
        GameObject& coin = s.create("Coin");
        coin.addComponent<MeshRenderer>();
        coin.addComponent<Collider>().isTrigger = true;
        coin.addComponent<Coin>();
        GameObject& car = s.create("Car");
        car.setTag("CarCollider");
        // The offset keeps the car's collider away from the coin, so the entry queued below is the
        // one under test.
        car.addComponent<Collider>().center = {0.0f, 0.0f, 50.0f};
    });
    engine.startGame(8);
    Coin& coin = *engine.findObjectOfType<Coin>();
    engine.physics.queueEntry(*coin.coinCollider,
                              *engine.findWithTag("CarCollider")->getComponent<Collider>());
    engine.tick(1.0 / 60.0);
    EXPECT_TRUE(engine.log().contains(
        "Coin \"Coin\": no active CoinManager in the scene; the entry does nothing more"));
    // The key must not exist at all; a stored zero would also fail here.
    EXPECT_FALSE(store.hasKey(keys::MoneyAmount));
}

}  // namespace
}  // namespace sd
