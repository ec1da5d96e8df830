#pragma once

#include <cstdint>

#include "platform/clock.hpp"
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/ui.hpp"
#include "rewards/countdown.hpp"

namespace sd {

// The menu's free key: claimable again `waitHoursTime` hours after the last claim, with a live
// countdown meanwhile. The claim time is kept in `LastClaimKeyTime` (UTC, in the device culture's
// general date-and-time text) and beside it in `LastClaimKeyTimeUtc`, so the wait goes on across
// restarts and culture changes. A claim time after now (a clock set back) counts as now.
class KeyRewardManager final : public Component {
    SD_COMPONENT(KeyRewardManager)
  public:
    UtcTime currentTime{};
    UtcTime lastClaimKeyTime{};
    UtcTime nextClaimKeyTime{};
    bool canClaimKey = false;
    // Seconds left in the wait. Double, not float: a float near 3600 loses part of every 1/60 s
    // frame it counts down, and the countdown would run slow.
    double restOfTimer = 0.0;

    // Set by the scene; the system has no default.
    std::int32_t waitHoursTime = 0;
    Ref<Button> getKeyButton;
    Ref<GameObject> timer;
    Ref<Text> timerText;
    Ref<GameObject> claimText;
    Ref<GameObject> PD_1, PD_2;

    void GetRewardKey();
    void CheckTime();

  private:
    void start();
    void update();
    void SetCanClaimKey();
    void SetNoCanClaimKey();

    rewards::ShownCountdown shownTimer_;  // the countdown label, rewritten every frame
};

}  // namespace sd
