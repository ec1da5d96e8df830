/*
 * Keeps three missions that are replaced together once their period has run out. The profile holds
 * the draw time and each mission's car type, game mode, reward index and status; the members are
 * working copies, reached through row so that one loop can serve all three. CheckTime works out
 * the time left and may call ResetTimer, which draws a new set and calls CheckTime in turn, with
 * renewing_ stopping the circle. SetMissionText loads and shows the missions, UpdateStatus their
 * progress, and ClaimMission pays from what those two loaded.
 */
#include "rewards/mission_manager.hpp"

#include <string>

#include "platform/engine.hpp"
#include "platform/number_format.hpp"
#include "profile/keys.hpp"
#include "profile/wallet.hpp"
#include "rewards/countdown.hpp"
#include "rewards/reward_payment.hpp"
#include "rewards/reward_tables.hpp"
#include "rewards/stored_time.hpp"

namespace sd {

namespace {

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kClaimedGrey{0.5f, 0.5f, 0.5f, 1.0f};

// Three draws from [0, k), each repeated until it differs from the ones before.
std::array<std::int32_t, 3> drawThreeDifferent(Random& random, std::int32_t k) {
    // Needs k of at least 3: with k = 2 the first two draws use up both values and the last loop
    // would never end.
    std::array<std::int32_t, 3> v{};
    v[0] = random.range(0, k);
    do {
        v[1] = random.range(0, k);
    } while (v[1] == v[0]);
    do {
        v[2] = random.range(0, k);
    } while (v[2] == v[0] || v[2] == v[1]);
    return v;
}

std::string joined(const std::array<std::int32_t, 3>& v) {
    return std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]);
}

}  // namespace

const ClassInfo& MissionManager::classInfo() {
    static const ClassInfo info{
        "MissionManager",
        {
            Operation::of("ClaimMission", &MissionManager::ClaimMission),
            Operation::of("CheckTime", &MissionManager::CheckTime),
            Operation::of("UpdateStatus", &MissionManager::UpdateStatus),
            Operation::of("SetMissionText", &MissionManager::SetMissionText),
        }};
    return info;
}

// The Row refers to the members themselves, so writing r.status or row(m).reward changes the
// mission's own field even through a const Row. Any number other than 0 and 1 gives the third
// mission, so callers keep m within 0 to 2.
MissionManager::Row MissionManager::row(int m) {
    switch (m) {
        case 0:
            return {carTypeMission1, gameModeMission1,    mission1Status,     rewardMission1,
                    mission1Text,    mission1ClaimButton, mission1ButtonText, mission1ClaimObj,
                    mission1Check,   mission1_PD,         iconRewardMission1};
        case 1:
            return {carTypeMission2, gameModeMission2,    mission2Status,     rewardMission2,
                    mission2Text,    mission2ClaimButton, mission2ButtonText, mission2ClaimObj,
                    mission2Check,   mission2_PD,         iconRewardMission2};
        default:
            return {carTypeMission3, gameModeMission3,    mission3Status,     rewardMission3,
                    mission3Text,    mission3ClaimButton, mission3ButtonText, mission3ClaimObj,
                    mission3Check,   mission3_PD,         iconRewardMission3};
    }
}

void MissionManager::start() {
    // Without a draw time there is no set to show yet. ResetTimer draws one and also fills in the
    // texts, the timer and the statuses, so nothing is left to do here.
    if (!rewards::hasStoredTime(engine().prefs(), rewards::kMissionTime)) {
        ResetTimer();
        return;
    }
    // The time check comes first because it may replace the whole set. The texts come before the
    // statuses because SetMissionText paints every line white and UpdateStatus then greys the
    // claimed ones; the other way round the grey would be lost.
    CheckTime();
    SetMissionText();
    UpdateStatus();
}

