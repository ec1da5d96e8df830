#pragma once

#include <string>

#include "platform/component.hpp"
#include "platform/game_object.hpp"

namespace sd {

// The boot scene's controller: counts the app start, holds the game on the privacy panel until the
// policy has been accepted once, then loads the menu in the background.
class Loading final : public Component {
    SD_COMPONENT(Loading)
  public:
    Ref<GameObject> policyCanvas;
    float loadingDelay = 0.0f;

    void ButtonAcceptPrivacy();
    void URLManager(const std::string& name);

    static constexpr int kMenuScene = 2;

  private:
    void start();
    void StartGame();
};

}  // namespace sd
