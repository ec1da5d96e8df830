#pragma once

#include "platform/component.hpp"

namespace sd {

// Scene content: lets a button open or close the panel this component sits on (the pause panel
// behind the pause button), beside the game operation the same press calls.
class PanelSwitch final : public Component {
    SD_COMPONENT(PanelSwitch)
  public:
    void Show();
    void Hide();
};

}  // namespace sd