void MissionManager::update() {
    restOfTimer -= engine().time.deltaTime;
    // ResetTimer sets restOfTimer anew through CheckTime, so the label written below already shows
    // the wait for the new set in the same frame.
    if (restOfTimer < 0.9) ResetTimer();
    shownTimer_.show(timerText->text, restOfTimer);
}

void MissionManager::ResetTimer() {
    // Holds renewing_ true for the length of the renewal and clears it on every way out, an
    // exception included. Without the flag, a waitHoursTime of 0 would make CheckTime find the
    // period over at once and call ResetTimer again without end.
    struct Renewal {
        bool& flag;
        explicit Renewal(bool& f) : flag(f) { flag = true; }
        ~Renewal() { flag = false; }
    } renewal(renewing_);

    Engine& e = engine();
    // The draw time is stored first, since CheckTime further down reads it back to start the new
    // period.
    rewards::writeStoredTime(e.prefs(), e.culture(), rewards::kMissionTime, e.clock().utcNow());
    GenerateMissions();
    SetMissionText();
    CheckTime();
    UpdateStatus();
}

void MissionManager::CheckTime() {
    Engine& e = engine();
    const Culture& culture = e.culture();
    const auto parsed = rewards::readStoredTime(e.prefs(), culture, rewards::kMissionTime, e.log());
    const std::string stored = e.prefs().getString(keys::LastMissionTime);
    // The whole period in seconds, used when no draw time can be read: 24 hours would give 86400.
    const double fullWait = static_cast<double>(waitHoursTime) * 3600.0;
    if (!parsed) {
        if (renewing_) {
            // The text just written does not read back; run the new set's wait from now.
            e.log().error("LastMissionTime \"" + stored +
                          "\" just written does not read back in culture " + culture.name() +
                          "; the next missions come in " + std::to_string(waitHoursTime) +
                          " hours");
            restOfTimer = fullWait;
            return;
        }
        // This test comes after the renewing_ one, which returns before the profile's statuses are
        // looked at. Here the set on record is still the player's current one.
        if (anyMissionDoneOrClaimed()) {
            // A done mission is the player's: keep the set and let its period run from now.
            e.log().error("LastMissionTime \"" + stored +
                          "\" does not read as a date and time of culture " + culture.name() +
                          "; the missions are kept and the next ones come in " +
                          std::to_string(waitHoursTime) + " hours");
            rewards::writeStoredTime(e.prefs(), culture, rewards::kMissionTime, e.clock().utcNow());
            restOfTimer = fullWait;
            return;
        }
        // A draw time this culture cannot read must not keep the missions from renewing.
        e.log().error("LastMissionTime \"" + stored +
                      "\" does not read as a date and time of culture " + culture.name() +
                      "; a new set of missions is drawn");
        ResetTimer();
        return;
    }
    lastMissionTime = *parsed;
    currentTime = e.clock().utcNow();
    if (lastMissionTime > currentTime) {
        // A draw after now: the device clock was set back. The set counts as drawn now, and is
        // stored so, so that it never waits longer than its period from here.
        e.log().info("LastMissionTime " + formatIso8601Utc(lastMissionTime) +
                     " lies after the current time " + formatIso8601Utc(currentTime) +
                     "; the missions count as drawn now");
        lastMissionTime = currentTime;
        rewards::writeStoredTime(e.prefs(), culture, rewards::kMissionTime, currentTime);
    }
    nextMissionTime = addHours(lastMissionTime, waitHoursTime);
    const std::int32_t left =
        roundHalfEvenToInt32(differenceInSeconds(nextMissionTime, currentTime));
    // With 1.4 s left the rounded value is 1 and the set is renewed; with 1.5 s it is 2 and the
    // countdown goes on. During a renewal the value is taken as it is, however small.
    if (left <= 1 && !renewing_) {
        ResetTimer();
    } else {
        restOfTimer = left;
    }
}

