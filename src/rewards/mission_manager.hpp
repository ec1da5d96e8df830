#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/clock.hpp"
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/ui.hpp"
#include "rewards/countdown.hpp"

namespace sd {

// The menu's three daily missions: draws a set (three different car types and game modes, three
// different rewards), renews it every `waitHoursTime` hours with a live countdown, shows each
// mission's state and pays a done mission's reward. The level's MissionChecker marks missions done;
// the two meet only through the profile.
class MissionManager final : public Component {
    SD_COMPONENT(MissionManager)
  public:
    UtcTime currentTime{};
    UtcTime lastMissionTime{};
    UtcTime nextMissionTime{};
    // Seconds to the next renewal. Double, not float: a float near 43200 drops a quarter of every
    // 1/60 s frame it counts down, and the countdown would run slow.
    double restOfTimer = 1000.0;
    // At least 1, so that the check made right after a renewal finds a wait still running.
    std::int32_t waitHoursTime = 12;
    std::int32_t carTypeMission1 = 0, carTypeMission2 = 0, carTypeMission3 = 0;
    std::int32_t gameModeMission1 = 0, gameModeMission2 = 0, gameModeMission3 = 0;
    std::int32_t mission1Status = 0, mission2Status = 0, mission3Status = 0;
    std::int32_t rewardMission1 = 0, rewardMission2 = 0, rewardMission3 = 0;
    std::array<std::int32_t, 3> rewardMissions{};

    Ref<Text> timerText;
    Ref<Text> mission1Text, mission2Text, mission3Text;
    Ref<Button> mission1ClaimButton, mission2ClaimButton, mission3ClaimButton;
    Ref<Text> mission1ButtonText, mission2ButtonText, mission3ButtonText;
    Ref<GameObject> mission1ClaimObj, mission2ClaimObj, mission3ClaimObj;
    Ref<GameObject> mission1Check, mission2Check, mission3Check;
    Ref<GameObject> mission1_PD, mission2_PD, mission3_PD;
    // One icon per reward index (6), element i shows reward index i.
    std::vector<Ref<GameObject>> iconRewardMission1, iconRewardMission2, iconRewardMission3;
    Ref<GameObject> missionIcon_PD;

    // missionNumber 0, 1 or 2.
    void ClaimMission(int missionNumber);
    void CheckTime();
    void UpdateStatus();
    void SetMissionText();

    [[nodiscard]] std::string_view SetGameModeString(std::int32_t gameModeInt);
    [[nodiscard]] std::string_view SetCarTypeString(std::int32_t carTypeInt);

  private:
    // The objects and state of mission m (0 to 2), so that one body serves the three rows.
    struct Row {
        std::int32_t& carType;
        std::int32_t& gameMode;
        std::int32_t& status;
        std::int32_t& reward;
        Ref<Text>& text;
        Ref<Button>& claimButton;
        Ref<Text>& buttonText;
        Ref<GameObject>& claimObj;
        Ref<GameObject>& check;
        Ref<GameObject>& marker;
        std::vector<Ref<GameObject>>& icons;
    };
    Row row(int m);

    void start();
    void update();
    void ResetTimer();
    void GenerateMissions();
    void GenerateRewards();
    void SetRewardIcons();
    // Whether a stored status is 2 or 3: the set then holds the player's progress.
    [[nodiscard]] bool anyMissionDoneOrClaimed();

    // Set while a renewal runs, so that its own check cannot start another one.
    bool renewing_ = false;

    rewards::ShownCountdown shownTimer_;  // the countdown label, rewritten every frame
};

}  // namespace sd
