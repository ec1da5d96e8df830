// `stuntdrive simulate`: its options, the policies it is given, the progress bar, Ctrl-C, and
// the summary, CSV and chart it writes.
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "simulate/drive.hpp"
#include "simulate/simulate.hpp"

namespace sd::sim {

namespace {

constexpr int kUsageError = 2;
// 128 plus 2, the number of SIGINT.
constexpr int kInterrupted = 130;  // as a shell reports a command stopped by Ctrl-C

// Raised by Ctrl-C. The handler resets itself, so a second Ctrl-C ends the program at once.
volatile std::sig_atomic_t gStop = 0;

// Does nothing but store to a sig_atomic_t, which a signal handler may do at any moment; the
// printing is left to ProgressBar::draw.
extern "C" void onInterrupt(int) {
    gStop = 1;
}

// Installs the Ctrl-C handler for the run and puts the previous one back afterwards.
class InterruptGuard {
  public:
    InterruptGuard() {
        // Clears a stop left by an earlier run in the same process, before the new handler can set
        // it.
        gStop = 0;
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;  // no SA_RESTART: a waiting runner wakes up
        // previous_ holds a handler worth restoring only when this call succeeded, so the
        // destructor looks at installed_ first.
        installed_ = sigaction(SIGINT, &action, &previous_) == 0;
    }
    ~InterruptGuard() {
        if (installed_) sigaction(SIGINT, &previous_, nullptr);
    }
    // A copy would put the previous handler back twice, the first time while the run still needs
    // this one.
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

  private:
    struct sigaction previous_ {};
    bool installed_ = false;
};

// The progress bar on a terminal: redrawn at most ten times a second, on one line.
class ProgressBar {
  public:
    ProgressBar(std::ostream& err, const char* unit)
        : err_(err), unit_(unit), start_(Clock::now()) {}

    // Expects done to lie within 0 and total, which keeps filled between 0 and kWidth. The first
    // call and the one with done equal to total are drawn whatever the time since the last; the
    // others wait out the 100 ms.
    void draw(std::int64_t done, std::int64_t total) {
        const auto now = Clock::now();
        if (done < total && now - last_ < std::chrono::milliseconds(100) && drawn_) return;
        last_ = now;
        drawn_ = true;
        // The notice is given once, on the first redraw after Ctrl-C. It wipes the bar and ends
        // its own line, so the bar goes on below it.
        if (gStop && !toldStop_) {
            toldStop_ = true;
            err_ << "\r\033[KStopping: the players under way are left out (Ctrl-C again quits at "
                    "once)\n";
        }
        constexpr int kWidth = 30;
        const double part = total > 0 ? static_cast<double>(done) / total : 1.0;
        // Rounded down, so the bar is full only at the end: 50 of 200 gives 0.25 * 30 = 7.5, drawn
        // as 7 `#` and 23 `-`.
        const int filled = static_cast<int>(part * kWidth);
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        std::string line = "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
                           std::string(static_cast<std::size_t>(kWidth - filled), '-') + "] " +
                           sim::withThousands(done) + "/" + sim::withThousands(total) + unit_ +
                           std::to_string(static_cast<int>(part * 100)) + "%  " +
                           std::to_string(static_cast<int>(elapsed)) + " s";
        // Needs at least one finished unit to divide by. The rate so far is applied to the rest:
        // 50 of 200 done in 20 s gives 20 / 50 * 150 = 60 s left.
        if (done > 0 && done < total) {
            const double left =
                elapsed / static_cast<double>(done) * static_cast<double>(total - done);
            line += ", about " + std::to_string(static_cast<int>(left + 0.5)) + " s left";
        }
        // The line starts with a carriage return and overwrites the last one; the escape erases
        // what a longer earlier line left at its end.
        err_ << line << "\033[K" << std::flush;
    }

    // Ends the bar's line so that later messages start on their own. A bar that was never drawn
    // adds no empty line.
    void finish() {
        if (drawn_) err_ << '\n';
    }

