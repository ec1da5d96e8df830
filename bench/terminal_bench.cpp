// One frame of the terminal front end: the engine's tick, the screen's layout of the level's
// interface and its view from above of the built track (Stunt Road 3, coins on the track), drawn
// into a grid of the terminal's size; and the garage menu's frame. The screen's own heap
// allocations per frame are counted (the engine's tick has its own benchmarks): it keeps its
// buffers from frame to frame.
#include <benchmark/benchmark.h>

#include "alloc_counter.hpp"
#include "game/scenes.hpp"
#include "platform/engine.hpp"
#include "platform/preference_store.hpp"
#include "profile/keys.hpp"
#include "terminal/grid.hpp"
#include "terminal/screen.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void terminalFrames(benchmark::State& state, int scene) {
    sd::MemoryStore store;
    store.setInt(sd::keys::levelActual, 18);  // Stunt Road 3: coins on the track
    store.setInt(sd::keys::hasntPrivacyButtonAccepted, 1);
    sd::Engine engine(sd::Services{&store});
    sd::registerGameScenes(engine);
    // Through the boot scene, as the game starts: its advertising service stays for good.
    engine.startGame(sd::kBootScene);
    for (int i = 0; i < 240 && engine.activeSceneIndex() != sd::kMenuScene; ++i)
        engine.tick(kFrame);
    engine.loadScene(scene);
    sd::term::TerminalScreen screen;
    sd::term::Grid grid(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // The allocations of the screen's own work, apart from the engine's tick.
    std::uint64_t screenAllocs = 0;
    const auto frame = [&] {
        std::uint64_t at = sd::bench::allocationCount();
        screen.beforeFrame(engine);
        screenAllocs += sd::bench::allocationCount() - at;
        engine.tick(kFrame);
        at = sd::bench::allocationCount();
        screen.afterFrame(engine);
        screen.draw(engine, grid);
        screenAllocs += sd::bench::allocationCount() - at;
    };
    for (int i = 0; i < 120; ++i) frame();
    screenAllocs = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["screen_allocs_per_frame"] =
        frames ? static_cast<double>(screenAllocs) / static_cast<double>(frames) : 0.0;
}

void BM_TerminalLevelFrame(benchmark::State& state) {
    terminalFrames(state, sd::kLevelScene);
}
BENCHMARK(BM_TerminalLevelFrame)->Args({80, 24})->Args({200, 60})->Unit(benchmark::kMicrosecond);

void BM_TerminalMenuFrame(benchmark::State& state) {
    terminalFrames(state, sd::kMenuScene);
}
BENCHMARK(BM_TerminalMenuFrame)->Args({80, 24})->Args({200, 60})->Unit(benchmark::kMicrosecond);

}  // namespace
