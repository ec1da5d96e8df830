#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/ui.hpp"

namespace sd {

// The menu's rate-the-game panel: the player lights one to five stars, then submits or declines.
// The answer is stored in the profile; a five-star submission opens the store page. It only
// reacts to the panel's buttons; the menu's content decides when the panel shows.
class RateManager final : public Component {
    SD_COMPONENT(RateManager)
  public:
    Ref<GameObject> rateCanvas;
    Ref<Button> submitButton;
    Ref<GameObject> submitEnable;
    Ref<GameObject> submitDisable;
    std::vector<Ref<GameObject>> starDisable;  // unlit image of each star, in star order
    std::vector<Ref<GameObject>> starEnable;   // lit image of each star, in star order
    std::string gameLink;

    void SetStar(int selectStar);
    void SubmitClick();
    void NotNow();

    [[nodiscard]] std::int32_t chosenStars() const { return currentStart; }

  private:
    void start();
    // Star i lit or unlit.
    void light(std::size_t i, bool lit);

    std::int32_t currentStart = 0;
};

}  // namespace sd
