#pragma once

// The simulator's driven attempts (`stuntdrive simulate --drive`): the level on screen driven by
// the game's own autopilot to its end, with the policy's chance of one scripted mistake on the
// way, and the table of finishing times and falls per level that the runs of such attempts give.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "simulate/simulate.hpp"

namespace sd {
class Engine;
}

namespace sd::sim {

// The track index of free-roam map 1 in the records (the levels are 0 to kLevels - 1).
inline constexpr int kFreeRoamTrack = 51;
inline constexpr int kDrivenTracks = 52;

// Driving gives up on an attempt that has not ended in this much game time (a car that circles
// or stands without the game's stuck reset catching it).
inline constexpr int kMaxDriveFrames = 240 * 60;

// What one driven attempt did, with what the player books of it.
struct DriveOutcome {
    DrivenAttempt record;
    std::int32_t coinMoney = 0;  // paid by the coins and the coin run's win on the way
    int missionsCompleted = 0;   // missions that the attempt completed
};

// Drives the level on screen of `game` from where its car stands to the attempt's end: the finish
// line, the coin run's win or loss, a fall (the level then reloads by itself, as in the game) or
// kMaxDriveFrames. `frame` lets one frame of the game pass as the player does; `draw` is the
// player's next own draw from [0, 1), from which the mistake (with `mistakeChance`) is chosen, so
// that a run stays reproducible. Throws SimulationError when there is no car or track to drive or
// the level stops without a result.
[[nodiscard]] DriveOutcome driveAttempt(Engine& game, double mistakeChance,
                                        const std::function<void()>& frame,
                                        const std::function<double()>& draw);

// The most driven attempts any player of the run can make (0 without --drive): the runner keeps
// this many records per player.
[[nodiscard]] std::uint64_t maxDrivesPerPlayer(const Options& options);

// "Riro Dedo 2", ..., "Free Roam 1".
[[nodiscard]] std::string trackName(int track);

// The summary's table of driven levels, per policy: attempts, finishes, the median and 90th
// percentile finishing time, falls per attempt.
void writeLevelTable(const Results& results, std::ostream& out);
// The same figures, one line per policy and level driven, with a header line.
void writeLevelsCsv(const Results& results, std::ostream& out);

}  // namespace sd::sim
