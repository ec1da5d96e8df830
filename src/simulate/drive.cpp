// Driven attempts: the game's autopilot drives the level on screen, frame by frame through the
// real physics and trigger volumes, and may make the one mistake the player's draws chose. The
// records of such attempts become the table of finishing times and falls per level.
#include "simulate/drive.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "game/autopilot.hpp"
#include "game/car_driver.hpp"
#include "game/level_content.hpp"
#include "game/track_model.hpp"
#include "level/coin_manager.hpp"
#include "level/finish_collider.hpp"
#include "level/reset_collider.hpp"
#include "platform/engine.hpp"
#include "profile/keys.hpp"

namespace sd::sim {

namespace {

namespace lc = level_content;

static_assert(lc::kLevels.size() == kFreeRoamTrack, "free-roam map 1 follows the levels");

// The scripted mistake of an attempt: where on the track it starts and what the driver does.
struct Mistake {
    enum class Kind { None, Swerve, MissedBraking } kind = Kind::None;
    float at = 0.0f;     // distance along the line from which it may start
    float steer = 0.0f;  // a swerve's direction, full lock
    int frames = 0;      // how long it lasts
};

// Chosen from the player's draws: the chance first, then the kind, the place (the middle 80% of
// the track, so that it is neither on the start straight nor past the finish), the side and the
// length.
Mistake planMistake(double chance, float length, const std::function<double()>& draw) {
    Mistake m;
    if (!(draw() < chance)) return m;
    m.kind = draw() < 0.5 ? Mistake::Kind::Swerve : Mistake::Kind::MissedBraking;
    m.at = static_cast<float>(0.1 + 0.8 * draw()) * length;
    m.steer = draw() < 0.5 ? -1.0f : 1.0f;
    const double span = draw();
    // A swerve: the wheel thrown to full lock for 0.4 to 0.9 s. A missed braking: 1.5 to 2.5 s on
    // full throttle from where the autopilot would brake, still steering along the line.
    m.frames = m.kind == Mistake::Kind::Swerve ? 24 + static_cast<int>(span * 30.0)
                                               : 90 + static_cast<int>(span * 60.0);
    return m;
}

// What the autopilot reads of the car, as the car's driver gives it.
Autopilot::Car carOf(const CarDriver& driver) {
    const Vehicle* v = driver.vehicle();
    const Transform& t = driver.gameObject().transform();
    const float speed = v ? v->forwardSpeed() : 0.0f;
    const float ratio = std::abs(speed) / driver.handling.steerFalloff;
    return {t.position(),
            t.rotation(),
            speed,
            driver.grounded(),
            driver.handling.steerAngle / (1.0f + ratio * ratio),
            driver.handling.topSpeed};
}

bool showing(const Ref<GameObject>& panel) {
    const GameObject* p = panel.get();
    return p && p->activeSelf();
}

bool finishShown(const Engine& game) {
    const auto* finish = game.findObjectOfType<FinishCollider>();
    return finish && showing(finish->finishCanvas);
}

// A reset volume stopped the level and shows the loading screen of its reload.
bool fell(Engine& game) {
    for (Component* c : game.componentsOf(ResetCollider::classInfo())) {
        const auto* r = static_cast<const ResetCollider*>(c);
        if (r->alive() && showing(r->loadingScreen)) return true;
    }
    return false;
}

DriveEnd endOf(Engine& game) {
    if (fell(game)) return DriveEnd::Fell;
    if (finishShown(game)) return DriveEnd::Finished;
    if (const auto* coins = game.findObjectOfType<CoinManager>()) {
        if (showing(coins->winGameCanvas)) return DriveEnd::CoinRunWon;
        if (showing(coins->gameOverCanvas)) return DriveEnd::CoinRunLost;
    }
    throw SimulationError("the level stopped during a driven attempt with no result on screen");
}

int trackOnScreen(const PreferenceStore& prefs) {
    if (prefs.getInt(keys::FreeRoam) != 0) return kFreeRoamTrack;
    const int level = prefs.getInt(keys::levelActual);
    return level >= 0 && level < kFreeRoamTrack ? level : 0;
}

// The value below which `percent` of the values lie, by nearest rank (as the summary's other
// percentiles); the list is sorted.
int percentile(const std::vector<int>& sorted, double percent) {
    const auto rank =
        static_cast<std::size_t>(std::ceil(percent / 100.0 * static_cast<double>(sorted.size())));
    return sorted[std::min(sorted.size() - 1, rank == 0 ? 0 : rank - 1)];
}

// One policy's driven attempts on one track.
struct TrackFigures {
    std::int64_t attempts = 0, finishes = 0, falls = 0, lost = 0, gaveUp = 0;
    std::int64_t mistakes = 0, fallsAfterMistake = 0, frames = 0;
    std::vector<int> finishFrames;  // sorted once gathered
};

using PolicyTracks = std::array<TrackFigures, kDrivenTracks>;

std::vector<PolicyTracks> gather(const Results& results) {
    std::vector<PolicyTracks> out(results.options.policies.size());
    for (const PlayerRecord& p : results.players) {
        PolicyTracks& policy = out[static_cast<std::size_t>(p.policy)];
        for (const DrivenAttempt& d : p.drives) {
            TrackFigures& f = policy[std::min<std::size_t>(d.track, kDrivenTracks - 1)];
            ++f.attempts;
            f.frames += d.frames;
            f.mistakes += d.mistake ? 1 : 0;
            switch (d.end) {
                case DriveEnd::Finished:
                case DriveEnd::CoinRunWon:
                    ++f.finishes;
                    f.finishFrames.push_back(d.frames);
                    break;
                case DriveEnd::Fell:
                    ++f.falls;
                    f.fallsAfterMistake += d.mistake ? 1 : 0;
                    break;
                case DriveEnd::CoinRunLost:
                    ++f.lost;
                    break;
                case DriveEnd::GaveUp:
                    ++f.gaveUp;
                    break;
            }
        }
    }
    for (PolicyTracks& policy : out) {
        for (TrackFigures& f : policy) std::sort(f.finishFrames.begin(), f.finishFrames.end());
    }
    return out;
}

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string secondsAt(const TrackFigures& f, double percent) {
    if (f.finishFrames.empty()) return "-";
    return fixed(percentile(f.finishFrames, percent) / 60.0, 1);
}

double perAttempt(std::int64_t n, const TrackFigures& f) {
    return f.attempts == 0 ? 0.0 : static_cast<double>(n) / static_cast<double>(f.attempts);
}

std::string counted(std::int64_t n, const char* one, const char* many) {
    return withThousands(n) + " " + (n == 1 ? one : many);
}

std::string gameTime(std::int64_t frames) {
    const double minutes = static_cast<double>(frames) / 60.0 / 60.0;
    return minutes < 120.0 ? fixed(minutes, 1) + " minutes" : fixed(minutes / 60.0, 1) + " hours";
}

std::string rightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? " " + text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

DriveOutcome driveAttempt(Engine& game, double mistakeChance, const std::function<void()>& frame,
                          const std::function<double()>& draw) {
    // Held so that a car gone with its scene is told, not reached through.
    const Ref<CarDriver> car(game.findObjectOfType<CarDriver>());
    const TrackModel* model = game.findObjectOfType<TrackModel>();
    if (!car || !model || !model->shape || model->shape->line.empty()) {
        throw SimulationError("a driven attempt found no car or no track in the level on screen");
    }
    const std::shared_ptr<const track::Shape> shape = model->shape;
    const std::vector<track::LinePoint>& line = shape->line;
    PreferenceStore& prefs = game.prefs();
    DriveOutcome out;
    out.record.track = static_cast<std::uint8_t>(trackOnScreen(prefs));
    std::array<std::int32_t, 3> missions{};
    for (std::size_t m = 0; m < missions.size(); ++m)
        missions[m] = prefs.getInt(keys::MissionStatus[m]);

    const Mistake mistake = planMistake(mistakeChance, shape->length, draw);
    // Follows the car along the line as the car's own autopilot does: where it is for the
    // mistake's place, and the steering of a missed braking.
    Autopilot follower;
    int mistakeLeft = 0;
    car->autopilot = true;
    std::int32_t money = prefs.getInt(keys::MoneyAmount);
    int frames = 0;
    while (frames < kMaxDriveFrames) {
        CarDriver* driver = car.get();
        if (!driver) throw SimulationError("the car left the level during a driven attempt");
        const Autopilot::Car state = carOf(*driver);
        const DriveControls planned = follower.drive(line, state);
        if (mistake.kind != Mistake::Kind::None && !out.record.mistake && state.onGround &&
            line[follower.cursor()].distance >= mistake.at &&
            (mistake.kind == Mistake::Kind::Swerve || planned.brake > 0.0f)) {
            out.record.mistake = true;
            mistakeLeft = mistake.frames;
            driver->autopilot = false;
        }
        if (mistakeLeft > 0) {
            driver->throttle = 1.0f;
            driver->brake = 0.0f;
            driver->handbrake = false;
            driver->steer = mistake.kind == Mistake::Kind::Swerve ? mistake.steer : planned.steer;
        }
        frame();
        ++frames;
        if (mistakeLeft > 0 && --mistakeLeft == 0 && car) car->autopilot = true;
        // A payment before the finish is a coin's or the coin run's; the finish pays the prize.
        if (const std::int32_t now = prefs.getInt(keys::MoneyAmount); now != money) {
            if (!finishShown(game)) out.coinMoney += now - money;
            money = now;
        }
        if (game.time.timeScale == 0.0f) break;
    }
    out.record.frames = frames;
    if (game.time.timeScale != 0.0f) {
        // Not ended in the time allowed: the player stops driving and gives up.
        if (CarDriver* driver = car.get()) {
            driver->autopilot = false;
            driver->throttle = driver->steer = driver->brake = 0.0f;
            driver->handbrake = false;
        }
        out.record.end = DriveEnd::GaveUp;
    } else {
        out.record.end = endOf(game);
    }
    for (std::size_t m = 0; m < missions.size(); ++m) {
        if (missions[m] == 1 && prefs.getInt(keys::MissionStatus[m]) == 2) ++out.missionsCompleted;
    }
    return out;
}

std::uint64_t maxDrivesPerPlayer(const Options& options) {
    if (!options.drive) return 0;
    std::uint64_t perDay = 0;
    for (const Policy& p : options.policies) {
        const auto sessions = static_cast<std::uint64_t>(std::ceil(p.sessionsPerDay));
        perDay = std::max(perDay, sessions * static_cast<std::uint64_t>(p.levelsPerSession));
    }
    return perDay * static_cast<std::uint64_t>(std::max(options.days, 0));
}

std::string trackName(int track) {
    if (track >= 0 && track < kFreeRoamTrack) {
        return std::string(lc::kLevels[static_cast<std::size_t>(track)].name);
    }
    return std::string(lc::kFreeRoamMaps[0].name);
}

void writeLevelTable(const Results& results, std::ostream& out) {
    const std::vector<PolicyTracks> figures = gather(results);
    for (std::size_t p = 0; p < figures.size(); ++p) {
        TrackFigures all;
        for (const TrackFigures& f : figures[p]) {
            all.attempts += f.attempts;
            all.falls += f.falls;
            all.mistakes += f.mistakes;
            all.fallsAfterMistake += f.fallsAfterMistake;
            all.frames += f.frames;
        }
        out << "\nlevels driven by the autopilot, " << results.options.policies[p].name << ": "
            << counted(all.attempts, "attempt", "attempts") << ", " << withThousands(all.mistakes)
            << " with a mistake; " << counted(all.falls, "fall", "falls") << ", "
            << withThousands(all.fallsAfterMistake) << " of them after a mistake; "
            << gameTime(all.frames) << " of game time\n";
        if (all.attempts == 0) continue;
        out << "  level                 attempts  finishes  median s  90th pct s  falls/attempt\n";
        for (int t = 0; t < kDrivenTracks; ++t) {
            const TrackFigures& f = figures[p][static_cast<std::size_t>(t)];
            if (f.attempts == 0) continue;
            std::string line = "  " + trackName(t);
            line.resize(22, ' ');
            line += rightAligned(withThousands(f.attempts), 9);
            line += rightAligned(withThousands(f.finishes), 10);
            line += rightAligned(secondsAt(f, 50.0), 10);
            line += rightAligned(secondsAt(f, 90.0), 12);
            line += rightAligned(fixed(perAttempt(f.falls, f), 3), 15);
            out << line << '\n';
        }
    }
}

void writeLevelsCsv(const Results& results, std::ostream& out) {
    const std::vector<PolicyTracks> figures = gather(results);
    out << "policy,level,attempts,finishes,median_seconds,p90_seconds,falls,falls_per_attempt,"
           "mistakes,falls_after_mistake,coin_runs_lost,gave_up\n";
    for (std::size_t p = 0; p < figures.size(); ++p) {
        for (int t = 0; t < kDrivenTracks; ++t) {
            const TrackFigures& f = figures[p][static_cast<std::size_t>(t)];
            if (f.attempts == 0) continue;
            const auto csvSeconds = [&](double percent) {
                return f.finishFrames.empty()
                           ? std::string()
                           : fixed(percentile(f.finishFrames, percent) / 60.0, 2);
            };
            out << results.options.policies[p].name << ',' << trackName(t) << ',' << f.attempts
                << ',' << f.finishes << ',' << csvSeconds(50.0) << ',' << csvSeconds(90.0) << ','
                << f.falls << ',' << fixed(perAttempt(f.falls, f), 4) << ',' << f.mistakes << ','
                << f.fallsAfterMistake << ',' << f.lost << ',' << f.gaveUp << '\n';
        }
    }
}

}  // namespace sd::sim
