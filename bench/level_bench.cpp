// The level scene in steady play: the time one frame takes and the heap allocations it makes (the
// target is 0), with and without the coin run's countdown on screen.
#include <benchmark/benchmark.h>

#include "bench_frames.hpp"
#include "game/scenes.hpp"
#include "level/coin_manager.hpp"
#include "platform/engine.hpp"
#include "profile/keys.hpp"

namespace {

using sd::bench::kFrame;

void runLevel(benchmark::State& state, int freeRoam, bool countdown) {
    sd::MemoryStore store;
    store.setInt(sd::keys::FreeRoam, freeRoam);
    store.setInt(sd::keys::levelActual, 18);  // Stunt Road 3, a level with a coin run
    store.setInt(sd::keys::CarAngle, 1);
    sd::Engine engine(sd::Services{&store});
    sd::registerGameScenes(engine);
    engine.startGame(sd::kLevelScene);
    if (countdown) {
        sd::CoinManager* run = engine.findObjectOfType<sd::CoinManager>();
        if (!run) {
            state.SkipWithError("no coin run in the level");
            return;
        }
        run->ActiveTimer();
        run->restOfTime = 1.0e6f;  // long enough never to end while measured
    }
    // Warm-up: starts, the freeing of the levels and cars not chosen, the labels' first texts.
    for (int i = 0; i < 120; ++i) engine.tick(kFrame);

    sd::bench::measureFrames(state, engine);
}

// A regular level with nothing running but the engine's own frame and its first car, which has no
// rig (the full level frame is in game_bench.cpp).
void BM_LevelQuietFrame(benchmark::State& state) {
    runLevel(state, 0, false);
}
BENCHMARK(BM_LevelQuietFrame);

// A regular level's coin run with its countdown, colours and coin labels refreshed every frame.
void BM_LevelCountdownFrame(benchmark::State& state) {
    runLevel(state, 0, true);
}
BENCHMARK(BM_LevelCountdownFrame);

// The free-roam map's coin run.
void BM_FreeRoamCountdownFrame(benchmark::State& state) {
    runLevel(state, 1, true);
}
BENCHMARK(BM_FreeRoamCountdownFrame);

}  // namespace
