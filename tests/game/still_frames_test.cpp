// Frames in which the game's time stands still leave out the hooks that could change nothing: a
// level run so is, after every step, the run in which every frame ran every hook, to the bit.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/car_driver.hpp"
#include "game/scenes.hpp"
#include "level/coin_manager.hpp"
#include "level/game_controller.hpp"
#include "platform/engine.hpp"
#include "platform/preference_store.hpp"
#include "platform/ui.hpp"
#include "profile/keys.hpp"

namespace sd {
namespace {

constexpr double kFrame = 1.0 / 60.0;

void bits(std::ostringstream& out, const float* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        out << ' ' << std::hex << std::bit_cast<std::uint32_t>(values[i]);
    out << std::dec;
}

// Everything a player, a script or a front end can read: every live object's activity and
// placement to the bit, every label's text and colour, the log, the stored values and the clocks.
std::string snapshot(Engine& engine, const MemoryStore& store) {
    std::ostringstream out;
    for (const GameObject* o : engine.liveObjects()) {
        const Transform& t = o->transform();
        out << o->name() << ' ' << o->activeSelf() << o->activeInHierarchy();
        bits(out, &t.localPosition.x, 3);
        bits(out, &t.localRotation.x, 4);
        bits(out, &t.localScale.x, 3);
        for (const auto& c : o->components()) {
            if (const auto* text = dynamic_cast<const Text*>(c.get())) {
                out << " \"" << text->text << '"';
                bits(out, &text->color.x, 4);
            }
        }
        out << '\n';
    }
    for (const LogEntry& line : engine.log().entries()) out << "log " << line.text << '\n';
    for (const auto& [key, value] : store.entries()) {
        out << "key " << key << '=';
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            out << *number;
        } else {
            out << std::get<std::string>(value);
        }
        out << '\n';
    }
    out << "frame " << engine.time.frameCount << " time " << engine.time.time << " real "
        << engine.time.realtimeSinceStartup << " scale " << engine.time.timeScale << '\n';
    return out.str();
}

struct Game {
    MemoryStore store;
    Engine engine{Services{&store}};

    Game(int level, int car, bool skip) {
        registerGameScenes(engine);
        engine.skipStillWork = skip;
        store.setInt(keys::levelActual, level);
        store.setInt(keys::cocheIndex, car);
        store.setInt(keys::CarAngle, 1);
        engine.startGame(kLevelScene);
        if (CarDriver* driver = engine.findObjectOfType<CarDriver>()) driver->autopilot = true;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.tick(kFrame);
    }
    // Frames until the game's time stops (a fall, the finish, a run's end), at most `limit`.
    void untilStopped(int limit) {
        for (int i = 0; i < limit && engine.time.timeScale > 0.0f; ++i) engine.tick(kFrame);
    }
    void call(const ClassInfo& info, std::string_view operation) {
        Component* target = engine.findActive(info);
        ASSERT_NE(target, nullptr) << info.name();
        const Operation* op = info.find(operation);
        ASSERT_NE(op, nullptr) << operation;
        engine.call(*target, *op, OpArg::none());
    }
};

struct Step {
    const char* what;
    std::function<void(Game&)> run;
};

struct StillCase {
    const char* name;
    int level;
    int car;
    std::vector<Step> steps;
};

void PrintTo(const StillCase& c, std::ostream* out) {
    *out << c.name;
}

class StillFramesTest : public testing::TestWithParam<StillCase> {};

TEST_P(StillFramesTest, TheRunIsTheRunThatRanEveryHook) {
    const StillCase& c = GetParam();
    Game everyHook(c.level, c.car, false);
    Game still(c.level, c.car, true);
    for (const Step& step : c.steps) {
        step.run(everyHook);
        step.run(still);
        ASSERT_EQ(snapshot(still.engine, still.store), snapshot(everyHook.engine, everyHook.store))
            << c.name << ", after: " << step.what;
    }
    EXPECT_EQ(everyHook.engine.stillFramesSkipped(), 0u);
    EXPECT_GT(still.engine.stillFramesSkipped(), 100u) << "no frame was left still";
}

const ClassInfo& controller() {
    return GameController::classInfo();
}
const ClassInfo& coins() {
    return CoinManager::classInfo();
}

INSTANTIATE_TEST_SUITE_P(
    Level, StillFramesTest,
    testing::Values(
        // A coin run paused while the car is moving; a coin counted, a count written from
        // outside, and the game resumed while it stands.
        StillCase{"pause",
                  18,
                  2,
                  {{"run started", [](Game& g) { g.call(coins(), "ActiveTimer"); }},
                   {"driving", [](Game& g) { g.frames(90); }},
                   {"paused", [](Game& g) { g.call(controller(), "pauseGame"); }},
                   {"paused frames", [](Game& g) { g.frames(150); }},
                   {"a coin while paused", [](Game& g) { g.call(coins(), "AddCoin"); }},
                   {"frames after the coin", [](Game& g) { g.frames(40); }},
                   {"written while paused",
                    [](Game& g) {
                        g.engine.findObjectOfType<CoinManager>()->totalCoins += 3;
                        g.engine.noteChange();
                    }},
                   {"frames after the write", [](Game& g) { g.frames(30); }},
                   {"resumed", [](Game& g) { g.call(controller(), "continueGame"); }},
                   {"driving again", [](Game& g) { g.frames(60); }}}},
        // Driven until the time stops by itself (the finish or a fall), then the next level.
        StillCase{"finish",
                  0,
                  0,
                  {{"driven to the stop", [](Game& g) { g.untilStopped(60 * 90); }},
                   {"stopped frames", [](Game& g) { g.frames(120); }},
                   {"next level", [](Game& g) { g.call(controller(), "NextLevel"); }},
                   {"the wait and the load", [](Game& g) { g.frames(150); }}}},
        // A coin run whose countdown ends: its own update stops the time.
        StillCase{"coin run over",
                  33,
                  4,
                  {{"run started",
                    [](Game& g) {
                        g.call(coins(), "ActiveTimer");
                        g.engine.findObjectOfType<CoinManager>()->restOfTime = 1.5f;
                    }},
                   {"until the countdown ends", [](Game& g) { g.untilStopped(600); }},
                   {"stopped frames", [](Game& g) { g.frames(200); }}}}),
    [](const testing::TestParamInfo<StillCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (ch == ' ') ch = '_';
        }
        return name;
    });

}  // namespace
}  // namespace sd
