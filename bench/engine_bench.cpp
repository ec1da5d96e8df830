// The engine's own cost of a scene, without any game content: loading a scene of plain objects,
// each with a label and a binding name, as menus are built, and freeing the one it replaces.
#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.hpp"
#include "platform/engine.hpp"
#include "platform/ui.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void BM_LoadPlainScene(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    sd::Engine engine;
    engine.registerScene(0, [count](sd::Scene& scene) {
        sd::GameObject& root = scene.create("Canvas");
        for (int i = 0; i < count; ++i) {
            sd::GameObject& o = scene.create("Entry_" + std::to_string(i), &root);
            o.addName("Menu.entries[" + std::to_string(i) + "]");
            o.addComponent<sd::Text>().text = "label";
        }
    });
    engine.startGame(0);
    const std::uint64_t before = sd::bench::allocationCount();
    for (auto _ : state) {
        engine.loadScene(0);
        engine.tick(kFrame);
    }
    const auto loads = static_cast<double>(state.iterations());
    state.counters["allocs_per_object"] = benchmark::Counter(
        static_cast<double>(sd::bench::allocationCount() - before) / loads / count);
}
BENCHMARK(BM_LoadPlainScene)->Arg(540)->Unit(benchmark::kMicrosecond);

}  // namespace
