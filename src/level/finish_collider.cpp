/*
 * Ends a level when the car enters: time and audio stop, the prize is paid, missions are checked,
 * and the finish panel replaces the controls. A missing mission checker or game controller is
 * logged and the rest still runs.
 */
#include "level/finish_collider.hpp"

#include "level/car_tag.hpp"
#include "level/game_controller.hpp"
#include "platform/engine.hpp"
#include "profile/keys.hpp"
#include "profile/wallet.hpp"
#include "rewards/mission_checker.hpp"

namespace sd {

const ClassInfo& FinishCollider::classInfo() {
    static const ClassInfo info{"FinishCollider"};
    return info;
}

void FinishCollider::onTriggerEnter(Collider& other) {
    if (!isCar(other)) return;
    Engine& e = engine();
    e.time.timeScale = 0.0f;
    e.audio.pauseAll();
    AddMoney(e.prefs(), EarningMoney);

    if (MissionChecker* checker = e.findObjectOfType<MissionChecker>()) {
        checker->CheckMission();
    } else {
        e.log().error("FinishCollider: no MissionChecker in the scene; no mission is checked");
    }

    e.prefs().setInt(keys::FirstWin, 1);
    controlsCanvas->setActive(false);
    finishCanvas->setActive(true);
    // With neither flag set, the three prize labels stay as the scene has them.
    if (changeText200) {
        text100->setActive(false);
        text200->setActive(true);
    }
    if (changeText500) {
        text100->setActive(false);
        text500->setActive(true);
    }

    // Done after the payment, because UpdateCurrency reads the balance back from the preferences.
    if (GameController* controller = e.findObjectOfType<GameController>()) {
        controller->UpdateCurrency();
    } else {
        e.log().error(
            "FinishCollider: no GameController in the scene; the balances are not "
            "refreshed");
    }
}

}  // namespace sd
