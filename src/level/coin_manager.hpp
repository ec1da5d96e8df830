#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/shown_number.hpp"
#include "platform/ui.hpp"

namespace sd {

// A level's coin run, one per level that has one: counts the coins collected, runs the countdown
// once a start volume is passed, and ends the run in the win or the game-over panel. The coins and
// volumes of the run find it by a scene search when the car enters them.
class CoinManager final : public Component {
    SD_COMPONENT(CoinManager)
  public:
    // Its countdown runs on game time; its labels show its own counts, which change only in calls
    // and triggers.
    static constexpr bool kStillWhileTimeStops = true;
    // Bound by the scene.
    Ref<GameObject> gameOverCanvas;
    Ref<GameObject> winGameCanvas;
    Ref<GameObject> controlsCanvas;  // the driving controls, hidden at every result
    std::vector<Ref<GameObject>> timerTriggers;
    Ref<Text> timerText;
    Ref<RawImage> timerIcon;
    int min = 0;  // countdown length: minutes and seconds
    int seg = 0;
    int totalCoins = 0;
    Ref<GameObject> totalCoinsContainer;
    Ref<Text> currentCoinsText;
    Ref<Text> totalCoinsText;
    Ref<Text> multiCoinsText;
    std::int32_t EarningMoney = 0;  // paid for each coin
    Ref<GameObject> gameOverGoldenTicket;

    // Kept by the run.
    Ref<AudioSource> coinSound;  // the audio source on this object
    float restOfTime = 0.0f;     // seconds left on the countdown
    bool timeStarted = false;
    int currentCoins = 0;
    glm::vec4 _orange{1.0f, 0.64f, 0.0f, 1.0f};

    void AddCoin();
    void ActiveTimer();
    void WinGame();
    void GameOver();

    static constexpr std::int32_t kWinBonus = 50;
    // Below this many seconds the countdown has run out.
    static constexpr float kTimeOut = 0.9f;
    static constexpr glm::vec4 kYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    static constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

  private:
    // The minutes and seconds the timer label was last given here: a frame whose values are
    // unchanged and whose label still holds that text leaves the label as it is instead of
    // formatting the same text again.
    struct ShownTimer {
        bool written = false;
        std::int32_t minutes = 0;
        std::int32_t seconds = 0;
        std::string text;

        [[nodiscard]] bool shows(const Text& label, std::int32_t m, std::int32_t s) const {
            return written && minutes == m && seconds == s && label.text == text;
        }
        void wrote(const Text& label, std::int32_t m, std::int32_t s) {
            written = true;
            minutes = m;
            seconds = s;
            text = label.text;
        }
    };
    ShownTimer shownTimer;
    ShownNumber shownCurrent_, shownMulti_, shownTotal_;  // the coin counts' labels

    void start();
    void update();
    void showCountdown();
    void tint(const glm::vec4& color);
    void endRun(const Ref<GameObject>& panel);
};

}  // namespace sd
