#include "level/coin_manager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "level/game_controller.hpp"
#include "platform/engine.hpp"
#include "platform/number_format.hpp"
#include "profile/wallet.hpp"

namespace sd {

namespace {

// Whole minutes and whole seconds, each at least two digits.
constexpr std::string_view kCountdownPattern = "{00:00}:{01:00}";

}  // namespace

const ClassInfo& CoinManager::classInfo() {
    static const ClassInfo info{"CoinManager",
                                {
                                    Operation::of("AddCoin", &CoinManager::AddCoin),
                                    Operation::of("ActiveTimer", &CoinManager::ActiveTimer),
                                    Operation::of("WinGame", &CoinManager::WinGame),
                                    Operation::of("GameOver", &CoinManager::GameOver),
                                }};
    return info;
}

void CoinManager::start() {
    coinSound = gameObject().getComponent<AudioSource>();
    // In double: a long countdown from the scene must not overflow the int sum.
    restOfTime = static_cast<float>(static_cast<double>(seg) + 60.0 * static_cast<double>(min));
}

void CoinManager::update() {
    if (!timeStarted) return;
    Engine& e = engine();
    restOfTime -= e.time.deltaTime;
    if (restOfTime < kTimeOut) {
        timeStarted = false;
        e.time.timeScale = 0.0f;
        GameOver();
    }
    // At exactly 60 or 30 seconds, and from 120 up, the label keeps its colour.
    if (restOfTime > 60.0f && restOfTime < 120.0f) {
        tint(kYellow);
    } else if (restOfTime > 30.0f && restOfTime < 60.0f) {
        tint(_orange);
    } else if (restOfTime < 30.0f) {
        tint(kRed);
    }
    showCountdown();
    shownCurrent_.show(currentCoinsText->text, currentCoins);
    shownMulti_.show(multiCoinsText->text, currentCoins);
    shownTotal_.show(totalCoinsText->text, totalCoins);
}

void CoinManager::tint(const glm::vec4& color) {
    timerText->color = color;
    timerIcon->color = color;
}

void CoinManager::showCountdown() {
    // The last frame of a run may leave a little below zero; the display never goes negative.
    const double left = std::max(0.0, static_cast<double>(restOfTime));
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
    if (left < 2147483648.0) {
        // For a number >= 0 the floors are truncations, and the floor of fmod(left, 60) is the
        // whole seconds modulo a minute: no library remainder in a frame.
        minutes = static_cast<std::int32_t>(left / 60.0);
        seconds = static_cast<std::int32_t>(left) % 60;
    } else {
        minutes = floorToInt32(left / 60.0);
        seconds = floorToInt32(std::fmod(left, 60.0));
    }
    // The label's string keeps its capacity from frame to frame, so this allocates nothing; the
    // text changes once a second, and only then is it written.
    Text& label = *timerText;
    if (shownTimer.shows(label, minutes, seconds)) return;
    formatNumbers(label.text, kCountdownPattern, minutes, seconds);
    shownTimer.wrote(label, minutes, seconds);
}

void CoinManager::AddCoin() {
    AddMoney(engine().prefs(), EarningMoney);
    coinSound->play();
    if (currentCoins < std::numeric_limits<int>::max()) ++currentCoins;
    if (currentCoins >= totalCoins) WinGame();
}

void CoinManager::ActiveTimer() {
    for (const auto& trigger : timerTriggers) {
        if (GameObject* t = trigger.get()) t->setActive(false);
    }
    totalCoinsContainer->setActive(true);
    timeStarted = true;
}

void CoinManager::WinGame() {
    Engine& e = engine();
    e.time.timeScale = 0.0f;
    e.audio.pauseAll();
    AddMoney(e.prefs(), kWinBonus);
    endRun(winGameCanvas);
}

void CoinManager::GameOver() {
    Engine& e = engine();
    e.time.timeScale = 0.0f;
    e.audio.pauseAll();
    if (currentCoins == 0) gameOverGoldenTicket->setActive(false);
    endRun(gameOverCanvas);
}

void CoinManager::endRun(const Ref<GameObject>& panel) {
    controlsCanvas->setActive(false);
    if (GameController* controller = engine().findObjectOfType<GameController>()) {
        controller->UpdateCurrency();
    } else {
        engine().log().error(
            "CoinManager: no GameController in the scene; the balances are not "
            "refreshed");
    }
    panel->setActive(true);
}

}  // namespace sd