  private:
    using Clock = std::chrono::steady_clock;
    std::ostream& err_;
    std::string unit_;
    Clock::time_point start_;
    Clock::time_point last_{};
    bool drawn_ = false;
    bool toldStop_ = false;
};

// Lets a list be given with commas, by repeating the option, or both: `a,b` and `c` give a, b, c.
// Empty pieces are dropped, but blanks around a name are kept as part of it.
std::vector<std::string> splitList(const std::vector<std::string>& items) {
    std::vector<std::string> out;
    for (const std::string& item : items) {
        std::stringstream in(item);
        for (std::string word; std::getline(in, word, ',');) {
            if (!word.empty()) out.push_back(word);
        }
    }
    return out;
}

// The pointer goes into the vector given, so it holds only until that vector grows or is moved.
sim::Policy* findPolicy(std::vector<sim::Policy>& policies, const std::string& name) {
    for (sim::Policy& p : policies) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

std::string policyNames(const std::vector<sim::Policy>& policies) {
    std::string names;
    for (const sim::Policy& p : policies) names += (names.empty() ? "" : ", ") + p.name;
    return names;
}

// The policies of the run: the built-in ones and those of the file, changed by --set, and of
// those the ones --policy names (all of them when it is not given). Null on a usage error
// (already reported).
std::optional<std::vector<sim::Policy>> choosePolicies(const SimulateArgs& args,
                                                       std::ostream& err) {
    std::vector<sim::Policy> known = sim::builtInPolicies();
    if (!args.policyFile.empty()) {
        std::ifstream in(args.policyFile, std::ios::binary);
        if (!in) {
            err << "stuntdrive simulate: cannot read the policy file " << args.policyFile << ": "
                << std::strerror(errno) << '\n';
            return std::nullopt;
        }
        std::ostringstream text;
        text << in.rdbuf();
        if (auto why = sim::readPolicyFile(text.str(), known)) {
            err << "stuntdrive simulate: " << args.policyFile << ", " << *why << '\n';
            return std::nullopt;
        }
    }
    // Holds copies, so the --set changes below do not touch known.
    std::vector<sim::Policy> chosen;
    const std::vector<std::string> names = splitList(args.policies);
    // Also true for a --policy made up of commas alone, which then means every known policy.
    if (names.empty()) {
        chosen = known;
    } else {
        for (const std::string& name : names) {
            sim::Policy* p = findPolicy(known, name);
            if (!p) {
                err << "stuntdrive simulate: no policy \"" << name
                    << "\" (the policies: " << policyNames(known) << ")\n";
                return std::nullopt;
            }
            // A name given twice plays once, at its first place: `a,b,a` runs a, then b.
            if (findPolicy(chosen, name)) continue;
            chosen.push_back(*p);
        }
    }
    // Settings apply in the order given, so a later one for the same parameter has the last word.
    for (const std::string& setting : args.params) {
        const auto equals = setting.find('=');
        if (equals == std::string::npos) {
            err << "stuntdrive simulate: --set takes POLICY.PARAMETER=VALUE or PARAMETER=VALUE, "
                   "got \""
                << setting << "\"\n";
            return std::nullopt;
        }
        const std::string target = setting.substr(0, equals);
        const std::string value = setting.substr(equals + 1);
        // Searched in the part before `=` only; in `win-chance=0.5` the point of the value must
        // not be taken for the end of a policy name.
        const auto dot = target.find('.');
        // Pointers into chosen, which no longer grows at this stage, so they stay valid while the
        // parameter is set.
        std::vector<sim::Policy*> policies;
        std::string parameter = target;
        if (dot != std::string::npos) {
            const std::string name = target.substr(0, dot);
            parameter = target.substr(dot + 1);
            sim::Policy* p = findPolicy(chosen, name);
            if (!p) {
                err << "stuntdrive simulate: --set " << setting << ": no policy \"" << name
                    << "\" in this run (its policies: " << policyNames(chosen) << ")\n";
                return std::nullopt;
            }
            policies.push_back(p);
        } else {
            for (sim::Policy& p : chosen) policies.push_back(&p);
        }
        for (sim::Policy* p : policies) {
            if (auto why = sim::setPolicyParameter(*p, parameter, value)) {
                err << "stuntdrive simulate: --set " << setting << ": " << *why << '\n';
                return std::nullopt;
            }
        }
    }
    // Comes after the last --set, so each policy is judged by its final values and not by a state
    // halfway through the settings.
    for (const sim::Policy& p : chosen) {
        if (auto why = sim::checkPolicy(p)) {
            err << "stuntdrive simulate: " << *why << '\n';
            return std::nullopt;
        }
    }
    return chosen;
}

std::string buyName(sim::BuyOrder order) {
    switch (order) {
        case sim::BuyOrder::Cheapest:
            return "cheapest";
        case sim::BuyOrder::Catalogue:
            return "catalogue";
        case sim::BuyOrder::Priciest:
            return "priciest";
        // Leaves the switch for the return below, which also covers a value outside the
        // enumerators.
        case sim::BuyOrder::Nothing:
            break;
    }
    return "nothing";
}

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", s);
    return text;
}

// Stream formatting drops trailing zeros, so 0.5 prints as `0.5` and 1.0 as `1`, with at most six
// significant digits.
std::string number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The policies as a policy file would write them.
void showPolicies(const std::vector<sim::Policy>& policies, std::ostream& out) {
    for (const sim::Policy& p : policies) {
        out << '[' << p.name << "]\n"
            << "sessions-per-day = " << number(p.sessionsPerDay) << '\n'
            << "levels-per-session = " << p.levelsPerSession << '\n'
            << "win-chance = " << number(p.winChance) << '\n'
            << "fall-chance = " << number(p.fallChance) << '\n'
            << "coin-chance = " << number(p.coinChance) << '\n'
            << "free-roam-chance = " << number(p.freeRoamChance) << '\n'
            << "buy = " << buyName(p.buy) << '\n'
            << "open-chests-at = " << p.openChestsAt << '\n'
            << "double-ads = " << number(p.doubleAds) << '\n'
            << "key-ads = " << number(p.keyAds) << '\n'
            << "missions = " << (p.missions ? "on" : "off") << '\n'
            << "minutes-per-level = " << number(p.minutesPerLevel) << '\n'
            << "ad-seconds = " << number(p.adSeconds) << '\n'
            << "mistake-chance = " << number(p.mistakeChance) << "\n\n";
    }
    out << "# parameters:\n";
    for (const auto& [name, help] : sim::policyParameters()) {
        out << "#   " << name << ": " << help << '\n';
    }
}

bool writeFile(const std::string& path, const char* what, std::ostream& err,
               const std::function<void(std::ostream&)>& write) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) write(file);
    // Closing flushes what is still buffered, so a disk that fills up at the very end shows in the
    // check below. The same check covers a failed open, for which write was skipped.
    file.close();
    if (!file) {
        err << "stuntdrive simulate: could not write the " << what << " to " << path << ": "
            << std::strerror(errno) << '\n';
        return false;
    }
    return true;
}

}  // namespace

