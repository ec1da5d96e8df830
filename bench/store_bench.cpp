// The profile store on a real file: a write as play makes it (one occasion that writes, committed
// at its end), a lone write, an occasion that writes nothing, a read, and what the log folding at a
// scene load costs. Each write is timed on its own, so the median, the 99th percentile and the
// slowest can be reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_frames.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Latencies {
    std::vector<double> micros;
    Latencies() { micros.reserve(1 << 20); }
    void add(Clock::time_point start, Clock::time_point end) {
        if (micros.size() < micros.capacity()) {
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    void report(benchmark::State& state) {
        std::sort(micros.begin(), micros.end());
        auto at = [&](double q) {
            return micros.empty() ? 0.0
                                  : micros[static_cast<std::size_t>(
                                        q * static_cast<double>(micros.size() - 1))];
        };
        state.counters["median_us"] = at(0.5);
        state.counters["p99_us"] = at(0.99);
        state.counters["max_us"] = micros.empty() ? 0.0 : micros.back();
        state.counters["over_1ms"] = static_cast<double>(
            micros.end() - std::upper_bound(micros.begin(), micros.end(), 1000.0));
    }
};

// A write as play makes it: a coin's payment is one occasion of one write, committed when the
// occasion ends. Every 500 writes a scene load folds the log, outside the timed writes, as play
// does between levels.
void BM_StoreWrite(benchmark::State& state) {
    sd::bench::TempProfile profile;
    Latencies latencies;
    std::int32_t value = 0;
    const std::uint64_t before = sd::bench::allocationCount();
    std::uint64_t untimed = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            sd::StoreOccasion occasion(*profile.store);
            profile.store->setInt("MoneyAmount", ++value);
        }
        latencies.add(start, Clock::now());
        if (value % 500 == 0) {
            state.PauseTiming();
            const std::uint64_t a = sd::bench::allocationCount();
            profile.store->maintain();
            untimed += sd::bench::allocationCount() - a;
            state.ResumeTiming();
        }
    }
    latencies.report(state);
    state.counters["allocs_per_write"] =
        benchmark::Counter(static_cast<double>(sd::bench::allocationCount() - before - untimed) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StoreWrite)->Iterations(20000);

// A purchase: the money and the ownership written in one occasion.
void BM_StorePurchase(benchmark::State& state) {
    sd::bench::TempProfile profile;
    Latencies latencies;
    std::int32_t value = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            sd::StoreOccasion occasion(*profile.store);
            profile.store->setInt("MoneyAmount", ++value);
            profile.store->setInt("IsCar7Sold", value & 1);
        }
        latencies.add(start, Clock::now());
        if (value % 500 == 0) {
            state.PauseTiming();
            profile.store->maintain();
            state.ResumeTiming();
        }
    }
    latencies.report(state);
}
BENCHMARK(BM_StorePurchase)->Iterations(20000);

// What every frame hook, press and trigger entry pays when it writes nothing.
void BM_StoreEmptyOccasion(benchmark::State& state) {
    sd::bench::TempProfile profile;
    const std::uint64_t before = sd::bench::allocationCount();
    for (auto _ : state) {
        sd::StoreOccasion occasion(*profile.store);
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_op"] =
        benchmark::Counter(static_cast<double>(sd::bench::allocationCount() - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StoreEmptyOccasion);

void BM_StoreRead(benchmark::State& state) {
    sd::bench::TempProfile profile;
    profile.store->setInt("MoneyAmount", 1234);
    const std::uint64_t before = sd::bench::allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(profile.store->getInt("MoneyAmount"));
    state.counters["allocs_per_op"] =
        benchmark::Counter(static_cast<double>(sd::bench::allocationCount() - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StoreRead);

// The log folding a scene load does after a level's worth of writes (200 occasions).
void BM_StoreFoldAtSceneLoad(benchmark::State& state) {
    sd::bench::TempProfile profile;
    std::int32_t value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 200; ++i) {
            sd::StoreOccasion occasion(*profile.store);
            profile.store->setInt("MoneyAmount", ++value);
        }
        state.ResumeTiming();
        profile.store->maintain();
    }
}
BENCHMARK(BM_StoreFoldAtSceneLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
