// The benchmark binary. `stuntdrive_bench --table` runs the benchmarks and prints one table of
// what each measures against its target on this machine; without it, Google Benchmark's own
// report (and all its flags) as usual.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// One measure of a benchmark, with the target it is held to (none: a figure only).
struct Check {
    // Looked up as a key in Result::values, so it must match the counter's name exactly; a name
    // that is not found drops the line from the table.
    const char* metric;  // "time_ns" (time per iteration) or a counter's name
    const char* label;
    const char* op;  // "<=", ">=", "==", or "" for no target
    // In the check's own unit, not in nanoseconds: 5 with "us" means 5000 ns. Not read when op is
    // empty.
    double limit;
    const char* unit;  // how the figure is shown: "ns", "us", "ms", "" (a count), "/s"
};

struct Row {
    // The full name the library reports, suffixes included. BM_LevelAutopilotFrame is registered
    // with 60 * 45 iterations, hence "/iterations:2700"; if the two part, the row reads "not run"
    // and the result moves to the unlisted ones at the end.
    const char* benchmark;
    const char* what;
    std::vector<Check> checks;
};

// The targets of the table, for this machine; every other figure is reported as measured.
const std::vector<Row>& rows() {
    // Built on the first call and shared by every later one, so print() can ask for it inside a
    // loop at no cost.
    static const std::vector<Row> table = {
        {"BM_MenuFrame",
         "menu frame: all menu components, full garage, both carousels, countdowns",
         {{"time_ns", "time", "<=", 5, "us"}, {"allocs_per_frame", "allocations", "==", 0, ""}}},
        {"BM_LevelFrame",
         "level frame: coin run of 50 coins + countdown, car rig, every trigger tested",
         {{"time_ns", "time", "<=", 5, "us"},
          {"allocs_per_frame", "allocations", "==", 0, ""},
          {"triggers", "triggers tested", "", 0, ""}}},
        {"BM_LevelDrivingFrame",
         "the same with the car driven: its physics stepped, its placement and rig changing",
         {{"time_ns", "time", "<=", 30, "us"}, {"allocs_per_frame", "allocations", "==", 0, ""}}},
        {"BM_LevelAutopilotFrame/iterations:2700",
         "level frame, the car on the autopilot down its track: jumps, landings, every trigger",
         {{"time_ns", "time", "<=", 30, "us"},
          {"allocs_per_frame", "allocations", "==", 0, ""},
          {"speed_kmh", "speed at the end", "", 0, ""}}},
        {"BM_StoreWrite/iterations:20000",
         "store write as in play (an occasion, committed)",
         {{"median_us", "median", "<=", 30, "us"},
          {"p99_us", "99th percentile", "", 0, "us"},
          {"max_us", "slowest", "<=", 1000, "us"},
          {"over_1ms", "writes over 1 ms", "", 0, ""},
          {"allocs_per_write", "allocations", "", 0, ""}}},
        {"BM_StorePurchase/iterations:20000",
         "store purchase: two writes in one occasion",
         {{"median_us", "median", "<=", 30, "us"},
          {"p99_us", "99th percentile", "", 0, "us"},
          {"max_us", "slowest", "<=", 1000, "us"},
          {"over_1ms", "writes over 1 ms", "", 0, ""}}},
        {"BM_StoreEmptyOccasion",
         "an occasion that writes nothing",
         {{"time_ns", "time", "", 0, "ns"}, {"allocs_per_op", "allocations", "==", 0, ""}}},
        {"BM_StoreRead",
         "store read",
         {{"time_ns", "time", "<=", 50, "ns"}, {"allocs_per_op", "allocations", "==", 0, ""}}},
        {"BM_StoreFoldAtSceneLoad",
         "log folded at a scene load (after 200 writes)",
         {{"time_ns", "time", "", 0, "us"}}},
        {"BM_LoadMenuScene",
         "loading the menu scene (and its first frame)",
         {{"time_ns", "time", "", 0, "ms"}, {"allocs_per_load", "allocations", "", 0, ""}}},
        {"BM_LoadLevelScene",
         "loading the level scene (and its first frame)",
         {{"time_ns", "time", "", 0, "ms"}, {"allocs_per_load", "allocations", "", 0, ""}}},
        {"BM_HeadlessLevelRun/real_time",
         "headless level run on the autopilot, load to the coin run's end",
         {{"fps", "frames per second", ">=", 20000, "/s"},
          {"frames_per_run", "frames a run", "", 0, ""}}},
        {"BM_SimulatePlayerMonth/iterations:4",
         "economy simulator, one worker: players of each built-in policy, 30 days",
         {{"cpu_ms_per_player_month", "CPU time per player-month", "<=", 10, "ms"},
          {"players", "players simulated", "", 0, ""}}},
        {"BM_Soak24h/iterations:1/real_time",
         "soak: 24 h of game time, random taps in every scene",
         {{"frames", "frames", "", 0, ""},
          {"taps", "taps", "", 0, ""},
          {"scene_loads", "scene loads", "", 0, ""},
          {"heap_first_hour_kib", "heap in use after hour 1", "", 0, "KiB"},
          {"heap_growth_kib", "heap growth, hour 1 to hour 24", "<=", 64, "KiB"},
          {"log_lines", "engine log lines written", "", 0, ""},
          {"log_kept_lines", "engine log lines kept at the end", "", 0, ""},
          {"log_growth_kib", "of it, the engine log's lines", "", 0, "KiB"},
          {"heap_growth_beside_log_kib", "of it, everything else", "<=", 64, "KiB"},
          {"rss_growth_kib", "resident growth, hour 1 to hour 24", "<=", 1024, "KiB"},
          {"error_lines", "error log lines", "", 0, ""},
          {"lost_keys", "keys lost on reopening the profile", "==", 0, ""}}},
        {"BM_WindowLevelFrame/min_time:3.000",
         "window: a level frame at 1280x720 on the software rasteriser, drawn and finished",
         {{"median_ms", "median", "<=", 16.7, "ms"}, {"p99_ms", "99th percentile", "", 0, "ms"}}},
    };
    return table;
}