// The options are bound to args by reference, so args must outlive the parsing. The defaults shown
// in the help are read from it here, so it must hold them already.
CLI::App* addSimulateCommand(CLI::App& app, SimulateArgs& args) {
    CLI::App* sim = app.add_subcommand(
        "simulate",
        "run simulated players through the real game for many days and report the economy");
    sim->add_option("--players", args.players, "players to simulate")
        ->check(CLI::Range(1, 10'000'000))
        ->capture_default_str();
    sim->add_option("--days", args.days, "days each player plays")
        ->check(CLI::Range(1, 3650))
        ->capture_default_str();
    // The range refuses a 0 typed by the user; runSimulateCommand takes a value of 0 or less as
    // one worker per core.
    sim->add_option("--threads", args.threads,
                    "players simulated at once, each game in a worker process of its own (default: "
                    "one per core)")
        ->check(CLI::Range(1, 1024));
    sim->add_option("--policy", args.policies,
                    "the policies that play, by name, in turn (default: every policy known)");
    sim->add_option("--set", args.params,
                    "change a policy parameter: POLICY.PARAMETER=VALUE, or PARAMETER=VALUE for "
                    "every policy of the run");
    sim->add_option("--policy-file", args.policyFile,
                    "a file of [POLICY] headings and PARAMETER = VALUE lines");
    sim->add_flag("--show-policies", args.showPolicies,
                  "print the run's policies with every parameter, and stop");
    sim->add_option("--csv", args.csv,
                    "the CSV of every player and day (default: " + args.csv + ")");
    sim->add_option("--chart", args.chart,
                    "the SVG chart of money and cars over the days (default: " + args.chart + ")");
    sim->add_flag("--drive", args.drive,
                  "the autopilot drives every attempt through the real physics, with the policy's "
                  "mistake-chance (instead of forcing the car into the trigger volumes); the "
                  "summary adds finishing times and falls per level");
    sim->add_option("--levels-csv", args.levelsCsv,
                    "with --drive: a CSV of the driven levels' figures per policy");
    sim->add_flag("--quiet", args.quiet, "no progress bar");
    return sim;
}

