// Hostile stored data: every key of the profile holding values no version of the game wrote (0,
// -1, the 32-bit bounds, a text where a number belongs and a number where a text belongs, long and
// binary texts, dates that do not parse), and every scene started on it, run for a while, and
// every registered operation of every component called with hostile arguments too. Nothing may
// crash or trip a sanitizer, and the values the game refuses are named in its log.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/scenes.hpp"
#include "platform/engine.hpp"
#include "profile/car_catalogue.hpp"
#include "profile/keys.hpp"
#include "profile/markers.hpp"

namespace sd {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kScenes[] = {kBootScene, kMenuScene, kLevelScene};

// A store in memory that notes every key the game reads or writes.
class KeyCollector final : public PreferenceStore {
  public:
    [[nodiscard]] std::int32_t getInt(std::string_view key) const override {
        seen.emplace(key);
        return inner.getInt(key);
    }
    void setInt(std::string_view key, std::int32_t value) override {
        seen.emplace(key);
        inner.setInt(key, value);
    }
    [[nodiscard]] std::string getString(std::string_view key) const override {
        seen.emplace(key);
        return inner.getString(key);
    }
    void setString(std::string_view key, std::string_view value) override {
        seen.emplace(key);
        inner.setString(key, value);
    }
    [[nodiscard]] bool hasKey(std::string_view key) const override {
        seen.emplace(key);
        return inner.hasKey(key);
    }
    void deleteKey(std::string_view key) override {
        seen.emplace(key);
        inner.deleteKey(key);
    }
    MemoryStore inner;
    mutable std::set<std::string, std::less<>> seen;
};

// The keys of the profile's tables.
std::set<std::string, std::less<>> tableKeys() {
    std::set<std::string, std::less<>> out;
    for (std::string_view k : {keys::MoneyAmount,
                               keys::KeyAmount,
                               keys::gamesPlayed,
                               keys::isInit,
                               keys::hasntPrivacyButtonAccepted,
                               keys::ShowStartAd,
                               keys::contadorPlayerPref,
                               keys::cocheIndex,
                               keys::CarType,
                               keys::GameMode,
                               keys::levelActual,
                               keys::FreeRoam,
                               keys::CameraDistance,
                               keys::Skybox,
                               keys::CarAngle,
                               keys::FirstWin,
                               keys::rateStatus,
                               keys::npa,
                               keys::LastGiftDate,
                               keys::LastGiftNum,
                               keys::LastClaimKeyTime,
                               keys::LastMissionTime,
                               keys::LastClaimKeyTimeUtc,
                               keys::LastMissionTimeUtc,
                               keys::IsFR_1Sold}) {
        out.emplace(k);
    }
    for (const auto* family : {&keys::MissionStatus, &keys::CarTypeMission, &keys::GameModeMission,
                               &keys::RewardMission}) {
        for (std::string_view k : *family) out.emplace(k);
    }
    for (const auto& car : kCarCatalogue) out.emplace(car.key);
    for (const Marker& m : markers()) out.emplace(m.key);
    for (const MarkerGroupInfo& g : kMarkerGroups) out.emplace(g.counterKey);
    return out;
}

// Starts `scene` on `store`, runs it, then calls every operation of every live component, each
// with `intArg` or `textArg` as its argument, with frames between; a call that leaves the scene
// (a load, a reload) is followed by a fresh start of the scene, and the calls go on where they
// were. Returns the engine's log.
std::vector<LogEntry> exercise(PreferenceStore& store, int scene, std::int32_t intArg,
                               const std::string& textArg,
                               const std::function<void(PreferenceStore&)>& refill) {
    std::vector<LogEntry> log;
    std::unique_ptr<Engine> engine;
    auto restart = [&] {
        engine = std::make_unique<Engine>(Services{&store});
        engine->log().setSink([&](const LogEntry& e) { log.push_back(e); });
        registerGameScenes(*engine);
        refill(store);
        engine->startGame(scene);
    };
    restart();
    for (int i = 0; i < 180; ++i) engine->tick(kFrame);

    // The operations to call: by class and name, as the scene has them now.
    std::vector<std::pair<std::string, std::string>> calls;
    std::set<std::string> classes;
    for (GameObject* o : engine->liveObjects()) {
        for (const auto& c : o->components()) {
            if (!c->alive() || !classes.insert(c->info().name()).second) continue;
            for (const Operation& op : c->info().operations()) {
                calls.emplace_back(c->info().name(), op.name);
            }
        }
    }
    for (const auto& [cls, name] : calls) {
        const ClassInfo* info = engine->classNamed(cls);
        Component* target = nullptr;
        if (info) {
            for (Component* c : engine->componentsOf(*info)) {
                if (c->alive()) target = c;
            }
        }
        if (!target) {
            restart();  // the class went with its scene: start it again
            info = engine->classNamed(cls);
            if (info) {
                for (Component* c : engine->componentsOf(*info)) {
                    if (c->alive()) target = c;
                }
            }
            if (!target) continue;
        }
        const Operation* op = target->info().find(name);
        const OpArg arg = op->arg == ArgKind::Int      ? OpArg::of(intArg)
                          : op->arg == ArgKind::String ? OpArg::of(textArg)
                                                       : OpArg::none();
        engine->call(*target, *op, arg);
        for (int i = 0; i < 3; ++i) engine->tick(kFrame);
        if (engine->activeSceneIndex() != scene) restart();
    }
    for (int i = 0; i < 180; ++i) engine->tick(kFrame);  // timed sequences and loads run out
    engine.reset();
    return log;
}

struct Hostile {
    const char* what;
    std::function<void(PreferenceStore&, const std::string& key, std::size_t i)> write;
    std::int32_t intArg;
    std::string textArg;
};

std::string binaryText() {
    std::string s("\0\xff\xfe<color=#zz>\x80\x81\n\r\t\"\\", 22);
    for (int i = 0; i < 300; ++i) s.push_back(static_cast<char>(i * 37));
    return s;
}

TEST(HostileStoredData, EveryKeyHostileEverySceneEveryOperationNothingBreaks) {
    // Every key the game reads or writes, found by running it, with those of its tables.
    std::set<std::string, std::less<>> allKeys = tableKeys();
    {
        KeyCollector collector;
        for (int scene : kScenes) {
            (void)exercise(collector, scene, 1, "x", [](PreferenceStore&) {});
        }
        allKeys.insert(collector.seen.begin(), collector.seen.end());
    }
    ASSERT_GE(allKeys.size(), 120u);

    const std::string longText(100'000, '9');
    const std::string binary = binaryText();
    const std::vector<std::string> badDates = {"",
                                               "13/45/2026 25:61:61 PM",
                                               "9999-99-99",
                                               "0000-00-00",
                                               "-1",
                                               "2026-02-30",
                                               "99/99/99999999999999999999 99:99:99",
                                               "\xd9\xa1/\xd9\xa1/\xd9\xa2\xd9\xa0 x",
                                               longText};
    const std::vector<Hostile> variants = {
        {"all 0", [](PreferenceStore& s, const std::string& k, std::size_t) { s.setInt(k, 0); }, 0,
         ""},
        {"all -1", [](PreferenceStore& s, const std::string& k, std::size_t) { s.setInt(k, -1); },
         -1, "-1"},
        {"all the 32-bit minimum",
         [](PreferenceStore& s, const std::string& k, std::size_t) { s.setInt(k, INT32_MIN); },
         INT32_MIN, "-2147483648"},
        {"all the 32-bit maximum",
         [](PreferenceStore& s, const std::string& k, std::size_t) { s.setInt(k, INT32_MAX); },
         INT32_MAX, "2147483647"},
        {"texts everywhere (numbers read as 0)",
         [](PreferenceStore& s, const std::string& k, std::size_t) { s.setString(k, "12abc"); }, 7,
         "12abc"},
        {"long texts",
         [&](PreferenceStore& s, const std::string& k, std::size_t) { s.setString(k, longText); },
         INT32_MAX, longText},
        {"binary texts",
         [&](PreferenceStore& s, const std::string& k, std::size_t) { s.setString(k, binary); },
         INT32_MIN, binary},
        {"unparseable dates and mixed types",
         [&](PreferenceStore& s, const std::string& k, std::size_t i) {
             if (i % 3 == 0) {
                 s.setInt(k, static_cast<std::int32_t>(i * 2654435761u));
             } else {
                 s.setString(k, badDates[i % badDates.size()]);
             }
         },
         -7, "http://"},
    };
    for (const Hostile& v : variants) {
        SCOPED_TRACE(v.what);
        auto refill = [&](PreferenceStore& store) {
            std::size_t i = 0;
            for (const std::string& key : allKeys) v.write(store, key, i++);
        };
        for (int scene : kScenes) {
            SCOPED_TRACE("scene " + std::to_string(scene));
            MemoryStore store;
            const std::vector<LogEntry> log = exercise(store, scene, v.intArg, v.textArg, refill);
            for (const LogEntry& e : log) {
                // A refusal says what it refused, on one line, with no control code for the
                // terminal that shows it.
                EXPECT_FALSE(e.text.empty());
                const bool controls = std::any_of(e.text.begin(), e.text.end(), [](char ch) {
                    const auto c = static_cast<unsigned char>(ch);
                    return c < 0x20 || c == 0x7f;
                });
                EXPECT_FALSE(controls) << e.text.substr(0, 200);
            }
        }
    }
}

// The values the game refuses, each alone in an otherwise ordinary profile, and the log line that
// names it.
TEST(HostileStoredData, ARefusedValueIsNamedInTheLog) {
    struct Case {
        const char* what;
        std::function<void(PreferenceStore&)> write;
        int scene;
        std::string expected;
    };
    const std::string binary = binaryText();
    const std::vector<Case> cases = {
        {"a level past the list",
         [](PreferenceStore& s) { s.setInt(keys::levelActual, INT32_MAX); }, kLevelScene,
         "levelActual 2147483647 is not in the level list (levels 0 to 50); no level is active"},
        {"a car before the list",
         [](PreferenceStore& s) {
             s.setInt(keys::CarAngle, 1);
             s.setInt(keys::cocheIndex, INT32_MIN);
         },
         kLevelScene,
         "cocheIndex -2147483648 is not in the car list (cars 0 to 27); no car is active"},
        {"a free-roam map that does not exist",
         [](PreferenceStore& s) { s.setInt(keys::FreeRoam, -1); }, kLevelScene,
         "FreeRoam -1 is not a free-roam map (maps 1 to 1); no map and no coin run are activated"},
        {"a gift date that is no date",
         [](PreferenceStore& s) { s.setString(keys::LastGiftDate, "9999-99-99"); }, kMenuScene,
         "LastGiftDate \"9999-99-99\" is not a yyyy-MM-dd date"},
        {"a free-key claim time of binary bytes",
         [&](PreferenceStore& s) { s.setString(keys::LastClaimKeyTime, binary); }, kMenuScene,
         "does not read as a date and time of culture en-US; the free key counts as claimable"},
        {"a missions draw time that is a number",
         [](PreferenceStore& s) { s.setInt(keys::LastMissionTime, 7); }, kMenuScene,
         "LastMissionTime \"\" does not read as a date and time of culture en-US; a new set of "
         "missions is drawn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStore store;
        store.setInt(keys::hasntPrivacyButtonAccepted, 1);
        store.setInt(keys::isInit, 1);
        c.write(store);
        Engine engine(Services{&store});
        registerGameScenes(engine);
        engine.startGame(c.scene);
        for (int i = 0; i < 30; ++i) engine.tick(kFrame);
        bool found = false;
        std::string errors;
        for (const LogEntry& e : engine.log().entries()) {
            if (e.level != LogLevel::Error) continue;
            found = found || e.text.find(c.expected) != std::string::npos;
            errors += "\n  " + e.text.substr(0, 160);
        }
        EXPECT_TRUE(found) << "expected a log line with: " << c.expected << "\ngot:" << errors;
    }
}

}  // namespace
}  // namespace sd