// Only "/s" and "KiB" are rounded to whole numbers by their unit; a count is shown whole or with
// decimals depending on its value.
std::string figure(double value, const char* unit) {
    char text[64];
    const std::string u = unit;
    if (u == "ns") {
        std::snprintf(text, sizeof text, "%.1f ns", value);
    } else if (u == "us") {
        std::snprintf(text, sizeof text, "%.2f us", value);
    } else if (u == "ms") {
        std::snprintf(text, sizeof text, "%.3f ms", value);
    } else if (u == "/s") {
        std::snprintf(text, sizeof text, "%.0f /s", value);
    } else if (u == "KiB") {
        std::snprintf(text, sizeof text, "%.0f KiB", value);
    } else if (std::fabs(value - std::round(value)) < 1e-9) {
        // One allocation in 2700 frames is 0.00037, too far from a whole number for this branch,
        // so it shows as 0.0004 instead of a misleading 0. A true 0 or 50 prints without decimals.
        std::snprintf(text, sizeof text, "%.0f", value);
    } else {
        std::snprintf(text, sizeof text, "%.4f", value);
    }
    return text;
}

// A time measure in the check's unit, from nanoseconds.
double scaled(double ns, const char* unit) {
    // 4833 ns becomes 4.833 for "us" and 0.004833 for "ms"; any other unit leaves the nanoseconds
    // as they are.
    const std::string u = unit;
    if (u == "us") return ns / 1e3;
    if (u == "ms") return ns / 1e6;
    return ns;
}

