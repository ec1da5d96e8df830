#pragma once

#include "ads/admobpru.hpp"
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/scene.hpp"

namespace sd {

// The advertising account's unit identifiers: the settings STUNTDRIVE_AD_UNIT_INTERSTITIAL and
// STUNTDRIVE_AD_UNIT_REWARDED from the environment, each with the game's default when unset or
// empty.
[[nodiscard]] AdUnitIds adUnitIdsFromSettings();

// The boot scene's advertising service: a root object tagged "AdmobTag" with `Admobpru`. The boot
// scene is loaded at every start-up and again after the consent reset and the ads-settings
// button, so a service exists before the menu hands it the privacy button.
void buildAdService(Scene& scene);

// The menu's ads-settings panel with `UIManager`: a button that opens it, and in it the
// ads-settings button and a close button. Placed under `menuCanvas`.
void buildAdsSettings(Scene& scene, GameObject& menuCanvas);

// The menu's rating panel with `RateManager`, hidden, and the gate that shows it at the menu's
// start while the prompt is unanswered after a finished level. Placed under `menuCanvas`.
void buildRatePrompt(Scene& scene, GameObject& menuCanvas);

// Scene content: shows the rating panel when the menu starts, while `rateStatus` is 0 (not
// answered) and at least one level was finished (`FirstWin` 1).
class RatePromptGate final : public Component {
    SD_COMPONENT(RatePromptGate)
  public:
    Ref<GameObject> rateCanvas;

  private:
    void start();
};

}  // namespace sd