bool MissionManager::anyMissionDoneOrClaimed() {
    for (const auto key : keys::MissionStatus) {
        // Status 2 is a mission done but not yet claimed, 3 one already claimed. Status 1, still
        // open, does not count, so a set without any progress may be replaced.
        const std::int32_t status = engine().prefs().getInt(key);
        if (status == 2 || status == 3) return true;
    }
    return false;
}

void MissionManager::GenerateMissions() {
    Engine& e = engine();
    // Car types and game modes are each drawn without repeats, so no two missions of a set share
    // either one.
    const auto carTypes = drawThreeDifferent(e.random(), rewards::kMissionCarTypes);
    const auto gameModes = drawThreeDifferent(e.random(), rewards::kMissionGameModes);
    carTypeMission1 = carTypes[0];
    carTypeMission2 = carTypes[1];
    carTypeMission3 = carTypes[2];
    gameModeMission1 = gameModes[0];
    gameModeMission2 = gameModes[1];
    gameModeMission3 = gameModes[2];
    e.log().info("Mission Car Types: " + joined(carTypes));
    e.log().info("Mission Game Modes: " + joined(gameModes));

    PreferenceStore& prefs = e.prefs();
    for (int m = 0; m < 3; ++m) {
        const Row r = row(m);
        prefs.setInt(keys::CarTypeMission[static_cast<std::size_t>(m)], r.carType);
        prefs.setInt(keys::GameModeMission[static_cast<std::size_t>(m)], r.gameMode);
    }
    GenerateRewards();
    // Every status goes back to open, whatever it was. A mission that was done but not claimed
    // loses its reward when the set is renewed.
    for (const auto key : keys::MissionStatus) prefs.setInt(key, 1);
}

void MissionManager::GenerateRewards() {
    Engine& e = engine();
    const auto rewardIndices = drawThreeDifferent(e.random(), rewards::kMissionRewardCount);
    for (int m = 0; m < 3; ++m) {
        const auto i = static_cast<std::size_t>(m);
        row(m).reward = rewardIndices[i];
        // What is stored is the index into the reward table, not the type or amount. A change to
        // the table's order therefore changes what missions already stored will pay.
        e.prefs().setInt(keys::RewardMission[i], rewardIndices[i]);
    }
}

void MissionManager::SetMissionText() {
    PreferenceStore& prefs = engine().prefs();
    for (int m = 0; m < 3; ++m) {
        const Row r = row(m);
        // Reading the profile back fills the members after a restart, when GenerateMissions has
        // not run in this session.
        r.carType = prefs.getInt(keys::CarTypeMission[static_cast<std::size_t>(m)]);
        r.gameMode = prefs.getInt(keys::GameModeMission[static_cast<std::size_t>(m)]);
    }
    for (int m = 0; m < 3; ++m) row(m).text->color = kWhite;
    for (int m = 0; m < 3; ++m) {
        const Row r = row(m);
        std::string text = "Win a ";
        text += SetGameModeString(r.gameMode);
        text += " game with a ";
        text += SetCarTypeString(r.carType);
        text += " car";
        r.text->text = std::move(text);
    }
    SetRewardIcons();
}

void MissionManager::SetRewardIcons() {
    PreferenceStore& prefs = engine().prefs();
    for (int m = 0; m < 3; ++m) {
        const Row r = row(m);
        // This also loads the reward index that ClaimMission pays from, so it has to run before a
        // claim on a set kept from an earlier session.
        r.reward = prefs.getInt(keys::RewardMission[static_cast<std::size_t>(m)]);
        // Only the icon at the reward index shows; an index without an icon shows none.
        for (std::size_t i = 0; i < r.icons.size(); ++i) {
            r.icons[i]->setActive(static_cast<std::int64_t>(i) == r.reward);
        }
    }
}

