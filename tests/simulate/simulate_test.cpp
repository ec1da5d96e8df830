#include "simulate/simulate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <sstream>

#include "app/cli.hpp"

namespace sd::sim {
namespace {

std::string summaryOf(const Results& results) {
    std::ostringstream out;
    writeSummary(results, out);
    return out.str();
}

std::string csvOf(const Results& results) {
    std::ostringstream out;
    writeCsv(results, out);
    return out.str();
}

// Two players of each built-in policy for two days: every path of a session (boot, menu claims,
// chests, purchases, levels won, fallen and given up, coin runs, ads) in a few seconds.
Options tinyRun(int workers) {
    Options options;
    options.seed = 20261231;
    options.players = 6;
    options.days = 2;
    options.workers = workers;
    return options;
}

TEST(SimulateChest, OutcomesFollowTheTableOdds) {
    // 20,000 chests opened through the menu's button: the rarest row (a car) is expected 50
    // times, enough for the chi-square approximation.
    const auto counts = openChests(7, 20'000);
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), std::int64_t{0}), 20'000);
    for (int row = 0; row < kChestRows; ++row) {
        EXPECT_GT(counts[static_cast<std::size_t>(row)], 0) << chestRowName(row);
    }
    const ChiSquare chi = chestChiSquare(counts);
    EXPECT_EQ(chi.degreesOfFreedom, 9);
    EXPECT_GE(chi.pValue, 0.01) << "chi-square " << chi.statistic;
}

TEST(SimulateChest, ChiSquareTellsAMatchFromAMismatch) {
    std::array<std::int64_t, kChestRows> exact{};
    std::array<std::int64_t, kChestRows> skewed{};
    for (int row = 0; row < kChestRows; ++row) {
        exact[static_cast<std::size_t>(row)] =
            static_cast<std::int64_t>(chestRowOdds(row) * 999'999.0 + 0.5);
        skewed[static_cast<std::size_t>(row)] = exact[static_cast<std::size_t>(row)];
    }
    // One key a little more often and 10 money a little less: 1% of the chests moved.
    skewed[0] += 10'000;
    skewed[1] -= 10'000;

    const ChiSquare match = chestChiSquare(exact);
    EXPECT_NEAR(match.statistic, 0.0, 1e-6);
    EXPECT_NEAR(match.pValue, 1.0, 1e-9);
    EXPECT_LT(chestChiSquare(skewed).pValue, 1e-6);

    double odds = 0.0;
    for (int row = 0; row < kChestRows; ++row) odds += chestRowOdds(row);
    EXPECT_NEAR(odds, 1.0, 1e-12);
}

TEST(SimulateChest, PValuesOfKnownStatistics) {
    // Upper tail of the chi-square distribution with 9 degrees of freedom at its tabled
    // critical values: 0.10 at 14.684, 0.05 at 16.919, 0.01 at 21.666. A shift of chests from
    // one row to another is scaled so that the statistic lands on each.
    const double n = 1'000'000.0;
    const double p0 = chestRowOdds(0), p1 = chestRowOdds(1);
    for (const auto& [target, tail] :
         {std::pair{14.684, 0.10}, std::pair{16.919, 0.05}, std::pair{21.666, 0.01}}) {
        // Moving d chests from row 1 to row 0 gives d^2 (1/(n p0) + 1/(n p1)).
        const double d = std::sqrt(target / (1.0 / (n * p0) + 1.0 / (n * p1)));
        std::array<std::int64_t, kChestRows> counts{};
        for (int row = 0; row < kChestRows; ++row) {
            counts[static_cast<std::size_t>(row)] =
                static_cast<std::int64_t>(chestRowOdds(row) * n);
        }
        counts[0] += static_cast<std::int64_t>(d);
        counts[1] -= static_cast<std::int64_t>(d);
        const ChiSquare chi = chestChiSquare(counts);
        // Whole counts move the statistic a little off the target.
        EXPECT_NEAR(chi.statistic, target, 0.2);
        EXPECT_NEAR(chi.pValue, tail, 0.01) << "at " << chi.statistic;
    }
}

TEST(SimulateRun, SameFiguresTwiceAndWithOneOrThreeWorkers) {
    const Results first = runSimulation(tinyRun(1));
    ASSERT_TRUE(first.failure.empty()) << first.failure;
    ASSERT_FALSE(first.interrupted);
    ASSERT_EQ(first.players.size(), 6u);

    const Results again = runSimulation(tinyRun(1));
    const Results parallel = runSimulation(tinyRun(3));
    ASSERT_TRUE(parallel.failure.empty()) << parallel.failure;
    EXPECT_EQ(summaryOf(first), summaryOf(again));
    EXPECT_EQ(csvOf(first), csvOf(again));
    EXPECT_EQ(summaryOf(first), summaryOf(parallel));
    EXPECT_EQ(csvOf(first), csvOf(parallel));

    Options one = tinyRun(1);
    one.players = 1;
    one.days = 1;
    Options otherSeed = one;
    otherSeed.seed += 1;
    EXPECT_NE(csvOf(runSimulation(otherSeed)), csvOf(runSimulation(one)));

    // Every payment and every spending is booked: each day's balances follow from the day
    // before with what the day earned and spent, and each attempt has one outcome.
    for (const PlayerRecord& p : first.players) {
        std::int32_t money = 0, keys = 0;
        for (std::size_t d = 0; d < p.days.size(); ++d) {
            const DayRow& day = p.days[d];
            SCOPED_TRACE("player " + std::to_string(p.index) + " day " + std::to_string(d + 1));
            money +=
                std::accumulate(std::begin(day.moneyBy), std::end(day.moneyBy), 0) - day.moneySpent;
            keys +=
                std::accumulate(std::begin(day.keysBy), std::end(day.keysBy), 0) - day.keysSpent;
            EXPECT_EQ(day.money, money);
            EXPECT_EQ(day.keys, keys);
            EXPECT_EQ(day.attempts,
                      day.wins + day.falls + day.quits + day.coinRunWins + day.coinRunLosses);
            EXPECT_EQ(day.keysSpent, day.chests);
            EXPECT_GE(day.cars, 1);
            EXPECT_GE(day.sessions, 1);
        }
        const auto chests =
            std::accumulate(p.chestOutcomes.begin(), p.chestOutcomes.end(), std::int64_t{0});
        std::int64_t opened = 0;
        for (const DayRow& day : p.days) opened += day.chests;
        EXPECT_EQ(chests, opened);
    }
    // The grinder wins levels, opens chests and buys cars within two days.
    const PlayerRecord& grinder = first.players[2];
    EXPECT_EQ(grinder.policy, 2);
    EXPECT_GT(grinder.days[1].wins, 0);
    EXPECT_GT(grinder.days[1].cars, 1);
}

TEST(SimulateRun, StopLeavesOutThePlayersUnderWay) {
    volatile std::sig_atomic_t stop = 0;
    RunControl control;
    control.stop = &stop;
    int calls = 0;
    control.progress = [&](int done, int) {
        ++calls;
        if (done >= 1) stop = 1;  // Ctrl-C once the first player is done
    };
    Options options = tinyRun(1);
    options.days = 1;
    const Results results = runSimulation(options, control);
    EXPECT_TRUE(results.interrupted);
    EXPECT_TRUE(results.failure.empty());
    ASSERT_EQ(results.players.size(), 1u);
    EXPECT_EQ(results.players[0].index, 0);
    EXPECT_GE(calls, 1);
    EXPECT_NE(summaryOf(results).find("Stopped early: 1 of 6 players"), std::string::npos);
}

TEST(SimulatePolicy, ParametersAndFiles) {
    struct Case {
        std::string text;
        std::string error;  // empty: accepted
    };
    const Case cases[] = {
        {"[casual]\nlevels-per-session = 5\n", ""},
        {"[fan]\nbase = grinder\nwin-chance = 0.5  # comment\n", ""},
        {"levels-per-session = 5\n", "line 1: a parameter before the first [NAME] heading"},
        {"[casual]\nlevels = 5\n", "line 2: no policy parameter \"levels\""},
        {"[casual]\nwin-chance = 1.5\n", "line 2: win-chance: expected a chance from 0 to 1"},
        {"[casual]\nbuy = everything\n", "line 2: buy: expected cheapest, catalogue"},
        {"[casual]\nlevels-per-session = 0\n", "line 2: levels-per-session: expected a whole"},
        {"[fan]\nbase = nobody\n", "line 2: base: no policy \"nobody\""},
        {"[casual]\nwin-chance = 0.8\nfall-chance = 0.3\n",
         "line 1: policy casual: win-chance and fall-chance add up"},
        {"[a b]\n", "line 1: a policy name is"},
        {"[casual\n", "line 1: a policy heading is [NAME]"},
        {"[casual]\nmissions\n", "line 2: expected [NAME] or PARAMETER = VALUE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<Policy> policies = builtInPolicies();
        const auto error = readPolicyFile(c.text, policies);
        if (c.error.empty()) {
            EXPECT_FALSE(error) << *error;
        } else {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->rfind(c.error, 0), 0u) << *error;
        }
    }

    std::vector<Policy> policies = builtInPolicies();
    ASSERT_FALSE(readPolicyFile("[fan]\nbase = grinder\nwin-chance = 0.5\n", policies));
    ASSERT_EQ(policies.size(), 4u);
    EXPECT_EQ(policies[3].name, "fan");
    EXPECT_EQ(policies[3].levelsPerSession, policies[2].levelsPerSession);
    EXPECT_TRUE(policies[3].missions);
    EXPECT_DOUBLE_EQ(policies[3].winChance, 0.5);

    Policy p = builtInPolicies()[0];
    EXPECT_FALSE(setPolicyParameter(p, "buy", "priciest"));
    EXPECT_EQ(p.buy, BuyOrder::Priciest);
    EXPECT_TRUE(setPolicyParameter(p, "sessions-per-day", "25"));  // kept: unchanged
    EXPECT_DOUBLE_EQ(p.sessionsPerDay, 1.0);
}

TEST(SimulateCli, ShowsPoliciesAndRefusesBadSettings) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(app::runCli({"simulate", "--show-policies", "--policy", "grinder", "--set",
                           "grinder.levels-per-session=12"},
                          in, out, err),
              0)
        << err.str();
    EXPECT_NE(out.str().find("[grinder]\nsessions-per-day = 3\nlevels-per-session = 12\n"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("[casual]"), std::string::npos);

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"simulate", "--set", "casual.levels=3"},
          std::vector<std::string>{"simulate", "--set", "nobody.win-chance=0.1"},
          std::vector<std::string>{"simulate", "--policy", "nobody"},
          std::vector<std::string>{"simulate", "--set", "win-chance"},
          std::vector<std::string>{"simulate", "--policy-file", "/nonexistent/policies.txt"},
          std::vector<std::string>{"simulate", "--players", "0"}}) {
        std::ostringstream o, e;
        EXPECT_EQ(app::runCli(args, in, o, e), 2) << args.back();
        EXPECT_NE(e.str(), "") << args.back();
    }
}

}  // namespace
}  // namespace sd::sim
