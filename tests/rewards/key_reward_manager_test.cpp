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

TEST_F(FreeKey, AClockMovedBackLengthensTheWait) {
    claimedAgo(0s);
    clock.advance(-2h);
    startMenu();
    frames();
    EXPECT_TRUE(waiting());
    EXPECT_EQ(text("KeyRewardManager.timerText"), "02:59:59");

    // A claim stored thousands of years ahead: the wait saturates instead of overflowing.
    store.setString(keys::LastClaimKeyTime,
                    culture.format(*parseIso8601Utc("9999-12-31T23:59:59Z")));
    startMenu();
    EXPECT_EQ(freeKey().restOfTimer, 2147483647.0);
    frames();
    EXPECT_EQ(text("KeyRewardManager.timerText"), "596523:14:06");
}

TEST_F(FreeKey, AGermanClaimTimeReadsBackToTheSecondAndFailsCleanlyInEnglish) {
    culture = Culture("de-DE");
    clock.setUtc(*parseIso8601Utc("2026-03-14T15:09:26Z"));
    startMenu();
    tap("KeyRewardManager.getKeyButton");
    EXPECT_EQ(store.getString(keys::LastClaimKeyTime), "14.03.2026 15:09:26");
    EXPECT_TRUE(logged("lastClaimKeyTime : 14.03.2026 15:09:26"));
    EXPECT_TRUE(logged("nextClaimKeyTime : 14.03.2026 16:09:26"));
    EXPECT_EQ(freeKey().lastClaimKeyTime, clock.utcNow());

    culture = Culture("en-US");
    startMenu();
    EXPECT_TRUE(logged("lastClaimKeyTimeStr : 14.03.2026 15:09:26"));
    EXPECT_FALSE(claimable());  // the check ended early; the next frame ends the wait
    frames();
    EXPECT_TRUE(claimable());

    // The next claim stores a fresh time that this culture reads.
    tap("KeyRewardManager.getKeyButton");
    EXPECT_EQ(store.getString(keys::LastClaimKeyTime), culture.format(clock.utcNow()));
    frames();
    EXPECT_TRUE(waiting());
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
