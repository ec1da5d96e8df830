// Every track driven to its end by the autopilot: each level to its finish line (or, on a level
// with a coin run, to the run's win), free-roam map 1 through its coin run.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/car_driver.hpp"
#include "game/car_handling.hpp"
#include "game/level_content.hpp"
#include "game/menu_content.hpp"
#include "game/scenes.hpp"
#include "game/track_model.hpp"
#include "level/coin_manager.hpp"
#include "level/finish_collider.hpp"
#include "platform/engine.hpp"
#include "platform/preference_store.hpp"
#include "profile/keys.hpp"

namespace sd {
namespace {

namespace lc = level_content;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFreeRoam = -1;  // the level argument that drives free-roam map 1

struct Drive {
    bool finished = false;
    bool fell = false;
    float seconds = 0.0f;
    float airborne = 0.0f;
    float length = 0.0f;
    int pieces = 0;
};

// Drives `level` (or free roam) with car index `car` on the autopilot for at most `limit` seconds.
Drive drive(int level, int car, float limit) {
    MemoryStore store;
    Engine engine(Services{&store});
    registerGameScenes(engine);
    if (level == kFreeRoam) {
        store.setInt(keys::FreeRoam, 1);
    } else {
        store.setInt(keys::levelActual, level);
    }
    store.setInt(keys::cocheIndex, car);
    store.setInt(keys::CarAngle, 1);  // an angle chosen: the level shows the chosen car
    engine.startGame(kLevelScene);
    Drive run;
    CarDriver* driver = engine.findObjectOfType<CarDriver>();
    const TrackModel* model = engine.findObjectOfType<TrackModel>();
    if (!driver || !model) return run;
    EXPECT_EQ(driver->gameObject().name(), "Car " + std::to_string(car + 1) + " low");
    run.length = model->shape->length;
    driver->autopilot = true;
    const int frames = static_cast<int>(limit * 60.0f);
    int n = 0;
    for (; n < frames && engine.time.timeScale > 0.0f; ++n) {
        engine.tick(kFrame);
        if (!driver->grounded()) run.airborne += static_cast<float>(kFrame);
    }
    run.seconds = static_cast<float>(n) * static_cast<float>(kFrame);
    const FinishCollider* finish = engine.findObjectOfType<FinishCollider>();
    const CoinManager* coins = engine.findObjectOfType<CoinManager>();
    const bool won = coins && coins->winGameCanvas && coins->winGameCanvas->activeSelf();
    run.finished = won || (finish && finish->finishCanvas && finish->finishCanvas->activeSelf());
    run.fell = engine.time.timeScale == 0.0f && !run.finished;
    return run;
}

std::string nameOf(int level) {
    return level == kFreeRoam ? std::string(lc::kFreeRoamMaps[0].name)
                              : std::string(lc::kLevels[static_cast<std::size_t>(level)].name);
}

const track::Table& tableOf(int level) {
    return level == kFreeRoam ? *lc::kFreeRoamMaps[0].track
                              : *lc::kLevels[static_cast<std::size_t>(level)].track;
}

// The slowest car of each type: the one with the lowest top speed.
std::vector<int> slowestOfEachType() {
    std::vector<int> cars;
    for (int type = 0; type < 7; ++type) {
        int best = -1;
        for (std::size_t i = 0; i < menu_content::kCars.size(); ++i) {
            if (menu_content::kCars[i].carType != type) continue;
            if (best < 0 || car_handling::handlingOf(i).topSpeed <
                                car_handling::handlingOf(static_cast<std::size_t>(best)).topSpeed)
                best = static_cast<int>(i);
        }
        cars.push_back(best);
    }
    return cars;
}

bool firstOfItsMode(int level) {
    const std::string name = nameOf(level);
    return level == kFreeRoam || name == "Riro Dedo 1" || name == "Color Ramp 1" ||
           name == "Stunt Road 1" || name == "Parkour 1" || name == "Season 1";
}

std::vector<int> everyTrack() {
    std::vector<int> all;
    for (int i = 0; i < static_cast<int>(lc::kLevels.size()); ++i) all.push_back(i);
    all.push_back(kFreeRoam);
    return all;
}

TEST(Tracks, EveryLevelIsItsOwnTrackOfTheRightShapeAndHarderThanTheOneBefore) {
    std::set<std::string> seen;
    for (int level : everyTrack()) {
        const track::Table& t = tableOf(level);
        std::string key = std::to_string(t.width);
        std::set<track::PieceKind> kinds;
        int walls = 0;
        bool leaves = false;
        for (const track::Piece& p : t.pieces) {
            key += "|" + std::to_string(static_cast<int>(p.kind)) + ":" + std::to_string(p.length) +
                   "," + std::to_string(p.turn) + "," + std::to_string(p.rise) + "," +
                   std::to_string(p.gap) + "," + std::to_string(p.width);
            kinds.insert(p.kind);
            walls += p.kind == track::PieceKind::Walls;
            leaves = leaves || p.kind == track::PieceKind::Jump;
        }
        EXPECT_TRUE(seen.insert(key).second) << nameOf(level) << " has another level's track";
        EXPECT_GE(t.pieces.size(), 8u) << nameOf(level);
        EXPECT_GE(kinds.size(), 4u) << nameOf(level);
        const track::Shape shape = track::build(t);
        EXPECT_GE(shape.length, 300.0f) << nameOf(level);
        EXPECT_LE(shape.length, 2000.0f) << nameOf(level);
        if (level != kFreeRoam) {
            EXPECT_EQ(walls, lc::kLevels[static_cast<std::size_t>(level)].walls) << nameOf(level);
        }
        ASSERT_FALSE(t.pieces.empty());
        EXPECT_EQ(t.pieces[0].kind, track::PieceKind::Straight) << "the start is straight";
        EXPECT_GE(t.pieces[0].length, 30.0f);
        // Past the first of its mode, a level has a jump the car leaves the ground on.
        if (!firstOfItsMode(level)) {
            EXPECT_TRUE(leaves) << nameOf(level);
        }
    }

    // Within each mode, in its order, each level harder than the one before.
    const std::vector<std::vector<std::string>> modes = {{"Riro Dedo", "9"},
                                                         {"Color Ramp", "7"},
                                                         {"Stunt Road", "15"},
                                                         {"Parkour", "10"},
                                                         {"Season", "9"}};
    for (const auto& mode : modes) {
        std::vector<std::string> order;
        for (int k = 1; k <= std::stoi(mode[1]); ++k)
            order.push_back(mode[0] + " " + std::to_string(k));
        if (mode[0] == "Color Ramp") order.push_back("Color Ramp special");
        float before = -1.0f;
        for (const std::string& name : order) {
            for (const lc::Level& l : lc::kLevels) {
                if (l.name != name) continue;
                const float d = track::difficulty(*l.track) + (l.coinRun ? 4.0f : 0.0f);
                EXPECT_GT(d, before) << name;
                before = d;
            }
        }
    }
}

// Two runs of a level with the same inputs (the autopilot's) are the same run, frame for frame,
// over its jumps, beams and banked curves: in two games, and after a reload in the same game.
TEST(Tracks, TheSameLevelDrivenTwiceIsTheSameRun) {
    const auto drive = [](Engine& engine) {
        std::vector<glm::vec3> at;
        engine.tick(kFrame);  // the level's first frame, the car standing
        CarDriver* driver = engine.findObjectOfType<CarDriver>();
        if (!driver) return at;
        driver->autopilot = true;
        for (int i = 0; i < 60 * 25; ++i) {
            engine.tick(kFrame);
            at.push_back(driver->gameObject().transform().position());
        }
        return at;
    };
    const auto game = [&](bool reload) {
        MemoryStore store;
        Engine engine(Services{&store});
        registerGameScenes(engine);
        store.setInt(keys::levelActual, 30);  // Stunt Road 15
        engine.startGame(kLevelScene);
        std::vector<glm::vec3> at = drive(engine);
        if (reload) {
            engine.loadScene(kLevelScene);
            at = drive(engine);
        }
        return at;
    };
    const std::vector<glm::vec3> first = game(false);
    ASSERT_EQ(first.size(), 60u * 25u);
    EXPECT_GT(glm::length(first.back()), 300.0f) << "the car went some way";
    EXPECT_EQ(game(false), first);
    EXPECT_EQ(game(true), first) << "the reloaded level";
}

// The full sweep (every track, the first car and the slowest of each type) runs in the optimised
// build; the debug and sanitizer builds drive every track with the first car only.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
constexpr bool kFullSweep = true;
#else
constexpr bool kFullSweep = false;
#endif

TEST(Tracks, TheAutopilotFinishesEveryTrack) {
    std::printf("%-20s %7s %6s %9s %8s\n", "track", "length", "pieces", "airborne", "time");
    for (int level : everyTrack()) {
        const Drive r = drive(level, 0, 180.0f);
        std::printf("%-20s %6.0fm %6zu %8.1fs %7.1fs%s\n", nameOf(level).c_str(), r.length,
                    tableOf(level).pieces.size(), r.airborne, r.seconds,
                    r.finished ? "" : (r.fell ? "  FELL" : "  NOT FINISHED"));
        EXPECT_TRUE(r.finished) << nameOf(level) << (r.fell ? ": fell" : ": not finished");
        EXPECT_GE(r.seconds, 20.0f) << nameOf(level);
        EXPECT_LE(r.seconds, 120.0f) << nameOf(level);
        if (!firstOfItsMode(level)) {
            EXPECT_GT(r.airborne, 0.3f)
                << nameOf(level) << " has a jump the car leaves the ground on";
        }
    }
    if (!kFullSweep) return;
    for (int car : slowestOfEachType()) {
        for (int level : everyTrack()) {
            const Drive r = drive(level, car, 240.0f);
            EXPECT_TRUE(r.finished) << nameOf(level) << " with car index " << car
                                    << (r.fell ? ": fell" : ": not finished");
        }
    }
}

}  // namespace
}  // namespace sd
