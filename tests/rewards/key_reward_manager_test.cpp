#include "rewards/key_reward_manager.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "profile/keys.hpp"
#include "rewards/reward_display_manager.hpp"
#include "rewards/rewards_fixture.hpp"

namespace sd {
namespace {

using namespace std::chrono_literals;
using testing::RewardsMenu;

class FreeKey : public RewardsMenu {
  protected:
    KeyRewardManager& freeKey() { return component<KeyRewardManager>(); }
    bool claimable() {
        return interactable("KeyRewardManager.getKeyButton") && !active("KeyRewardManager.timer") &&
               active("KeyRewardManager.PD_1") && active("KeyRewardManager.PD_2") &&
               active("KeyRewardManager.claimText");
    }
    bool waiting() {
        return !interactable("KeyRewardManager.getKeyButton") && active("KeyRewardManager.timer") &&
               !active("KeyRewardManager.PD_1") && !active("KeyRewardManager.PD_2") &&
               !active("KeyRewardManager.claimText");
    }
    // A claim stored `ago` before now (whole seconds, as the stored text keeps them).
    void claimedAgo(UtcDuration ago) {
        store.setString(keys::LastClaimKeyTime, culture.format(clock.utcNow() - ago));
    }
};

TEST_F(FreeKey, ClaimableOnAFreshProfileThenWaitsOneHour) {
    store.setInt(keys::KeyAmount, 2);
    startMenu();
    EXPECT_TRUE(claimable());

    tap("KeyRewardManager.getKeyButton");
    EXPECT_EQ(key(keys::KeyAmount), 3);
    auto& display = component<RewardDisplayManager>();
    EXPECT_EQ(display.currentType, 0);
    EXPECT_EQ(display.currentAmount, 1);
    EXPECT_TRUE(active("RewardDisplayManager.RewardX2Button"));
    EXPECT_EQ(store.getString(keys::LastClaimKeyTime), culture.format(clock.utcNow()));
    EXPECT_EQ(store.getString(keys::LastClaimKeyTimeUtc), "2026-01-01T00:00:00Z");
    EXPECT_TRUE(logged("Añadiendo Llave"));
    EXPECT_TRUE(waiting());

    frames();
    EXPECT_EQ(text("KeyRewardManager.timerText"), "00:59:59");

    clock.advance(1h);
    startMenu();
    EXPECT_TRUE(claimable());
}

TEST_F(FreeKey, TheWaitLeftIsRoundedHalfToEvenAtTheCheck) {
    struct Case {
        UtcDuration left;
        bool claimableAtCheck;
        double rest;
    };
    const Case cases[] = {
        {1400ms, true, 0.0},  {1500ms, false, 2.0}, {2500ms, false, 2.0},
        {2600ms, false, 3.0}, {0ms, true, 0.0},     {-5000ms, true, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left.count());
        clock.setUtc(FakeClock::kStart);
        store.setString(keys::LastClaimKeyTime, culture.format(clock.utcNow()));
        clock.advance(1h - c.left);
        startMenu();
        EXPECT_EQ(claimable(), c.claimableAtCheck);
        if (!c.claimableAtCheck) {
            EXPECT_TRUE(waiting());
            EXPECT_EQ(freeKey().restOfTimer, c.rest);
        }
    }
}

TEST_F(FreeKey, TheCountdownEndsOnTheFirstFrameBelowPointNine) {
    claimedAgo(1h - 2s);
    startMenu();
    ASSERT_EQ(freeKey().restOfTimer, 2.0);
    // Frames of 1/64 s count down exactly: 70 leave 0.906 s, the 71st 0.891 s.
    for (int i = 0; i < 70; ++i) engine->tick(1.0 / 64);
    EXPECT_TRUE(waiting());
    EXPECT_EQ(text("KeyRewardManager.timerText"), "00:00:00");
    engine->tick(1.0 / 64);
    EXPECT_TRUE(claimable());
}

// A claim time after now (the device clock set back) counts as now, and is stored so: the wait
// never runs past its period, however far ahead the claim lies and however often the menu opens.
TEST_F(FreeKey, AClaimAfterNowCountsAsNowAndTheWaitNeverExceedsItsPeriod) {
    for (const UtcDuration back : {UtcDuration(2h), UtcDuration(48h), UtcDuration(1s)}) {
        SCOPED_TRACE(back.count());
        clock.setUtc(FakeClock::kStart);
        startMenu();
        ASSERT_TRUE(claimable());
        tap("KeyRewardManager.getKeyButton");
        clock.advance(-back);
        startMenu();
        EXPECT_TRUE(waiting());
        EXPECT_EQ(freeKey().restOfTimer, 3600.0);
        EXPECT_EQ(store.getString(keys::LastClaimKeyTimeUtc), formatIso8601Utc(clock.utcNow()));
        EXPECT_EQ(store.getString(keys::LastClaimKeyTime), culture.format(clock.utcNow()));
        frames();
        EXPECT_EQ(text("KeyRewardManager.timerText"), "00:59:59");

        clock.advance(30min);  // the period runs from the first check that saw the clock set back
        startMenu();
        EXPECT_EQ(freeKey().restOfTimer, 1800.0);
        clock.advance(30min);
        startMenu();
        EXPECT_TRUE(claimable());
    }
    // A claim stored thousands of years ahead, in a profile from before the invariant form.
    store.deleteKey(keys::LastClaimKeyTimeUtc);
    store.setString(keys::LastClaimKeyTime,
                    culture.format(*parseIso8601Utc("9999-12-31T23:59:59Z")));
    startMenu();
    EXPECT_EQ(freeKey().restOfTimer, 3600.0);
    EXPECT_TRUE(logged("lastClaimKeyTime 9999-12-31T23:59:59Z lies after the current time " +
                       formatIso8601Utc(clock.utcNow()) + "; the claim counts as made now"));
}

// Each claim writes the culture text and the invariant form together, and a restart under another
// culture reads the invariant form: the wait resumes to the second. A profile from before the
// invariant form reads its culture text as today: a text the new culture misreads as a later
// instant counts as now, one it cannot read leaves the key claimable.
TEST_F(FreeKey, AClaimTimeReadsTheSameAfterACultureChange) {
    struct Case {
        const char* writer;
        const char* reader;
        const char* claimedAt;
        std::string legacyLog;  // what reading the culture text alone logs
    };
    const Case cases[] = {
        // en-US's 2 January is en-AU's 1 February.
        {"en-US", "en-AU", "2026-01-02T10:00:00Z",
         "lastClaimKeyTime 2026-02-01T10:00:00Z lies after the current time "
         "2026-01-02T10:10:00Z; the claim counts as made now"},
        // th-TH's Buddhist year 2569 read as a Gregorian year.
        {"th-TH", "es-ES", "2026-03-14T15:09:26Z",
         "lastClaimKeyTime 2569-03-14T15:09:26Z lies after the current time "
         "2026-03-14T15:19:26Z; the claim counts as made now"},
        {"de-DE", "en-US", "2026-03-14T15:09:26Z",
         "lastClaimKeyTime \"14.03.2026 15:09:26\" does not read as a date and time of culture "
         "en-US; the free key counts as claimable"},
        {"es-US", "zh-TW", "2026-07-01T23:30:00Z", "does not read as a date and time"},
        {"zh-TW", "ar-SA", "2026-07-01T00:30:00Z", "does not read as a date and time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.writer) + " then " + c.reader);
        store.deleteKey(keys::LastClaimKeyTime);
        store.deleteKey(keys::LastClaimKeyTimeUtc);
        culture = Culture(c.writer);
        clock.setUtc(*parseIso8601Utc(c.claimedAt));
        startMenu();
        tap("KeyRewardManager.getKeyButton");
        const std::string written = culture.format(clock.utcNow());
        EXPECT_EQ(store.getString(keys::LastClaimKeyTime), written);
        EXPECT_EQ(store.getString(keys::LastClaimKeyTimeUtc), c.claimedAt);

        culture = Culture(c.reader);
        clock.advance(10min);
        startMenu();
        EXPECT_EQ(freeKey().lastClaimKeyTime, *parseIso8601Utc(c.claimedAt));
        EXPECT_TRUE(waiting());
        EXPECT_EQ(freeKey().restOfTimer, 3000.0);

        // The same claim as a build before the invariant form left it.
        store.deleteKey(keys::LastClaimKeyTimeUtc);
        store.setString(keys::LastClaimKeyTime, written);
        startMenu();
        frames();
        EXPECT_LE(freeKey().restOfTimer, 3600.0);
        bool found = false;
        for (const auto& e : engine->log().entries())
            found = found || e.text.find(c.legacyLog) != std::string::npos;
        EXPECT_TRUE(found) << c.legacyLog;
    }
}

// A damaged invariant form is logged and the culture text read in its place.
TEST_F(FreeKey, ADamagedInvariantFormFallsBackToTheCultureText) {
    claimedAgo(20min);
    store.setString(keys::LastClaimKeyTimeUtc, "2026-13-01T00:00:00Z");
    startMenu();
    EXPECT_TRUE(waiting());
    EXPECT_EQ(freeKey().restOfTimer, 2400.0);
    EXPECT_TRUE(
        logged("LastClaimKeyTimeUtc \"2026-13-01T00:00:00Z\" is not a "
               "YYYY-MM-DDTHH:MM:SSZ time; LastClaimKeyTime is read instead"));
}

TEST_F(FreeKey, AStoredTimeThatDoesNotReadNeverLocksTheKeyAway) {
    for (const char* stored : {"", "garbage", "99/99/2026 1:00:00 PM", "\xff\xfe"}) {
        SCOPED_TRACE(stored);
        store.setString(keys::LastClaimKeyTime, stored);
        startMenu();
        frames();
        EXPECT_TRUE(claimable());
    }
    store.setInt(keys::LastClaimKeyTime, 5);  // a key of the wrong type reads as empty text
    startMenu();
    frames();
    EXPECT_TRUE(claimable());
}

}  // namespace
}  // namespace sd
