#pragma once

// What the frame benchmarks share: stepping a warmed-up engine one frame per iteration while the
// heap allocations are counted, and a profile file of its own for a benchmark.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "alloc_counter.hpp"
#include "platform/engine.hpp"
#include "platform/sqlite_store.hpp"

namespace sd::bench {

inline constexpr double kFrame = 1.0 / 60.0;

// Times one frame per iteration of a warmed-up engine and reports allocs_per_frame (the target is
// 0) and allocs_total. A line the engine logs while measured fails the benchmark: a steady frame
// says nothing. `beforeFrame(n)` may play a part before frame n (a held pointer, a changed
// balance).
template <class BeforeFrame>
void measureFrames(benchmark::State& state, Engine& engine, BeforeFrame beforeFrame) {
    const std::size_t logBefore = engine.log().size();
    const std::uint64_t before = allocationCount();
    std::int64_t frame = 0;
    for (auto _ : state) {
        beforeFrame(frame++);
        engine.tick(kFrame);
        benchmark::ClobberMemory();
    }
    const std::uint64_t allocations = allocationCount() - before;
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["allocs_total"] = static_cast<double>(allocations);
    if (engine.log().size() != logBefore) {
        state.SkipWithError(
            engine.log().at(std::max(logBefore, engine.log().firstKept()))->text.c_str());
    }
}

inline void measureFrames(benchmark::State& state, Engine& engine) {
    measureFrames(state, engine, [](std::int64_t) {});
}

// A profile file in a folder of its own, removed afterwards.
struct TempProfile {
    std::filesystem::path dir;
    std::unique_ptr<SqliteStore> store;
    TempProfile() {
        static int serial = 0;
        dir = std::filesystem::temp_directory_path() /
              ("stuntdrive-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        auto result = SqliteStore::open((dir / "profile.db").string());
        if (!result.store) std::fprintf(stderr, "%s\n", result.error.c_str());
        store = std::move(result.store);
    }
    ~TempProfile() {
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    TempProfile(const TempProfile&) = delete;
    TempProfile& operator=(const TempProfile&) = delete;
};

}  // namespace sd::bench
