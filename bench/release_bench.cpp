// The engine's cost of letting a whole scene go, without building it: a menu-like scene of
// panels of labelled buttons and a few trigger volumes (which hear onDestroy), replaced by an
// empty scene. Only the replacing load is timed.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine.hpp"
#include "platform/physics.hpp"
#include "platform/ui.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void buildPanels(sd::Scene& scene, int objects) {
    sd::GameObject& canvas = scene.create("Canvas");
    sd::GameObject* panel = nullptr;
    for (int i = 0; i < objects; ++i) {
        if (i % 20 == 0) panel = &scene.create("Panel_" + std::to_string(i / 20), &canvas);
        sd::GameObject& entry = scene.create("Entry_" + std::to_string(i), panel);
        entry.bind("Menu", "entries", i);
        entry.addComponent<sd::Text>().text = "label";
        if (i % 3 == 0) entry.addComponent<sd::Button>();
        if (i % 50 == 0) {
            sd::Collider& volume = scene.create("Volume", &entry).addComponent<sd::Collider>();
            volume.isTrigger = true;
        }
    }
}

void BM_ReleaseScene(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    sd::Engine engine;
    engine.registerScene(0, [objects](sd::Scene& scene) { buildPanels(scene, objects); });
    engine.registerScene(1, [](sd::Scene& scene) { scene.create("Empty"); });
    for (auto _ : state) {
        state.PauseTiming();
        engine.loadScene(0);
        engine.tick(kFrame);
        state.ResumeTiming();
        engine.loadScene(1);
        engine.tick(kFrame);
    }
}
BENCHMARK(BM_ReleaseScene)->Arg(540)->Unit(benchmark::kMicrosecond);

}  // namespace
