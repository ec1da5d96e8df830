// Vehicle rigs and the frame-rate overlay for a steady frame: the time one frame takes and the
// heap allocations it makes (the target is 0).
#include <benchmark/benchmark.h>

#include <functional>

#include "bench_frames.hpp"
#include "diagnostics/fps.hpp"
#include "platform/engine.hpp"
#include "platform/vehicle.hpp"
#include "rig/rig_models.hpp"

namespace {

using sd::bench::kFrame;

// Runs frames of a scene built by `build` and reports the time and allocations of each.
void runFrames(benchmark::State& state, const std::function<void(sd::Scene&)>& build) {
    sd::Engine engine;
    engine.registerScene(0, build);
    engine.startGame(0);
    // Warm-up: the first frames start the components and size the engine's and the GUI
    // recorder's reusable lists; a steady frame comes after.
    for (int i = 0; i < 120; ++i) engine.tick(kFrame);

    // Nothing is logged from the start, warm-up included: a rig that complains is not measured.
    if (engine.log().size() != 0) {
        state.SkipWithError(engine.log().entries().front().text.c_str());
        return;
    }
    sd::bench::measureFrames(state, engine);
}

sd::GameObject& car(sd::Scene& scene, const char* name, float x) {
    sd::GameObject& object = scene.create(name);
    object.transform().localPosition = {x, 0.0f, 0.0f};
    return object;
}

// One car of each kind, each with its wheel driver: 16 stretches and 48 turns, four position
// copies and two eased turns per frame.
void BM_BothRigsFrame(benchmark::State& state) {
    runFrames(state, [](sd::Scene& scene) {
        sd::rig::buildTractionRig(scene, car(scene, "Traction car", -3.0f));
        sd::rig::buildBolideRig(scene, car(scene, "Open-wheel car", 3.0f));
    });
}
BENCHMARK(BM_BothRigsFrame);

void BM_TractionRigFrame(benchmark::State& state) {
    runFrames(state, [](sd::Scene& scene) {
        sd::rig::buildTractionRig(scene, car(scene, "Traction car", 0.0f));
    });
}
BENCHMARK(BM_TractionRigFrame);

void BM_BolideRigFrame(benchmark::State& state) {
    runFrames(state, [](sd::Scene& scene) {
        sd::rig::buildBolideRig(scene, car(scene, "Open-wheel car", 0.0f));
    });
}
BENCHMARK(BM_BolideRigFrame);

// Both rigs on parked cars (a vehicle that is never driven, as in a level's wait for the next
// scene): after a frame or two nothing the rigs read changes, and each frame only checks that.
void BM_ParkedRigsFrame(benchmark::State& state) {
    runFrames(state, [](sd::Scene& scene) {
        sd::GameObject& traction = car(scene, "Traction car", -3.0f);
        traction.addComponent<sd::Vehicle>();
        sd::rig::buildTractionRig(scene, traction);
        sd::GameObject& bolide = car(scene, "Open-wheel car", 3.0f);
        bolide.addComponent<sd::Vehicle>();
        sd::rig::buildBolideRig(scene, bolide);
    });
}
BENCHMARK(BM_ParkedRigsFrame);

// The overlay alone: a sample every 0.1 s and one formatted label per pass.
void BM_FpsOverlayFrame(benchmark::State& state) {
    runFrames(state, [](sd::Scene& scene) { sd::addFpsOverlay(scene, true); });
}
BENCHMARK(BM_FpsOverlayFrame);

}  // namespace
