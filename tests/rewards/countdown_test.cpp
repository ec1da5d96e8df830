/*
 * Checks that the text writer for countdowns and the label that keeps its last text agree on
 * HH:MM:SS for a number of seconds. A fixed table sets the expected texts, a second calculation
 * built on division checks the edges below one hundred hours, and the kept label is compared with
 * a fresh write after each change of time. The last test runs a whole menu and counts allocations
 * while two countdowns tick.
 */
#include "rewards/countdown.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <string>

#include "profile/keys.hpp"
#include "rewards/rewards_fixture.hpp"
#include "support/allocation_counter.hpp"

namespace sd {
namespace {

TEST(Countdown, ShowsHoursMinutesAndSecondsForEveryValueACountdownTakes) {
    // Fractions are cut, not rounded: 43199.5 shows 11:59:59. Negative values and NaN show zero,
    // and the hours grow past two digits, so 2147483647 s gives 596523 hours with 847 s left,
    // which is 14:07.
    const std::pair<double, const char*> cases[] = {
        {43200.0, "12:00:00"},
        {43199.5, "11:59:59"},
        {3600.0, "01:00:00"},
        {3599.99, "00:59:59"},
        {61.0, "00:01:01"},
        {59.9, "00:00:59"},
        {0.89, "00:00:00"},
        {0.0, "00:00:00"},
        {-3.5, "00:00:00"},
        {359999.9, "99:59:59"},
        {360000.0, "100:00:00"},
        {363661.0, "101:01:01"},
        {2147483647.0, "596523:14:07"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00:00"},
    };
    // One string serves all the cases, so each write must replace the text of the case before,
    // whether that was longer or shorter.
    std::string out;
    for (const auto& [seconds, want] : cases) {
        rewards::writeCountdown(out, seconds);
        EXPECT_EQ(out, want) << seconds;
    }
}

// The short path counts whole seconds in an integer; at every hour and minute edge, and just
// below it, it must show what the remainder of the division by an hour gives.
TEST(Countdown, AgreesWithTheHourRemainderAtEveryEdgeBelowOneHundredHours) {
    // Takes the minutes and seconds from the remainder by an hour: 3661 s leaves 61, shown as
    // 01:01 after one hour.
    const auto reference = [](double seconds) {
        const double left = seconds > 0.0 ? seconds : 0.0;
        const auto t = static_cast<int>(std::floor(std::fmod(left, 3600.0)));
        const auto hours = static_cast<int>(std::floor(left / 3600.0));
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hours, t / 60, t % 60);
        return std::string(buffer);
    };
    std::string out;
    for (int edge = 0; edge <= 360000; edge += 60) {
        const double at = edge;
        for (const double seconds :
             {at, std::nextafter(at, 0.0), std::nextafter(at, 1e9), at - 1e-9, at + 0.5}) {
            // Times of one hundred hours or more are left out, so the last edge, 360000, is tested
            // only just below itself.
            if (seconds >= 360000.0) continue;
            rewards::writeCountdown(out, seconds);
            ASSERT_EQ(out, reference(seconds)) << std::setprecision(17) << seconds;
        }
    }
}

TEST(Countdown, RewritesALabelThatWasChangedSinceItsLastSecond) {
    std::string out;
    rewards::writeCountdown(out, 61.0);
    out = "00:00:00";
    // 61.2 s falls in the same second as 61.0, so a writer that compared only seconds would leave
    // the foreign text standing.
    rewards::writeCountdown(out, 61.2);
    EXPECT_EQ(out, "00:01:01");
    // This text begins with the right eight characters; the tail must go too.
    out = "00:01:01 and more";
    rewards::writeCountdown(out, 61.4);
    EXPECT_EQ(out, "00:01:01");
}

// A kept countdown label shows, frame after frame, what writing the countdown afresh shows: across
// second, hour and hundred-hour edges, on jumps either way and after its text was changed.
TEST(Countdown, AKeptLabelShowsWhatWritingAfreshShows) {
    rewards::ShownCountdown shown;
    std::string label;
    // An ASSERT inside the lambda leaves only the lambda, so the calls after a failed one still
    // run.
    auto expectSame = [&](double seconds) {
        shown.show(label, seconds);
        std::string fresh;
        rewards::writeCountdown(fresh, seconds);
        ASSERT_EQ(label, fresh) << std::setprecision(17) << seconds;
    };
    for (double t = 7205.0; t > 7195.0; t -= 1.0 / 60.0) expectSame(t);
    for (const double edge : {3600.0, 360000.0, 60.0, 1.0}) {
        for (const double seconds : {edge + 0.5, std::nextafter(edge, 1e9), edge,
                                     std::nextafter(edge, 0.0), edge - 1e-9, edge - 0.5}) {
            expectSame(seconds);
            // The repeat covers a frame in which the time has not moved.
            expectSame(seconds);
        }
    }
    for (const double seconds : {363661.0, 359999.9, 359999.9, -2.0, 0.0, 86400.0, 86400.0,
                                 std::numeric_limits<double>::quiet_NaN(), 61.0}) {
        expectSame(seconds);
    }
    label = "changed";
    // The time is still 61.0, as in the call before, so only the changed label can prompt a
    // rewrite.
    expectSame(61.0);
    label = "00:00:00";
    expectSame(61.0);
}

class RunningCountdowns : public testing::RewardsMenu {};

TEST_F(RunningCountdowns, AMenuFrameWithBothCountdownsRunningAllocatesNothing) {
    store.setInt(keys::KeyAmount, 3);
    startMenu();
    tap("KeyRewardManager.getKeyButton");  // the free key's countdown starts
    frames(3);
    ASSERT_TRUE(obj("KeyRewardManager.timer").activeSelf());
    // The baseline is taken after three frames, which keeps the start of the menu and the first
    // writes out of the count.
    const std::uint64_t before = testing::allocationCount();
    frames(600);
    EXPECT_EQ(testing::allocationCount(), before);
    // Both labels have moved more than ten seconds from their full periods, so the measured frames
    // included real rewrites.
    EXPECT_EQ(text("KeyRewardManager.timerText"), "00:59:49");
    EXPECT_EQ(text("MissionManager.timerText"), "11:59:49");
}

}  // namespace
}  // namespace sd
