// The economy simulator's own work: simulated players through their month, one after another on
// one worker, as `stuntdrive simulate --threads 1` runs them. The figure is CPU time per
// player-month, over the built-in policies in turn.
#include <benchmark/benchmark.h>

#include "simulate/simulate.hpp"

namespace {

// One iteration is one player of each built-in policy, 30 days each. The players follow one
// another from player 0 on (the first ones untimed), so a run of so many iterations always
// simulates the same players.
void BM_SimulatePlayerMonth(benchmark::State& state) {
    sd::sim::Options options;
    options.seed = 7;
    options.days = 30;
    const int perIteration = static_cast<int>(options.policies.size());
    int next = 0;
    // A worker's first players also pay for what it makes once (the scenes' prototypes, the
    // tracks' shapes, the culture's texts); a long run spreads that over hundreds of players. The
    // figure is the steady month: one player of each policy goes first, untimed.
    for (int i = 0; i < perIteration; ++i) {
        auto record = sd::sim::simulatePlayer(options, next++);
        benchmark::DoNotOptimize(record);
    }
    std::int64_t months = 0;
    for (auto _ : state) {
        for (int i = 0; i < perIteration; ++i) {
            auto record = sd::sim::simulatePlayer(options, next++);
            benchmark::DoNotOptimize(record);
        }
        months += perIteration;
    }
    // Per player-month, in milliseconds of CPU time: the rate inverted, of thousandths.
    state.counters["cpu_ms_per_player_month"] =
        benchmark::Counter(static_cast<double>(months) / 1000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["players"] = static_cast<double>(months);
}
BENCHMARK(BM_SimulatePlayerMonth)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
