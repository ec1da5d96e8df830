// Driven runs: the autopilot drives each attempt through the real physics, with the policy's
// chance of a mistake, and the levels' figures come out of the records.
#include "simulate/drive.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "app/cli.hpp"

namespace sd::sim {
namespace {

// Runs whole simulations with the autopilot driving and checks what comes back at two levels. The
// written reports are turned into strings, so runs can be compared byte for byte and searched for
// expected rows. The per-attempt drive records are counted and held against the day totals of the
// same player. The last test goes through the command line instead and looks at exit codes and
// printed text.
template <typename Write>
std::string textOf(const Results& results, Write write) {
    std::ostringstream out;
    write(results, out);
    return out.str();
}

// One player of each built-in policy for one session of two attempts.
Options drivenRun(int workers) {
    Options options;
    options.seed = 20261230;
    options.players = 3;
    options.days = 1;
    options.workers = workers;
    options.drive = true;
    for (Policy& p : options.policies) {
        p.sessionsPerDay = 1.0;
        p.levelsPerSession = 2;
    }
    return options;
}

TEST(SimulateDrive, SameFiguresWithOneOrThreeWorkersAndTheDaysAgreeWithTheDrives) {
    const Results one = runSimulation(drivenRun(1));
    ASSERT_TRUE(one.failure.empty()) << one.failure;
    // Stops the test here if a player is absent, since players[2] is read further down.
    ASSERT_EQ(one.players.size(), 3u);
    const Results three = runSimulation(drivenRun(3));
    ASSERT_TRUE(three.failure.empty()) << three.failure;
    // Kept in a variable because the checks below search the same text for the drive section.
    const std::string summary = textOf(one, writeSummary);
    EXPECT_EQ(summary, textOf(three, writeSummary));
    EXPECT_EQ(textOf(one, writeCsv), textOf(three, writeCsv));
    EXPECT_EQ(textOf(one, writeLevelsCsv), textOf(three, writeLevelsCsv));
    EXPECT_NE(summary.find("levels driven by the autopilot, grinder: "), std::string::npos)
        << summary;
    // The match runs across the line break, so it pins the last column headings and also which row
    // comes straight after them.
    EXPECT_NE(summary.find("median s  90th pct s  falls/attempt\n  Riro Dedo 2 "),
              std::string::npos)
        << summary;

    // Each driven attempt is one of the day's outcomes; the rest of the attempts gave up.
    std::size_t drives = 0;
    for (const PlayerRecord& p : one.players) {
        int finished = 0, fell = 0, coinRuns = 0;
        for (const DrivenAttempt& d : p.drives) {
            // Each comparison adds 1 or 0, so the sums count drives by how they ended.
            finished += d.end == DriveEnd::Finished;
            fell += d.end == DriveEnd::Fell;
            coinRuns += d.end == DriveEnd::CoinRunWon || d.end == DriveEnd::CoinRunLost;
            EXPECT_GT(d.frames, 0);
            // Strictly below the limit: a drive that used up its whole frame allowance fails here.
            EXPECT_LT(d.frames, kMaxDriveFrames);
        }
        const DayRow& day = p.days[0];
        EXPECT_EQ(finished, day.wins);
        EXPECT_EQ(fell, day.falls);
        EXPECT_EQ(coinRuns, day.coinRunWins + day.coinRunLosses);
        // Attempts given up leave no drive record, so one drive and one quit make up a day of two
        // attempts.
        EXPECT_EQ(static_cast<int>(p.drives.size()) + day.quits, day.attempts);
        drives += p.drives.size();
    }
    // Three players with two attempts each make at most six drives; asking for four keeps the
    // checks above from passing on nearly empty records.
    EXPECT_GE(drives, 4u);
    // A win pays the level's prize, as the finish line does in the game.
    EXPECT_GT(one.players[2].days[0].moneyBy[kLevelPrizes], 0);
}

TEST(SimulateDrive, AMistakeEveryAttemptFallsAndNoMistakeFinishesTheFirstLevel) {
    // Both chances are exact doubles, so the == 1.0 test below picks the branch reliably.
    for (const double chance : {1.0, 0.0}) {
        SCOPED_TRACE("mistake-chance " + std::to_string(chance));
        Options options;
        options.seed = 5;
        options.players = 1;
        options.days = 1;
        options.drive = true;
        Policy driver;
        driver.name = "driver";
        driver.winChance = 1.0;  // no attempt given up
        driver.fallChance = 0.0;
        driver.levelsPerSession = 8;
        driver.buy = BuyOrder::Nothing;
        driver.mistakeChance = chance;
        options.policies = {driver};
        const Results results = runSimulation(options);
        ASSERT_TRUE(results.failure.empty()) << results.failure;
        const std::vector<DrivenAttempt>& drives = results.players.at(0).drives;
        // One drive per level of the session, none given up; this also makes drives[0] valid
        // below.
        ASSERT_EQ(drives.size(), 8u);
        int mistakes = 0, falls = 0, firstLevel = 0, firstLevelFalls = 0;
        for (const DrivenAttempt& d : drives) {
            mistakes += d.mistake;
            falls += d.end == DriveEnd::Fell;
            firstLevel += d.track == 0;
            firstLevelFalls += d.track == 0 && d.end == DriveEnd::Fell;
        }
        if (chance == 1.0) {
            EXPECT_GT(mistakes, 0);
            EXPECT_GT(falls, 0);
            // The leading line break ties the match to the start of a row after the heading.
            EXPECT_NE(textOf(results, writeLevelsCsv).find("\ndriver,"), std::string::npos);
        } else {
            EXPECT_EQ(mistakes, 0);
            // Without a drive on track 0, the zero falls expected next would prove nothing.
            EXPECT_GT(firstLevel, 0);
            EXPECT_EQ(firstLevelFalls, 0);
            EXPECT_EQ(drives[0].end, DriveEnd::Finished);
            // At 60 frames a second this is 20 seconds to two minutes, or 1200 to 7200 frames.
            EXPECT_GE(drives[0].frames, 20 * 60);
            EXPECT_LE(drives[0].frames, 120 * 60);
        }
    }
}

TEST(SimulateDrive, CommandLine) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(app::runCli({"simulate", "--show-policies", "--policy", "grinder", "--set",
                           "mistake-chance=0.5"},
                          in, out, err),
              0)
        << err.str();
    // Line breaks on both sides make this match the whole line, so a value such as 0.55 would not
    // pass.
    EXPECT_NE(out.str().find("\nmistake-chance = 0.5\n"), std::string::npos) << out.str();
    // The first list asks for the levels file without --drive, the second sets a chance above 1;
    // both must end with code 2 and a message.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"simulate", "--levels-csv", "levels.csv"},
          std::vector<std::string>{"simulate", "--drive", "--set", "mistake-chance=1.5"}}) {
        std::ostringstream o, e;
        EXPECT_EQ(app::runCli(args, in, o, e), 2) << args.back();
        EXPECT_NE(e.str(), "") << args.back();
    }
}

}  // namespace
}  // namespace sd::sim
