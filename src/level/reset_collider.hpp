#pragma once

#include "platform/component.hpp"
#include "platform/game_object.hpp"

namespace sd {

class Collider;

// A volume beside or below a track that catches a car that has left it: the level stops and
// reloads, with the interstitial pacing of falls. A level may hold several, each with its own
// guard and its own copy of the counter read when the scene started.
class ResetCollider final : public Component {
    SD_COMPONENT(ResetCollider)
  public:
    Ref<GameObject> canvas;         // the level's interface, hidden at the fall
    Ref<GameObject> loadingScreen;  // shown during the reload

    int contador = 0;  // contadorPlayerPref at scene start; the fall rule works on this value
    int freeRoamStatus = 0;
    bool hasExecuted = false;

    // Asks for an interstitial without touching the audio (the fall has already paused it).
    void ShowIntersAd();

  private:
    void start();
    void onTriggerEnter(Collider& other);
    [[nodiscard]] Sequence Restart();
};

}  // namespace sd
