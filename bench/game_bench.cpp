// The shipped game's scenes as a player meets them, on a profile file: a steady menu frame, a
// steady level frame in a coin run of 50 coins, loading each scene, and a whole level driven from
// its load to its finish line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "bench_frames.hpp"
#include "game/car_driver.hpp"
#include "game/scenes.hpp"
#include "level/coin.hpp"
#include "level/coin_manager.hpp"
#include "level/finish_collider.hpp"
#include "level/game_controller.hpp"
#include "platform/clock.hpp"
#include "platform/culture.hpp"
#include "platform/physics.hpp"
#include "platform/ui.hpp"
#include "profile/car_catalogue.hpp"
#include "profile/keys.hpp"

namespace {

using sd::bench::kFrame;

// Stunt Road 3: a level with a coin run.
constexpr int kCoinRunLevel = 18;
// Stunt Road 15: the longest Stunt Road track, with jumps, beams and banked curves.
constexpr int kLongLevel = 30;
// Car 4, whose model carries the stretch rig of 24 arms and springs (the costlier of the two).
constexpr int kRiggedCar = 3;
constexpr int kCoinsInRun = 50;

// A menu with something in every corner: half the garage owned, the season car in it, money for
// every purchase so each buy button refreshes, the free key counting down, missions counting down.
void seedMenuProfile(sd::PreferenceStore& store) {
    store.setInt(sd::keys::hasntPrivacyButtonAccepted, 1);
    store.setInt(sd::keys::MoneyAmount, 1'000'000);
    store.setInt(sd::keys::KeyAmount, 3);
    for (std::size_t i = 0; i < sd::kCarCatalogue.size(); i += 2) {
        store.setInt(sd::kCarCatalogue[i].key, 1);
    }
    store.setInt("IsCar23SS24Sold", 1);
    // Claimed now, by the clock and culture an engine starts with: the wait runs its full length.
    store.setString(sd::keys::LastClaimKeyTime,
                    sd::Culture("en-US").format(sd::FakeClock().utcNow()));
}

void BM_MenuFrame(benchmark::State& state) {
    sd::bench::TempProfile profile;
    seedMenuProfile(*profile.store);
    sd::Engine engine(sd::Services{profile.store.get()});
    sd::registerGameScenes(engine);
    engine.startGame(sd::kMenuScene);
    for (int i = 0; i < 120; ++i) engine.tick(kFrame);
    // The pointer is held for a second, then let go for a second: the carousels follow, then
    // glide and snap.
    sd::bench::measureFrames(state, engine, [&](std::int64_t frame) {
        engine.input.pointerHeld = (frame / 60) % 2 == 0;
    });
}
BENCHMARK(BM_MenuFrame);

// Lays coins on the level's track beyond the run's own, up to `total`, as the scene lays them.
void addCoins(sd::Engine& engine, sd::GameObject& track, int total) {
    int have = 0;
    for (const sd::Component* c : engine.componentsOf(sd::Coin::classInfo())) {
        if (c->alive() && c->gameObject().activeInHierarchy()) ++have;
    }
    for (int i = have; i < total; ++i) {
        sd::GameObject& coin = engine.activeScene()->create("Coin", &track);
        coin.transform().localPosition = {static_cast<float>(i % 3 - 1) * 4.0f, 1.0f,
                                          30.0f + static_cast<float>(i) * 3.5f};
        sd::Collider& collider = coin.addComponent<sd::Collider>();
        collider.isTrigger = true;
        coin.addComponent<sd::MeshRenderer>();
        coin.addComponent<sd::Coin>();
    }
}

void seedLevelProfile(sd::PreferenceStore& store) {
    store.setInt(sd::keys::levelActual, kCoinRunLevel);
    store.setInt(sd::keys::FreeRoam, 0);
    store.setInt(sd::keys::cocheIndex, kRiggedCar);
    store.setInt(sd::keys::CarAngle, 1);
}

// The level in steady play: the coin run's countdown running with its colours and labels, 50
// coins and every other trigger of the level tested against the car by each physics step, and the
// car's suspension rig posed every frame. False (the benchmark skipped) without a coin run.
bool startCoinRun(benchmark::State& state, sd::Engine& engine) {
    sd::registerGameScenes(engine);
    engine.startGame(sd::kLevelScene);
    auto* controller = engine.findObjectOfType<sd::GameController>();
    auto* run = engine.findObjectOfType<sd::CoinManager>();
    if (!controller || !run) {
        state.SkipWithError("no coin run in the level");
        return false;
    }
    addCoins(engine, *controller->levels.at(kCoinRunLevel), kCoinsInRun);
    run->ActiveTimer();
    run->restOfTime = 1.0e6f;  // long enough never to end while measured
    for (int i = 0; i < 120; ++i) engine.tick(kFrame);
    std::size_t triggers = 0;
    for (const sd::Collider* c : engine.physics.colliders()) {
        if (c->isTrigger && c->enabled && c->gameObject().activeInHierarchy()) ++triggers;
    }
    state.counters["triggers"] = static_cast<double>(triggers);
    return true;
}

// The car waits at the start; its wheels bounce and steer, so the rig works every frame.
void BM_LevelFrame(benchmark::State& state) {
    sd::bench::TempProfile profile;
    seedLevelProfile(*profile.store);
    sd::Engine engine(sd::Services{profile.store.get()});
    if (!startCoinRun(state, engine)) return;
    sd::bench::measureFrames(state, engine);
}
BENCHMARK(BM_LevelFrame);

// The same frame with the car driven: full throttle forward and back through the few metres
// before the first coin, so the car's own placement changes every frame and its whole rig with
// it, while the run stays as it was (no coin taken, no wall reached).
void BM_LevelDrivingFrame(benchmark::State& state) {
    sd::bench::TempProfile profile;
    seedLevelProfile(*profile.store);
    sd::Engine engine(sd::Services{profile.store.get()});
    if (!startCoinRun(state, engine)) return;
    auto* car = engine.findObjectOfType<sd::CarDriver>();
    if (!car) {
        state.SkipWithError("no car in the level");
        return;
    }
    const glm::vec3 start = car->gameObject().transform().position();
    const glm::vec3 ahead = car->gameObject().transform().forward();
    float throttle = 1.0f;
    float travelled = 0.0f;
    auto drive = [&](std::int64_t) {
        const float along = glm::dot(car->gameObject().transform().position() - start, ahead);
        if (along > 3.0f) throttle = -1.0f;
        if (along < -3.0f) throttle = 1.0f;
        car->throttle = throttle;
        travelled = std::max(travelled, std::abs(along));
    };
    // Under way before the measuring starts: a full swing forward and back.
    for (std::int64_t i = 0; i < 240; ++i) {
        drive(i);
        engine.tick(kFrame);
    }
    if (travelled < 1.0f) {
        state.SkipWithError("the car did not move");
        return;
    }
    sd::bench::measureFrames(state, engine, drive);
    state.counters["metres_from_start"] = static_cast<double>(travelled);
}
BENCHMARK(BM_LevelDrivingFrame);

// Loading a scene: building it, its objects' creation and start hooks, and the first frame.
void loadScene(benchmark::State& state, int scene) {
    sd::bench::TempProfile profile;
    seedMenuProfile(*profile.store);
    seedLevelProfile(*profile.store);
    sd::Engine engine(sd::Services{profile.store.get()});
    sd::registerGameScenes(engine);
    engine.startGame(scene);
    const std::uint64_t before = sd::bench::allocationCount();
    for (auto _ : state) {
        engine.loadScene(scene);
        engine.tick(kFrame);
    }
    state.counters["allocs_per_load"] =
        benchmark::Counter(static_cast<double>(sd::bench::allocationCount() - before) /
                           static_cast<double>(state.iterations()));
    std::size_t objects = 0;
    std::size_t components = 0;
    for (const sd::GameObject* o : engine.liveObjects()) {
        ++objects;
        components += o->components().size();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["components"] = static_cast<double>(components);
}

void BM_LoadMenuScene(benchmark::State& state) {
    loadScene(state, sd::kMenuScene);
}
BENCHMARK(BM_LoadMenuScene)->Unit(benchmark::kMillisecond);

void BM_LoadLevelScene(benchmark::State& state) {
    loadScene(state, sd::kLevelScene);
}
BENCHMARK(BM_LoadLevelScene)->Unit(benchmark::kMillisecond);

// The car on the autopilot down the longest Stunt Road level, its physics stepped every frame:
// springs, tyres, jumps and landings, every trigger of the track tested, the car's rig posed. A
// fixed count of frames (50 s of driving): the level finishes some seconds after that.
void BM_LevelAutopilotFrame(benchmark::State& state) {
    sd::bench::TempProfile profile;
    seedLevelProfile(*profile.store);
    profile.store->setInt(sd::keys::levelActual, kLongLevel);
    sd::Engine engine(sd::Services{profile.store.get()});
    sd::registerGameScenes(engine);
    engine.startGame(sd::kLevelScene);
    auto* car = engine.findObjectOfType<sd::CarDriver>();
    if (!car) {
        state.SkipWithError("no car in the level");
        return;
    }
    car->autopilot = true;
    // Under way, over the first jump, before the measuring starts.
    for (int i = 0; i < 60 * 12; ++i) engine.tick(kFrame);
    sd::bench::measureFrames(state, engine);
    if (engine.time.timeScale == 0.0f) state.SkipWithError("the level ended while measured");
    state.counters["speed_kmh"] = static_cast<double>(car->speed()) * 3.6;
}
BENCHMARK(BM_LevelAutopilotFrame)->Iterations(60 * 45);

// A whole level headless, as a session script plays it: the level scene loaded, the car driven by
// the autopilot down the coin-run level, through its countdown start and over its coins, to the
// run's end; frames per second of run time, the load included.
void BM_HeadlessLevelRun(benchmark::State& state) {
    sd::bench::TempProfile profile;
    seedLevelProfile(*profile.store);
    sd::Engine engine(sd::Services{profile.store.get()});
    sd::registerGameScenes(engine);
    std::int64_t frames = 0;
    std::int64_t unfinished = 0;
    for (auto _ : state) {
        engine.startGame(sd::kLevelScene);
        auto* car = engine.findObjectOfType<sd::CarDriver>();
        auto* run = engine.findObjectOfType<sd::CoinManager>();
        if (!car || !run) {
            state.SkipWithError("no car or coin run in the level");
            return;
        }
        car->autopilot = true;
        int n = 0;
        for (; n < 60 * 90 && engine.time.timeScale > 0.0f; ++n) engine.tick(kFrame);
        frames += n;
        const sd::GameObject* panel = run->winGameCanvas.get();
        if (!panel || !panel->activeSelf()) ++unfinished;
        engine.time.timeScale = 1.0f;
    }
    state.counters["frames_per_run"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    if (unfinished > 0) state.SkipWithError("the car did not collect the run's coins");
}
BENCHMARK(BM_HeadlessLevelRun)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
