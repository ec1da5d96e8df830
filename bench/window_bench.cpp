// One frame of the window front end at 1280 x 720 on the software rasteriser (SDL's offscreen
// driver, Mesa's llvmpipe where there is no GPU): the engine's tick, the 3D level with its sky,
// fog, track, coins and car, the level's screens through Dear ImGui and the GPU's finish, timed
// one by one for a median.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "game/scenes.hpp"
#include "platform/engine.hpp"
#include "profile/keys.hpp"
#include "window/front_end.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void BM_WindowLevelFrame(benchmark::State& state) {
    sd::window::WindowOptions options;
    options.offscreen = true;
    options.width = 1280;
    options.height = 720;
    std::string error;
    std::unique_ptr<sd::window::GlWindow> window = sd::window::GlWindow::open(options, error);
    if (!window) {
        state.SkipWithError(("no OpenGL context offscreen: " + error).c_str());
        return;
    }
    sd::window::FrontEnd front(*window, {.sound = false});
    sd::MemoryStore store;
    store.setInt(sd::keys::levelActual, 18);  // Stunt Road 3: coins on the track
    store.setInt(sd::keys::CarAngle, 1);
    store.setInt(sd::keys::cocheIndex, 3);
    store.setInt(sd::keys::Skybox, 1);
    store.setInt(sd::keys::CameraDistance, 2);
    sd::Engine engine(sd::Services{&store});
    sd::registerGameScenes(engine);
    engine.startGame(sd::kLevelScene);
    for (int i = 0; i < 30; ++i) {
        engine.tick(kFrame);
        front.draw(engine, static_cast<float>(kFrame));
    }
    std::vector<double> ms;
    ms.reserve(4096);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        front.beforeTick(engine);
        engine.tick(kFrame);
        front.afterTick(engine);
        front.draw(engine, static_cast<float>(kFrame));
        glFinish();  // the frame is drawn, not only queued
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
        front.present();
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
}
BENCHMARK(BM_WindowLevelFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
