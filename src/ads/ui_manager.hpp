#pragma once

#include "platform/component.hpp"
#include "platform/game_object.hpp"

namespace sd {

// The ads-settings panel of the menu: opens and closes it, and its ads-settings button marks the
// choice in the profile and starts the game again from the boot scene, where the live advertising
// service survives and its new duplicate removes itself.
class UIManager final : public Component {
    SD_COMPONENT(UIManager)
  public:
    Ref<GameObject> panelMenu;

    void ShowMenu();
    void HideMenu();
    void OnUserClickAdsSettings();

  private:
    void awake();
};

}  // namespace sd
