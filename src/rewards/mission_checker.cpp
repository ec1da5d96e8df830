/*
 * Compares the car type and game mode now in the profile with those of each mission in progress,
 * and sets the status of a mission to done when both match.
 */
#include "rewards/mission_checker.hpp"

#include <array>
#include <cstddef>

#include "platform/engine.hpp"
#include "profile/keys.hpp"

namespace sd {

namespace {

constexpr int kInProgress = 1;
constexpr int kDone = 2;

}  // namespace

const ClassInfo& MissionChecker::classInfo() {
    static const ClassInfo info{"MissionChecker",
                                {Operation::of("CheckMission", &MissionChecker::CheckMission)}};
    return info;
}

void MissionChecker::CheckMission() {
    PreferenceStore& prefs = engine().prefs();
    const int carType = prefs.getInt(keys::CarType);
    const int gameMode = prefs.getInt(keys::GameMode);
    // Statuses are read before any is written, as one snapshot of the three missions.
    std::array<int, keys::MissionStatus.size()> status{};
    for (std::size_t m = 0; m < keys::MissionStatus.size(); ++m) {
        status[m] = prefs.getInt(keys::MissionStatus[m]);
    }
    for (std::size_t m = 0; m < keys::MissionStatus.size(); ++m) {
        // Status 3 marks a mission already claimed in MissionManager. Skipping all but status 1
        // keeps such a mission from turning claimable and paying a second time.
        if (status[m] != kInProgress) continue;
        if (prefs.getInt(keys::CarTypeMission[m]) == carType &&
            prefs.getInt(keys::GameModeMission[m]) == gameMode) {
            prefs.setInt(keys::MissionStatus[m], kDone);
        }
    }
}

}  // namespace sd
