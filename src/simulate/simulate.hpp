#pragma once

// src/simulate: the economy simulator behind `stuntdrive simulate`. Workers (processes) run
// simulated players through the real scenes and components; the players press the scenes' own
// buttons and force the car's trigger entries; the results become a summary, a CSV of player-days
// and an SVG chart.

#include <array>
#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rewards/reward_tables.hpp"

// The economy simulator: simulated players drive the real game (boot, menu, levels, chests,
// gifts, free key, missions, ads through the simulated ad service), each on its own in-memory
// profile, random source and device clock, many days at a time, and the figures a designer
// balances the economy with come out of what the game paid and charged.
namespace sd::sim {

// What a player buys next with its money.
enum class BuyOrder {
    Cheapest,   // the cheapest item not owned yet, as long as the money covers it
    Catalogue,  // the garage in slot order (the free-roam map last), saving for the next one
    Priciest,   // the dearest item the money covers
    Nothing,    // never buys
};

// A kind of player: how often and how long it plays, how well it drives, and what it does with
// its rewards and the ads on offer.
struct Policy {
    std::string name;
    double sessionsPerDay = 1.0;  // mean; the fraction is the chance of one more session
    int levelsPerSession = 3;     // level attempts in a session
    double winChance = 0.6;       // an attempt reaches the finish line
    double fallChance = 0.3;      // an attempt falls off the track (the level reloads)
                                  // the rest: the player gives up and goes to the menu
    double coinChance = 0.7;      // each coin of a coin run is collected
    double freeRoamChance = 0.0;  // an attempt is a free-roam run, once the map is owned
    BuyOrder buy = BuyOrder::Cheapest;
    int openChestsAt = 1;          // opens chests once it holds this many keys (1: at once)
    double doubleAds = 0.0;        // watches the rewarded ad that doubles an offered reward
    double keyAds = 0.0;           // watches the rewarded ad for a key on a level's result panel
    bool missions = false;         // picks the car type and game mode of an open mission
    double minutesPerLevel = 1.5;  // device-clock time one attempt takes
    double adSeconds = 30.0;       // device-clock time one full-screen ad takes
    double mistakeChance = 0.3;  // driven (--drive): the autopilot makes one mistake in an attempt
};

// The built-in policies: casual, ad-watcher and grinder.
[[nodiscard]] std::vector<Policy> builtInPolicies();
// The parameter names, with a line on each, for the help text and the README.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> policyParameters();
// Sets one parameter by name ("levels-per-session", "win-chance", ...) from its text. Returns the
// reason when the name or the value is not accepted; the policy is then unchanged.
[[nodiscard]] std::optional<std::string> setPolicyParameter(Policy& policy, std::string_view name,
                                                            std::string_view value);
// Checks the parameters together (win and fall chances add up to at most 1).
[[nodiscard]] std::optional<std::string> checkPolicy(const Policy& policy);
// Reads a policy file into `policies`: `[name]` starts a policy (a built-in one or a new one, new
// ones start from the defaults or from `base = NAME`), then `parameter = value` lines; `#`
// comments. Returns "LINE: reason" for the first line that is not accepted.
[[nodiscard]] std::optional<std::string> readPolicyFile(std::string_view text,
                                                        std::vector<Policy>& policies);

// Where money and keys come from, in the order of the figures and the CSV columns.
enum MoneySource { kLevelPrizes, kCoinRuns, kChestMoney, kGiftMoney, kMissionMoney, kAdDoubling };
inline constexpr int kMoneySources = 6;
enum KeySource { kChestKeys, kGiftKeys, kFreeKeys, kMissionKeys, kAdDoubledKeys, kLevelAdKeys };
inline constexpr int kKeySources = 6;
inline constexpr int kChestRows = static_cast<int>(rewards::kChestRows.size());

// One player's day: what happened, what it earned and spent, and where it stood at the end.
struct DayRow {
    std::int32_t sessions = 0;
    std::int32_t attempts = 0;  // level attempts: wins, falls, give-ups and free-roam runs
    std::int32_t wins = 0;      // finish lines crossed
    std::int32_t falls = 0;
    std::int32_t quits = 0;
    std::int32_t coinRunWins = 0;    // every coin of a run collected
    std::int32_t coinRunLosses = 0;  // a run's game over
    std::int32_t freeRoamRuns = 0;
    std::int32_t money = 0;  // balances and ownership at the end of the day
    std::int32_t keys = 0;
    std::int32_t cars = 0;  // cars owned, the first car included (1 to 28)
    std::int32_t freeRoamOwned = 0;
    std::int32_t moneyBy[kMoneySources] = {};
    std::int32_t moneySpent = 0;
    std::int32_t keysBy[kKeySources] = {};
    std::int32_t keysSpent = 0;
    std::int32_t chests = 0;
    std::int32_t interstitials = 0;  // interstitial ads shown
    std::int32_t rewardedAds = 0;    // rewarded ads shown
    std::int32_t missionsCompleted = 0;
    std::int32_t missionsClaimed = 0;
    std::int32_t carsBought = 0;
    std::int32_t carsWon = 0;  // granted by a chest or the last daily gift
};

// How a driven attempt (--drive) ended.
enum class DriveEnd : std::uint8_t { Finished, CoinRunWon, CoinRunLost, Fell, GaveUp };

// One attempt driven by the autopilot (see simulate/drive.hpp).
struct DrivenAttempt {
    std::uint8_t track = 0;  // the level index, or free-roam map 1 after the levels
    DriveEnd end = DriveEnd::GaveUp;
    bool mistake = false;     // the scripted mistake was made
    std::int32_t frames = 0;  // game frames of 1/60 s from the start to the end
};

// What the run keeps of one player.
struct PlayerRecord {
    int index = 0;         // player number, from 0
    int policy = 0;        // index into the run's policies
    int daysToOwnAll = 0;  // the day (from 1) by whose end it owned every car and the map; 0: not
    std::array<std::int64_t, kChestRows> chestOutcomes{};  // chests opened, by outcome row
    std::int32_t logErrors = 0;  // error lines in the game's log (not-ready ads among them)
    std::vector<DayRow> days;
    std::vector<DrivenAttempt> drives;  // with --drive: every driven attempt, in order
};

struct Options {
    std::uint64_t seed = 0;
    int players = 1000;
    int days = 30;
    int workers = 1;                                   // players run on this many workers at once
    std::vector<Policy> policies = builtInPolicies();  // player i plays policies[i % size]
    std::string culture = "en-US";
    bool drive = false;  // the autopilot drives each attempt instead of forcing its triggers
};

// Progress and stopping. `stop` is polled between players' sessions; a player cut short is left
// out. `progress` is called from the runner's own process with players done so far.
struct RunControl {
    const volatile std::sig_atomic_t* stop = nullptr;
    std::function<void(int done, int total)> progress;
    // With --drive, where a player takes minutes: player-days done so far, of all.
    std::function<void(std::int64_t done, std::int64_t total)> dayProgress;
};

struct Results {
    Options options;
    std::vector<PlayerRecord> players;  // every player simulated to the end, in player order
    bool interrupted = false;
    std::string failure;  // set when a player or a worker failed: what and where
    double seconds = 0.0;
};

// Runs the players and gathers what they did. The figures depend on the seed, the players, the
// days, the policies and the culture only, never on the number of workers.
[[nodiscard]] Results runSimulation(const Options& options, const RunControl& control = {});

class SimulationError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One player, on its own (the runner's unit of work); none when `stop` was raised before it
// finished. Throws SimulationError when the game does not behave as a player expects (a button
// missing, a scene that never loads, a payment from where none is due).
// `dayDone` is called at the end of each of its days.
[[nodiscard]] std::optional<PlayerRecord> simulatePlayer(const Options& options, int index,
                                                         const std::function<bool()>& stop = {},
                                                         const std::function<void()>& dayDone = {});

// The seed of player `index`: from the run's seed and the index only.
[[nodiscard]] std::uint64_t playerSeed(std::uint64_t seed, int index);

// Opens `count` chests in the menu of a fresh game seeded with `seed` (the keys come from the
// chest's test control) and counts the outcomes by row, read from the reward popup.
[[nodiscard]] std::array<std::int64_t, kChestRows> openChests(std::uint64_t seed, int count);

// Pearson's chi-square of outcome counts against the chest table's odds.
struct ChiSquare {
    double statistic = 0.0;
    int degreesOfFreedom = 0;
    double pValue = 1.0;
};
[[nodiscard]] ChiSquare chestChiSquare(const std::array<std::int64_t, kChestRows>& counts);
// The chance of drawing each chest row.
[[nodiscard]] double chestRowOdds(int row);
// "1 key", "10 money", ..., "a car".
[[nodiscard]] std::string chestRowName(int row);

// 1234567 as "1,234,567".
[[nodiscard]] std::string withThousands(std::int64_t value);

// The terminal summary: per policy, the figures of the run.
void writeSummary(const Results& results, std::ostream& out);
// One line per player and day, with a header line.
void writeCsv(const Results& results, std::ostream& out);
// Money and cars owned over the days, per policy (mean, with the 10th to 90th percentile band).
void writeChart(const Results& results, std::ostream& out);

}  // namespace sd::sim

namespace CLI {
class App;
}

namespace sd::sim {

// What `stuntdrive simulate` is given on its command line.
struct SimulateArgs {
    int players = 1000;
    int days = 30;
    int threads = 0;  // 0: one per core
    std::vector<std::string> policies;
    std::vector<std::string> params;  // NAME.PARAMETER=VALUE
    std::string policyFile;
    std::string csv = "simulation-days.csv";
    std::string chart = "simulation-chart.svg";
    std::string levelsCsv;  // with --drive: the driven levels' figures
    bool drive = false;
    bool showPolicies = false;
    bool quiet = false;
};

// Adds the `simulate` subcommand to the command line.
CLI::App* addSimulateCommand(CLI::App& app, SimulateArgs& args);
// Runs it: the summary on `out`, progress and problems on `err`. Exit codes: 0 done, 1 a file
// could not be written or a player failed, 2 a usage error, 130 stopped by Ctrl-C (what was
// simulated so far is still reported).
int runSimulateCommand(const SimulateArgs& args, std::optional<std::uint64_t> seed,
                       const std::string& culture, std::ostream& out, std::ostream& err);

}  // namespace sd::sim