// Returns 0 on success, kUsageError for bad options or a SimulationError, 1 when the results carry
// a failure or a file could not be written, and kInterrupted after a stopped run.
int runSimulateCommand(const SimulateArgs& args, std::optional<std::uint64_t> seed,
                       const std::string& culture, std::ostream& out, std::ostream& err) {
    std::optional<std::vector<sim::Policy>> policies = choosePolicies(args, err);
    if (!policies) return kUsageError;
    // Placed after choosePolicies, so the listing includes the policy file and the --set changes,
    // and before anything is simulated or written.
    if (args.showPolicies) {
        showPolicies(*policies, out);
        return 0;
    }
    if (!args.levelsCsv.empty() && !args.drive) {
        err << "stuntdrive simulate: --levels-csv needs --drive (only driven levels have times)\n";
        return kUsageError;
    }

    sim::Options options;
    // A run without a seed is the same as one with seed 0.
    options.seed = seed.value_or(0);
    options.players = args.players;
    options.days = args.days;
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is not known; one worker is used then.
    options.workers = args.threads > 0 ? args.threads : static_cast<int>(cores > 0 ? cores : 1);
    options.policies = std::move(*policies);
    if (!culture.empty()) options.culture = culture;
    options.drive = args.drive;

    // Lives until the function returns, so the handler stays in place while the results are
    // written too.
    InterruptGuard interrupt;
    // Driven, a player takes minutes: the bar counts its days.
    ProgressBar bar(err, args.drive ? " player-days " : " players ");
    sim::RunControl control;
    control.stop = &gStop;
    // With --quiet, or when stderr is not a terminal, no callback is set and no escape codes end
    // up in a log. The lambdas hold bar by reference, which is fine as it outlives the run.
    if (!args.quiet && isatty(STDERR_FILENO)) {
        if (args.drive) {
            control.dayProgress = [&bar](std::int64_t done, std::int64_t total) {
                bar.draw(done, total);
            };
        } else {
            control.progress = [&bar](int done, int total) { bar.draw(done, total); };
        }
    }
    sim::Results results;
    try {
        results = sim::runSimulation(options, control);
    } catch (const sim::SimulationError& e) {
        // Ends the bar's line first, or the error would be printed behind it.
        bar.finish();
        err << "stuntdrive simulate: " << e.what() << '\n';
        return kUsageError;
    }
    bar.finish();

    sim::writeSummary(results, out);
    // Flushed before the closing line goes to err, so the two come out in this order on a shared
    // terminal.
    out << std::flush;
    bool written = true;
    if (!args.csv.empty()) {
        // `&=` still evaluates its right side when written is already false, so one failed file
        // does not keep the next from being tried.
        written &=
            writeFile(args.csv, "CSV", err, [&](std::ostream& o) { sim::writeCsv(results, o); });
    }
    if (!args.chart.empty()) {
        written &= writeFile(args.chart, "chart", err,
                             [&](std::ostream& o) { sim::writeChart(results, o); });
    }
    if (!args.levelsCsv.empty()) {
        written &= writeFile(args.levelsCsv, "levels CSV", err,
                             [&](std::ostream& o) { sim::writeLevelsCsv(results, o); });
    }
    err << "stuntdrive simulate: "
        << sim::withThousands(static_cast<std::int64_t>(results.players.size())) << " players x "
        << options.days << (options.days == 1 ? " day in " : " days in ")
        << seconds(results.seconds) << " s on " << std::min(options.workers, options.players)
        << (std::min(options.workers, options.players) == 1 ? " worker" : " workers");
    // The paths are named only if every requested file was written; otherwise writeFile has
    // already reported the one that failed.
    if (written) {
        if (!args.csv.empty()) err << "; days in " << args.csv;
        if (!args.chart.empty()) err << "; chart in " << args.chart;
        if (!args.levelsCsv.empty()) err << "; levels in " << args.levelsCsv;
    }
    err << '\n';
    // A failure outranks an interruption: a stopped run whose CSV could not be written returns 1,
    // not 130.
    if (!results.failure.empty() || !written) return 1;
    return results.interrupted ? kInterrupted : 0;
}

}  // namespace sd::sim
