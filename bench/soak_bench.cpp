// The soak run: 24 hours of game time headless on a profile file, from the boot screen on, with a
// player who taps a random visible button every second or two, answers the ads on screen, and
// drives the car at random in levels. The heap in use and the resident size are sampled at the
// first menu frame of every game hour; at the end the profile is reopened from its file and
// compared with what the game last had in memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "alloc_counter.hpp"
#include "bench_frames.hpp"
#include "game/car_driver.hpp"
#include "game/scenes.hpp"
#include "platform/ui.hpp"

namespace {

using sd::bench::kFrame;

constexpr std::int64_t kFramesPerHour = 60 * 60 * 60;
// 24 game hours; SD_SOAK_HOURS shortens the run when looking into what it found.
const int kHours = [] {
    const char* hours = std::getenv("SD_SOAK_HOURS");
    const int n = hours ? std::atoi(hours) : 0;
    return n >= 2 ? n : 24;
}();

// The engine log keeps this many of its newest lines here (SD_SOAK_LOG_KEEP overrides it): far
// fewer than the game's default, so the log is full within the first game hour and the hourly
// samples compare a full log with a full log.
const std::size_t kLogKeep = [] {
    const char* keep = std::getenv("SD_SOAK_LOG_KEEP");
    const long n = keep ? std::atol(keep) : 0;
    return n > 0 ? static_cast<std::size_t>(n) : std::size_t{1'000};
}();

// Opens nothing: a soak run must not start the system's browser, nor keep what it would open.
class NoBrowser final : public sd::Browser {
  public:
    std::string open(std::string_view) override { return {}; }
};

// Bytes the game's objects hold on the heap, whichever allocator serves them (the game runs on
// mimalloc, whose blocks the C library's own figures do not see).
std::size_t heapInUse() {
    return static_cast<std::size_t>(std::max<std::int64_t>(0, sd::bench::liveBytes()));
}

std::size_t residentBytes() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<std::size_t>(resident) * 4096;
}

// What the engine log's kept lines take on the heap, so that its share of any growth is told apart
// from the rest.
std::size_t logBytes(const sd::Log& log) {
    std::size_t bytes = log.entries().capacity() * sizeof(sd::LogEntry);
    for (const sd::LogEntry& e : log.entries()) {
        // A text beyond the string's inline buffer is a heap block of its own, with malloc's
        // header and rounding.
        if (e.text.capacity() > 15) bytes += (e.text.capacity() + 1 + 8 + 15) & ~std::size_t{15};
    }
    return bytes;
}

// A press a player could make now, or null. The quit button is left alone: it would end the run.
sd::Button* pickButton(sd::Engine& engine, std::mt19937_64& rng) {
    std::vector<sd::Button*> pressable;
    for (sd::GameObject* o : engine.liveObjects()) {
        sd::Button* b = o->getComponent<sd::Button>();
        if (!b || !b->pressable()) continue;
        bool quits = false;
        for (const sd::ClickAction& a : b->clicks()) {
            quits = quits || (a.operation && a.operation->name == "exitGameButton");
        }
        if (!quits) pressable.push_back(b);
    }
    if (pressable.empty()) return nullptr;
    return pressable[std::uniform_int_distribution<std::size_t>(0, pressable.size() - 1)(rng)];
}

void BM_Soak24h(benchmark::State& state) {
    sd::bench::trackLiveBytes();
    for (auto _ : state) {
        sd::bench::TempProfile profile;
        NoBrowser browser;
        sd::FakeClock clock;
        sd::Random random(2024);
        sd::Services services;
        services.store = profile.store.get();
        services.browser = &browser;
        services.clock = &clock;
        services.random = &random;
        auto game = std::make_unique<sd::Engine>(services);
        sd::Engine& engine = *game;
        engine.log().setKeep(kLogKeep);
        std::int64_t errors = 0;
        engine.log().setSink([&](const sd::LogEntry& e) {
            if (e.level == sd::LogLevel::Error) ++errors;
        });
        sd::registerGameScenes(engine);
        auto* ads = dynamic_cast<sd::SimulatedAdService*>(&engine.ads());
        engine.startGame(sd::kBootScene);

        std::mt19937_64 rng(7);
        std::int64_t taps = 0;
        std::int64_t loads = 0;
        std::int64_t nextTap = 60;
        const sd::Scene* scene = engine.activeScene();
        std::vector<std::size_t> heap;
        std::vector<std::size_t> resident;
        std::vector<std::size_t> logHeap;
        bool sampleDue = false;
        for (std::int64_t frame = 1; frame <= kHours * kFramesPerHour; ++frame) {
            if (frame == nextTap) {
                nextTap += std::uniform_int_distribution<std::int64_t>(30, 150)(rng);
                if (ads && ads->onScreen()) {
                    // The player watches it to the end, or closes it early.
                    if (rng() % 2 == 0) ads->earnReward();
                    ads->close();
                } else if (sd::Button* b = pickButton(engine, rng)) {
                    b->click();
                    ++taps;
                }
                if (auto* car = engine.findObjectOfType<sd::CarDriver>()) {
                    car->throttle = std::uniform_real_distribution<float>(-0.3f, 1.0f)(rng);
                    car->steer = std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng);
                }
            }
            engine.tick(kFrame);
            clock.advance(std::chrono::microseconds(16'667));
            if (engine.activeScene() != scene) {
                scene = engine.activeScene();
                ++loads;
            }
            // Sampled in like states: at the first menu frame after each game hour (a level scene
            // holds some hundreds of KiB more than the menu).
            if (frame % kFramesPerHour == 0) sampleDue = true;
            if (sampleDue && engine.activeSceneIndex() == sd::kMenuScene) {
                sampleDue = false;
                heap.push_back(heapInUse());
                resident.push_back(residentBytes());
                logHeap.push_back(logBytes(engine.log()));
            }
        }

        const double logLines = static_cast<double>(engine.log().size());
        const double logKept = static_cast<double>(engine.log().entries().size());
        const double logErrors = static_cast<double>(engine.log().errorCount());
        game.reset();  // the game closes as a player leaves it; its last reactions may still write

        // Nothing lost: what the file holds is what the game last had.
        const auto inMemory = profile.store->entries();
        const std::string path = profile.store->path();
        profile.store.reset();
        auto reopened = sd::SqliteStore::open(path);
        std::int64_t lost = 0;
        if (!reopened.store) {
            lost = static_cast<std::int64_t>(inMemory.size());
        } else {
            const auto onDisk = reopened.store->entries();
            for (const auto& entry : inMemory) {
                bool found = false;
                for (const auto& other : onDisk) found = found || other == entry;
                if (!found) ++lost;
            }
            lost += static_cast<std::int64_t>(onDisk.size()) -
                    static_cast<std::int64_t>(inMemory.size());
        }

        auto kib = [](std::size_t bytes) { return static_cast<double>(bytes) / 1024.0; };
        state.counters["frames"] = static_cast<double>(kHours * kFramesPerHour);
        state.counters["taps"] = static_cast<double>(taps);
        state.counters["scene_loads"] = static_cast<double>(loads);
        state.counters["error_lines"] = static_cast<double>(errors);
        state.counters["log_lines"] = logLines;
        state.counters["log_kept_lines"] = logKept;
        state.counters["log_error_count"] = logErrors;  // the log's own count, before the close
        state.counters["lost_keys"] = static_cast<double>(lost);
        state.counters["heap_first_hour_kib"] = kib(heap.front());
        state.counters["heap_growth_kib"] =
            (static_cast<double>(heap.back()) - static_cast<double>(heap.front())) / 1024.0;
        state.counters["log_growth_kib"] =
            (static_cast<double>(logHeap.back()) - static_cast<double>(logHeap.front())) / 1024.0;
        state.counters["heap_growth_beside_log_kib"] =
            state.counters["heap_growth_kib"] - state.counters["log_growth_kib"];
        state.counters["rss_growth_kib"] =
            (static_cast<double>(resident.back()) - static_cast<double>(resident.front())) / 1024.0;
        std::fprintf(stderr, "  soak, heap in use at the end of each game hour (KiB):");
        for (std::size_t h = 0; h < heap.size(); ++h) {
            std::fprintf(stderr, "%s%.0f", h ? " " : " ", kib(heap[h]));
        }
        std::fprintf(stderr, "\n");
    }
}
BENCHMARK(BM_Soak24h)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
