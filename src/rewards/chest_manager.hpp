#pragma once

#include <cstdint>

#include "platform/component.hpp"
#include "platform/stored_int.hpp"
#include "platform/ui.hpp"
#include "profile/keys.hpp"

namespace sd {

// The menu's key chest: one key opens it, one draw decides between a key, money and the next car
// of the chest car order that the player does not own. Pays at once and announces the outcome in
// the reward display.
class ChestManager final : public Component {
    SD_COMPONENT(ChestManager)
  public:
    Ref<Button> openChestButton;
    // The key balance as last read from the profile.
    std::int32_t keyAmountInt = 0;

    void OpenChest();
    void TestAddKey(int toAddKey);

  private:
    void update();
    void GetChestReward();

    StoredInt keysHeld_{keys::KeyAmount};  // read every frame
};

}  // namespace sd
