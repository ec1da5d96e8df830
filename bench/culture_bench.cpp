#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "platform/clock.hpp"
#include "platform/culture.hpp"

namespace {

// What each menu load asks of the culture: the free key's claim time and the time after it, the
// same every load until the next claim, then the current time, new at every load. The clock moves
// through a month, as a simulated player's does, by an uneven step, so the seconds, minutes and
// days written keep changing.
void BM_CultureMenuLoadTimes(benchmark::State& state) {
    const sd::Culture culture("en-US");
    const sd::UtcTime claimed = sd::FakeClock::kStart;
    const sd::UtcTime next = sd::addHours(claimed, 1);
    constexpr std::int64_t kMonth = 30LL * 86'400 * 1'000'000;
    constexpr std::int64_t kStep = 4'321'789'123;  // some 72 minutes
    std::int64_t since = 0;
    for (auto _ : state) {
        since = (since + kStep) % kMonth;
        benchmark::DoNotOptimize(culture.format(claimed));
        benchmark::DoNotOptimize(culture.format(next));
        benchmark::DoNotOptimize(culture.format(claimed + std::chrono::microseconds(since)));
    }
}
BENCHMARK(BM_CultureMenuLoadTimes);

// A culture for each simulated player: built from the name, then copied from the first one built.
void BM_CultureForAPlayer(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(sd::Culture("en-US").name().size());
}
BENCHMARK(BM_CultureForAPlayer)->Unit(benchmark::kMicrosecond);

}  // namespace