// Gathers results while the benchmarks run and prints nothing to standard output until print() is
// called, which therefore has to come after the run. Each result is kept under its full benchmark
// name, where print() finds it from the rows.
class TableReporter final : public benchmark::BenchmarkReporter {
  public:
    // True lets the run go on; the library's usual heading about the machine is left out.
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions the library also reports means, medians and the like; only the
            // measured runs themselves are kept.
            if (run.run_type != Run::RT_Iteration) continue;
            // A repeated name lands in the same entry, so the last repetition's figures replace
            // the earlier ones.
            Result& r = results_[run.benchmark_name()];
            r.error = run.error_occurred ? run.error_message : "";
            const bool realTime = run.benchmark_name().find("/real_time") != std::string::npos;
            // A benchmark registered with UseRealTime() is judged by wall-clock time, as its
            // name's suffix tells; the others by CPU time.
            const double perIteration =
                realTime ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            // The adjusted time is per iteration in the run's own unit, and the multiplier is that
            // unit's count per second. For 2.5 ms: 2.5 * 1e9 / 1e3 = 2,500,000 ns, so every entry
            // is in nanoseconds whatever unit was registered.
            r.values["time_ns"] =
                perIteration * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [name, counter] : run.counters) r.values[name] = counter.value;
            std::fprintf(stderr, "  measured %s\n", run.benchmark_name().c_str());
        }
    }

    // Prints the table and the number of targets missed.
    int print() const {
        // The column widths are repeated in every row printed below and have to change together.
        std::printf("\n%-74s %-34s %-16s %-12s %s\n", "benchmark: what is measured", "measure",
                    "figure", "target", "met");
        std::printf("%s\n", std::string(146, '-').c_str());
        int missed = 0;
        for (const Row& row : rows()) {
            const auto it = results_.find(row.benchmark);
            const std::string head = std::string(row.what);
            // A benchmark left out, by a filter for instance, is shown but not counted as missed.
            if (it == results_.end()) {
                std::printf("%-74s %-34s %-16s %-12s %s\n", head.c_str(), "-", "not run", "", "");
                continue;
            }
            const Result& r = it->second;
            // A failed benchmark counts as one miss however many checks its row has, and none of
            // its figures are shown.
            if (!r.error.empty()) {
                std::printf("%-74s %-34s %-16s %-12s %s\n", head.c_str(), "-",
                            ("failed: " + r.error).c_str(), "", "NO");
                ++missed;
                continue;
            }
            bool first = true;
            for (const Check& c : row.checks) {
                const auto v = r.values.find(c.metric);
                if (v == r.values.end()) continue;
                const bool isTime = std::strcmp(c.metric, "time_ns") == 0;
                // Only the time is converted. Counters are taken to be in the check's unit
                // already, as median_us is in microseconds.
                const double value = isTime ? scaled(v->second, c.unit) : v->second;
                std::string target;
                std::string met;
                if (*c.op) {
                    target = std::string(c.op) + " " + figure(c.limit, c.unit);
                    const std::string op = c.op;
                    // The unrounded value is compared: 5.004 us prints as 5.00 us and still misses
                    // a limit of 5. Whatever is neither "<=" nor ">=" is tested as equality, with
                    // a small tolerance for floating point.
                    const bool ok = op == "<="   ? value <= c.limit
                                    : op == ">=" ? value >= c.limit
                                                 : std::fabs(value - c.limit) < 1e-9;
                    met = ok ? "yes" : "NO";
                    if (!ok) ++missed;
                }
                std::printf("%-74s %-34s %-16s %-12s %s\n", first ? head.c_str() : "", c.label,
                            figure(value, c.unit).c_str(), target.c_str(), met.c_str());
                // Cleared only once a line is printed, so the description still appears if the
                // row's first measure is absent.
                first = false;
            }
        }
        // Benchmarks without a row of their own: time per iteration and their counters.
        for (const auto& [name, r] : results_) {
            // The names must be equal in full here too. These results have no targets and add
            // nothing to the missed count.
            bool listed = false;
            for (const Row& row : rows()) listed = listed || name == row.benchmark;
            if (listed) continue;
            std::string extra;
            for (const auto& [counter, value] : r.values) {
                if (counter == "time_ns") continue;
                extra += counter + "=" + figure(value, "") + " ";
            }
            // The lookup of time_ns cannot fail, since ReportRuns() stores it for each result it
            // creates, failed ones included. The time is always shown in microseconds: 2,500,000
            // ns gives 2500.00 us.
            std::printf("%-74s %-34s %-16s %-12s %s\n", name.c_str(), extra.c_str(),
                        r.error.empty() ? figure(r.values.at("time_ns") / 1e3, "us").c_str()
                                        : ("failed: " + r.error).c_str(),
                        "", "");
        }
        std::printf("%s\n%d target%s missed\n", std::string(146, '-').c_str(), missed,
                    missed == 1 ? "" : "s");
        return missed;
    }

  private:
    struct Result {
        // Keyed by metric: "time_ns" beside the benchmark's own counters.
        std::map<std::string, double> values;
        // Empty when the run succeeded.
        std::string error;
    };
    std::map<std::string, Result> results_;
};

}  // namespace

int main(int argc, char** argv) {
    bool table = false;
    // Starts at 1 to keep the program's name. The other arguments are moved down over --table:
    // "bench --table --benchmark_filter=X" becomes "bench --benchmark_filter=X" with argc 2.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--table") == 0) {
            table = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    // The library must see the shortened list, or --table would be reported below as unrecognised
    // and end the program.
    argc = kept;
    // Takes the library's own flags out of the list, so whatever is left after the program's name
    // is unknown.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!table) {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    // Progress goes to standard error, like the reporter's "measured" lines, so standard output
    // can be redirected to hold the table alone.
    std::fprintf(stderr, "running the benchmarks (the soak run takes a minute or more)...\n");
    TableReporter reporter;
    // The reporter passed here takes the place of the library's console report. It is filled
    // during this call, so the table can be printed only afterwards.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print();
    benchmark::Shutdown();
    return 0;
}
