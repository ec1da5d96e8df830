#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "alloc_counter.hpp"
#include "platform/sqlite_store.hpp"

namespace {

// A profile file of its own per run, removed afterwards.
struct TempProfile {
    std::filesystem::path dir;
    std::unique_ptr<sd::SqliteStore> store;
    TempProfile() {
        dir = std::filesystem::temp_directory_path() /
              ("stuntdrive-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        auto result = sd::SqliteStore::open((dir / "profile.db").string());
        if (!result.store) std::fprintf(stderr, "%s\n", result.error.c_str());
        store = std::move(result.store);
    }
    ~TempProfile() {
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// A write committed as in play: one key, committed before the call returns. Each write is timed on
// its own so the median and the 99th percentile can be reported.
void BM_StoreWrite(benchmark::State& state) {
    TempProfile profile;
    std::vector<double> micros;
    micros.reserve(1 << 20);
    std::int32_t value = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        profile.store->setInt("MoneyAmount", ++value);
        const auto end = std::chrono::steady_clock::now();
        if (micros.size() < micros.capacity()) {
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) {
        return micros.empty()
                   ? 0.0
                   : micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))];
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.empty() ? 0.0 : micros.back();
}
BENCHMARK(BM_StoreWrite)->Iterations(20000);

void BM_StoreRead(benchmark::State& state) {
    TempProfile profile;
    profile.store->setInt("MoneyAmount", 1234);
    const std::uint64_t before = sd::bench::allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(profile.store->getInt("MoneyAmount"));
    state.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(sd::bench::allocationCount() - before),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StoreRead);

}  // namespace
