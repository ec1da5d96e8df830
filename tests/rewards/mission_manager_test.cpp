/*
 * Follows the set of three missions through its life: drawn at random, marked done, claimed for a
 * reward and replaced after twelve hours. The store carries this state from one menu start to the
 * next, as statuses, reward numbers and the time of the draw, while the running menu counts down
 * to the next set. The tests prepare the store and the clock, start the menu, then compare rows,
 * balances and log lines. Draw times that cannot be read, or that lie after the current time, have
 * their own cases.
 */
#include "rewards/mission_manager.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "profile/keys.hpp"
#include "rewards/reward_display_manager.hpp"
#include "rewards/rewards_fixture.hpp"

namespace sd {
namespace {

using namespace std::chrono_literals;
using testing::RewardsMenu;

// The helpers take a mission number from 1 to 3, as the scene names do, and subtract 1 for the key
// arrays. ClaimMission itself counts from 0. Statuses run from 1 for open through 2 for done to 3
// for claimed.
class Missions : public RewardsMenu {
  protected:
    MissionManager& missions() { return component<MissionManager>(); }
    RewardDisplayManager& display() { return component<RewardDisplayManager>(); }
    // For example, row(2, "ClaimButton") gives "MissionManager.mission2ClaimButton".
    std::string row(int m, std::string_view field) {
        return "MissionManager.mission" + std::to_string(m) + std::string(field);
    }
    int status(int m) { return key(keys::MissionStatus[static_cast<std::size_t>(m - 1)]); }
    void setStatus(int m, int s) {
        store.setInt(keys::MissionStatus[static_cast<std::size_t>(m - 1)], s);
    }
    void setReward(int m, int r) {
        store.setInt(keys::RewardMission[static_cast<std::size_t>(m - 1)], r);
    }
    // Each draw logs one line with this beginning, so the number of lines is the number of draws.
    // The tests rely on the log starting empty with each menu start.
    std::size_t drawLines() {
        std::size_t n = 0;
        for (const auto& e : engine->log().entries())
            n += e.text.starts_with("Mission Car Types: ");
        return n;
    }
    // A set stored `ago` before now, with mission statuses and rewards as given.
    void storedSet(UtcDuration ago) {
        // Only the culture text is written here, not the invariant form; a test that depends on
        // the latter being absent has to delete it.
        store.setString(keys::LastMissionTime, culture.format(clock.utcNow() - ago));
        for (int m = 1; m <= 3; ++m) {
            // Mission m gets car type m, game mode m - 1 and reward m - 1, fixed values by which a
            // kept set can be recognised.
            store.setInt(keys::CarTypeMission[static_cast<std::size_t>(m - 1)], m);
            store.setInt(keys::GameModeMission[static_cast<std::size_t>(m - 1)], m - 1);
            setStatus(m, 1);
            setReward(m, m - 1);
        }
    }
};

TEST_F(Missions, AFreshMenuDrawsThreeDifferentMissionsInProgress) {
    startMenu();
    EXPECT_EQ(drawLines(), 1u);
    EXPECT_EQ(store.getString(keys::LastMissionTime), culture.format(clock.utcNow()));
    for (int m = 1; m <= 3; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(status(m), 1);
        EXPECT_EQ(text(row(m, "ButtonText")), "Go!");
        EXPECT_FALSE(interactable(row(m, "ClaimButton")));
        EXPECT_FALSE(active(row(m, "ClaimObj")));
        EXPECT_FALSE(active(row(m, "_PD")));
    }
    EXPECT_FALSE(active("MissionManager.missionIcon_PD"));
    EXPECT_EQ(missions().restOfTimer, 43200.0);
    // One frame is enough to fall below 43200 s, and as fractions are cut the label already shows
    // the second below.
    frames();
    EXPECT_EQ(text("MissionManager.timerText"), "11:59:59");
}

TEST_F(Missions, EverySetHasDifferentCarTypesGameModesAndRewardsInRange) {
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        SCOPED_TRACE(seed);
        random = Random(seed);
        store.deleteKey(keys::LastMissionTime);
        startMenu();
        // A set drops duplicates, so a size of 3 proves that the values differ. It is also
        // ordered, so its first and last elements bound all three.
        std::set<int> carTypes, gameModes, rewardIndices;
        for (std::size_t i = 0; i < 3; ++i) {
            carTypes.insert(key(keys::CarTypeMission[i]));
            gameModes.insert(key(keys::GameModeMission[i]));
            rewardIndices.insert(key(keys::RewardMission[i]));
        }
        ASSERT_EQ(carTypes.size(), 3u);
        ASSERT_EQ(gameModes.size(), 3u);
        ASSERT_EQ(rewardIndices.size(), 3u);
        ASSERT_GE(*carTypes.begin(), 0);
        ASSERT_LE(*carTypes.rbegin(), 5);
        ASSERT_GE(*gameModes.begin(), 0);
        ASSERT_LE(*gameModes.rbegin(), 3);
        ASSERT_GE(*rewardIndices.begin(), 0);
        ASSERT_LE(*rewardIndices.rbegin(), 5);
    }
}

TEST_F(Missions, RepeatedDrawsAreDrawnAgainUntilTheyDiffer) {
    // Car types take 2, refuse two more 2s, take 5, refuse 5 and take 0. Modes end as 1, 3, 0 and
    // rewards as 4, 3, 5 in the same way. The three groups share one queue, so a single draw too
    // many or too few would shift everything after it.
    for (const int r : {2, 2, 2, 5, 5, 0, /*modes*/ 1, 1, 3, 3, 1, 0, /*rewards*/ 4, 4, 3, 3, 5}) {
        random.force(r);
    }
    startMenu();
    EXPECT_TRUE(logged("Mission Car Types: 2 5 0"));
    EXPECT_TRUE(logged("Mission Game Modes: 1 3 0"));
    EXPECT_EQ(key("RewardMission1"), 4);
    EXPECT_EQ(key("RewardMission2"), 3);
    EXPECT_EQ(key("RewardMission3"), 5);
    EXPECT_EQ(text(row(1, "Text")),
              "Win a <color=#00feff><b>Color Ramp</b></color> game with a "
              "<color=#b9090c>Heavy</color> car");
    for (int i = 0; i < 6; ++i) {
        // The second reward drawn is 3, so of the six icons in that row only the one at index 3
        // may show.
        EXPECT_EQ(active("MissionManager.iconRewardMission2[" + std::to_string(i) + "]"), i == 3);
    }
}

TEST_F(Missions, ADoneMissionIsClaimedOncePaidAndShown) {
    // Holds the reward number, then the balances, the display call and the doubling offer expected
    // after the claim. Reward 2 pays two keys, and reward 5 pays 150 money.
    struct Case {
        int reward;
        int keys, money, type, amount;
        bool offer;
    };
    const Case cases[] = {
        {0, 1, 0, 0, 1, true},   {1, 1, 0, 0, 1, true},      {2, 2, 0, 0, 2, false},
        {3, 0, 50, 1, 50, true}, {4, 0, 100, 2, 100, false}, {5, 0, 150, 2, 150, false},
        {9, 0, 0, 0, 0, false},  {-1, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reward);
        // The cases share one store, so the balances go back to zero before each claim.
        store.setInt(keys::KeyAmount, 0);
        store.setInt(keys::MoneyAmount, 0);
        storedSet(1h);
        setReward(2, c.reward);
        setStatus(2, 2);
        startMenu();
        EXPECT_EQ(text(row(2, "ButtonText")), "Claim");
        EXPECT_TRUE(active(row(2, "_PD")));
        EXPECT_TRUE(active("MissionManager.missionIcon_PD"));

        tap("RewardPanels.OpenMissions");
        tap(row(2, "ClaimButton"));
        EXPECT_EQ(key(keys::KeyAmount), c.keys);
        EXPECT_EQ(key(keys::MoneyAmount), c.money);
        EXPECT_EQ(display().currentType, c.type);
        EXPECT_EQ(display().currentAmount, c.amount);
        EXPECT_EQ(active("RewardDisplayManager.RewardX2Button"), c.offer);
        // The message must appear for 9 and -1 and must be absent for rewards 0 to 5.
        EXPECT_EQ(logged("switch rewardMission[missionNumber] out of range"),
                  c.reward > 5 || c.reward < 0);
        // The mission is closed even when its reward number is out of range and nothing was paid.
        EXPECT_EQ(status(2), 3);
        EXPECT_EQ(text(row(2, "ButtonText")), "Completed");
        EXPECT_FALSE(interactable(row(2, "ClaimButton")));
        EXPECT_EQ(obj(row(2, "Text")).getComponent<Text>()->color,
                  glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
        EXPECT_TRUE(active(row(2, "Check")));
        EXPECT_FALSE(active("MissionManager.missionIcon_PD"));

        // A second claim of the same mission pays nothing.
        missions().ClaimMission(1);
        EXPECT_EQ(key(keys::KeyAmount), c.keys);
        EXPECT_EQ(key(keys::MoneyAmount), c.money);
    }
}

TEST_F(Missions, ClaimsThatAreNotDueChangeNothing) {
    storedSet(1h);
    setStatus(1, 1);
    setStatus(3, 2);
    startMenu();
    // Mission 1 is still open, which is a valid number but not a claim that is due.
    missions().ClaimMission(0);
    // 3 is the first number past the end, since valid ones are 0 to 2. Each of these calls must
    // log once.
    for (const int n : {3, -1, 2147483647}) missions().ClaimMission(n);
    EXPECT_EQ(countLogged("switch missionNumber out of range"), 3u);
    EXPECT_EQ(key(keys::KeyAmount), 0);
    EXPECT_EQ(key(keys::MoneyAmount), 0);
    EXPECT_EQ(status(1), 1);
    EXPECT_EQ(status(3), 2);
    EXPECT_TRUE(active("MissionManager.missionIcon_PD"));  // mission 3 is still done
}

TEST_F(Missions, TheSetIsRenewedTwelveHoursAfterItWasDrawn) {
    startMenu();
    setStatus(1, 2);  // done but not claimed: lost with the renewal
    clock.advance(12h - 1s);
    startMenu();
    EXPECT_EQ(drawLines(), 1u);  // one second left counts as due
    EXPECT_EQ(status(1), 1);
    EXPECT_EQ(key(keys::KeyAmount), 0);
    // The new period starts at this opening, not at the moment the old one would have ended.
    EXPECT_EQ(store.getString(keys::LastMissionTime), culture.format(clock.utcNow()));

    // Two seconds left is just enough for the set to survive the start, so the renewal has to come
    // from the running countdown.
    clock.advance(12h - 2s);
    startMenu();
    EXPECT_EQ(drawLines(), 0u);
    EXPECT_EQ(missions().restOfTimer, 2.0);
    setStatus(2, 2);
    // setStatus writes only to the store, so the menu is told to update by hand.
    missions().UpdateStatus();
    // Steps of 1/64 s are exact in binary, so no rounding builds up: 70 of them take 1.09375 s
    // from 2 s.
    for (int i = 0; i < 70; ++i) engine->tick(1.0 / 64);  // 0.906 s left
    EXPECT_EQ(drawLines(), 0u);
    engine->tick(1.0 / 64);  // the first frame below 0.9 s renews, in the running menu
    EXPECT_EQ(drawLines(), 1u);
    EXPECT_EQ(status(2), 1);
    // The frame that renews the set shows the full period, before any of it has been counted down.
    EXPECT_EQ(text("MissionManager.timerText"), "12:00:00");
}

TEST_F(Missions, AMenuOpenedThirtyHoursLaterRenewsOnceFromThatOpening) {
    startMenu();
    clock.advance(30h);
    startMenu();
    // More than two periods have passed, but they are not made up for one by one.
    EXPECT_EQ(drawLines(), 1u);
    EXPECT_EQ(store.getString(keys::LastMissionTime), culture.format(clock.utcNow()));
    EXPECT_EQ(missions().restOfTimer, 43200.0);
}

TEST_F(Missions, LabelsOfEveryCodeAndNullOutsideThem) {
    storedSet(1h);
    store.setInt("GameModeMission1", 3);
    store.setInt("CarTypeMission1", 4);
    // Mode 4 and car type 6 lie outside the ranges that a draw yields, 0 to 3 and 0 to 5, and
    // still have labels. Mode 5 and car type -1 have none and read as null.
    store.setInt("GameModeMission2", 4);
    store.setInt("CarTypeMission2", 6);
    store.setInt("GameModeMission3", 5);
    store.setInt("CarTypeMission3", -1);
    startMenu();
    EXPECT_EQ(text(row(1, "Text")),
              "Win a <color=#bd00ff><b>Stunt Road</b></color> game with a "
              "<color=#7d00f3>Drift</color> car");
    EXPECT_EQ(text(row(2, "Text")),
              "Win a <color=#f83300><b>Free Roam</b></color> game with a "
              "<color=#01b477>Sci-Fi</color> car");
    EXPECT_EQ(text(row(3, "Text")), "Win a null game with a null car");
    EXPECT_TRUE(logged("switch gameModeInt out of range"));
    EXPECT_TRUE(logged("switch carTypeInt out of range"));
}

TEST_F(Missions, AStatusOutsideOneToThreeLeavesItsRowAsItIs) {
    storedSet(1h);
    setStatus(2, 7);
    startMenu();
    EXPECT_TRUE(logged("switch mission2Status out of range"));
    EXPECT_EQ(text(row(2, "ButtonText")), "Go!");  // the content's own caption
    // The bad status of mission 2 must not stop the other rows from being filled.
    EXPECT_EQ(text(row(1, "ButtonText")), "Go!");
}

// A draw time that does not read never costs the player a done mission: a set holding a done or
// claimed mission is kept and its period runs from now; a set with nothing done is drawn anew.
TEST_F(Missions, AStoredTimeThatDoesNotReadKeepsADoneSetAndRenewsAnOpenOne) {
    // Status 1 of the first mission decides the case, since storedSet leaves the other two open.
    struct Case {
        const char* stored;
        int status1;
        bool kept;
    };
    const Case cases[] = {
        {"garbage", 2, true},  {"", 3, true},  {"14.03.2026 15:09:26", 2, true},
        {"garbage", 1, false}, {"", 1, false}, {"14.03.2026 15:09:26", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " " + std::to_string(c.status1));
        storedSet(1h);
        setStatus(1, c.status1);
        store.setString(keys::LastMissionTime, c.stored);
        // Without the invariant form the unreadable culture text is all there is to go by.
        store.deleteKey(keys::LastMissionTimeUtc);
        startMenu();
        EXPECT_EQ(drawLines(), c.kept ? 0u : 1u);
        EXPECT_EQ(status(1), c.kept ? c.status1 : 1);
        if (c.kept) {
            // Car type 1 is the value storedSet gave to mission 1, so the set itself was kept and
            // not just its status.
            EXPECT_EQ(key(keys::CarTypeMission[0]), 1);
        }
        // Kept or drawn, the set gets the current time in both forms, so the next start can read
        // it and the period is a full 12 hours.
        EXPECT_EQ(store.getString(keys::LastMissionTime), culture.format(clock.utcNow()));
        EXPECT_EQ(store.getString(keys::LastMissionTimeUtc), formatIso8601Utc(clock.utcNow()));
        EXPECT_EQ(missions().restOfTimer, 43200.0);
        EXPECT_TRUE(logged("LastMissionTime \"" + std::string(c.stored) +
                           "\" does not read as a date and time of culture en-US; " +
                           (c.kept ? "the missions are kept and the next ones come in 12 hours"
                                   : "a new set of missions is drawn")));
    }
}

// A set drawn under one culture and read under another keeps its period to the second, through
// the invariant form; a done mission stays claimable.
TEST_F(Missions, ADrawTimeReadsTheSameAfterACultureChange) {
    for (const auto& [writer, reader] :
         {std::pair{"de-DE", "en-US"}, std::pair{"en-US", "en-AU"}, std::pair{"th-TH", "es-ES"},
          std::pair{"es-US", "zh-TW"}}) {
        SCOPED_TRACE(std::string(writer) + " then " + reader);
        // Both forms are removed so that each pair of cultures begins with a new draw, written
        // under the first of them.
        store.deleteKey(keys::LastMissionTime);
        store.deleteKey(keys::LastMissionTimeUtc);
        clock.setUtc(*parseIso8601Utc("2026-01-02T10:00:00Z"));
        culture = Culture(writer);
        startMenu();
        EXPECT_EQ(store.getString(keys::LastMissionTimeUtc), "2026-01-02T10:00:00Z");
        // A done mission would fall back to status 1 if the change of culture caused a new draw.
        setStatus(2, 2);

        culture = Culture(reader);
        clock.advance(2h);
        startMenu();
        EXPECT_EQ(drawLines(), 0u);
        // Two of the twelve hours are gone, which leaves ten, or 36000 s.
        EXPECT_EQ(missions().restOfTimer, 36000.0);
        EXPECT_EQ(status(2), 2);
        EXPECT_TRUE(interactable(row(2, "ClaimButton")));
    }
}

// A draw time after now (the device clock set back) counts as now: the set stays, and the next
// renewal comes at most 12 hours later.
TEST_F(Missions, ADrawTimeAfterNowCountsAsNow) {
    for (const UtcDuration back : {UtcDuration(48h), UtcDuration(1s)}) {
        SCOPED_TRACE(back.count());
        // The set is stored at the present time and the clock then moves back, so the draw lies
        // ahead by exactly that span.
        storedSet(0s);
        setStatus(3, 2);
        clock.advance(-back);
        startMenu();
        EXPECT_EQ(drawLines(), 0u);
        EXPECT_EQ(missions().restOfTimer, 43200.0);
        // The corrected time is stored. If the later one stayed, the start 12 hours on would in
        // the 48-hour case still find it in the future and draw nothing.
        EXPECT_EQ(store.getString(keys::LastMissionTimeUtc), formatIso8601Utc(clock.utcNow()));
        frames();
        EXPECT_EQ(text("MissionManager.timerText"), "11:59:59");
        EXPECT_EQ(status(3), 2);
        clock.advance(12h);
        startMenu();
        EXPECT_EQ(drawLines(), 1u);
    }
}

}  // namespace
}  // namespace sd