void MissionManager::UpdateStatus() {
    Engine& e = engine();
    bool anyDone = false;
    for (int m = 0; m < 3; ++m) {
        const Row r = row(m);
        // The status is read afresh because MissionChecker changes it in the profile alone. The
        // copy in the member is what ClaimMission tests.
        r.status = e.prefs().getInt(keys::MissionStatus[static_cast<std::size_t>(m)]);
        switch (r.status) {
            case 1:
                r.claimButton->interactable = false;
                r.buttonText->text = "Go!";
                r.marker->setActive(false);
                r.check->setActive(false);
                r.claimObj->setActive(false);
                break;
            case 2:
                r.claimButton->interactable = true;
                r.buttonText->text = "Claim";
                r.marker->setActive(true);
                r.check->setActive(false);
                r.claimObj->setActive(true);
                // Only a reward waiting to be claimed lights the shared icon; open and claimed
                // missions leave it dark.
                anyDone = true;
                break;
            case 3:
                r.claimButton->interactable = false;
                r.buttonText->text = "Completed";
                // Nothing in this method turns the line white again; that happens in
                // SetMissionText when the set is shown anew.
                r.text->color = kClaimedGrey;
                r.marker->setActive(false);
                r.check->setActive(true);
                r.claimObj->setActive(true);
                break;
            default:
                // The row's widgets stay as they were for a status outside 1 to 3.
                e.log().info("switch mission" + std::to_string(m + 1) + "Status out of range");
                break;
        }
    }
    missionIcon_PD->setActive(anyDone);
}

void MissionManager::ClaimMission(int missionNumber) {
    Engine& e = engine();
    // Missions are numbered from 0 here, while the log in UpdateStatus counts them from 1.
    if (missionNumber < 0 || missionNumber > 2) {
        e.log().info("switch missionNumber out of range");
        return;
    }
    rewardMissions = {rewardMission1, rewardMission2, rewardMission3};
    const std::int32_t index = rewardMissions[static_cast<std::size_t>(missionNumber)];
    // These values stand when the stored index lies outside the table: the claim then adds 0 keys.
    std::int32_t amount = 0;
    std::int32_t type = rewards::kTypeKeys;
    if (index >= 0 && index < rewards::kMissionRewardCount) {
        const rewards::Reward& reward = rewards::kMissionRewards[static_cast<std::size_t>(index)];
        amount = reward.amount;
        type = reward.type;
    } else {
        e.log().info("switch rewardMission[missionNumber] out of range");
    }

    const Row r = row(missionNumber);
    // Only a done mission pays. After a claim UpdateStatus loads status 3 into the same member, so
    // a second press on the button ends here and the reward is paid once.
    if (r.status != 2) return;
    if (type != rewards::kTypeKeys) {
        AddMoney(e.prefs(), amount);
    } else {
        AddKey(e.prefs(), amount);
    }
    // Status 3 has to be in the profile before UpdateStatus runs, as that call reads it from there
    // to disable the button and grey the line.
    e.prefs().setInt(keys::MissionStatus[static_cast<std::size_t>(missionNumber)], 3);
    UpdateStatus();
    rewards::announceReward(e, type, amount, rewards::missionOffer(type, amount));
}

// Sets nothing: it looks up the label that SetMissionText puts into the sentence. An index below 0
// or past the table is logged and gives kNoLabel, so the sentence is still built.
std::string_view MissionManager::SetGameModeString(std::int32_t gameModeInt) {
    if (gameModeInt >= 0 &&
        gameModeInt < static_cast<std::int32_t>(rewards::kGameModeLabels.size()))
        return rewards::kGameModeLabels[static_cast<std::size_t>(gameModeInt)];
    engine().log().info("switch gameModeInt out of range");
    return rewards::kNoLabel;
}

// Works as SetGameModeString does, on the table of car types.
std::string_view MissionManager::SetCarTypeString(std::int32_t carTypeInt) {
    if (carTypeInt >= 0 && carTypeInt < static_cast<std::int32_t>(rewards::kCarTypeLabels.size()))
        return rewards::kCarTypeLabels[static_cast<std::size_t>(carTypeInt)];
    engine().log().info("switch carTypeInt out of range");
    return rewards::kNoLabel;
}

}  // namespace sd
