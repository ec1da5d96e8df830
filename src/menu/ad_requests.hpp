#pragma once

#include "platform/engine.hpp"
#include "platform/ui.hpp"

namespace sd::menu {

// What the menu asks of the advertising service: it takes the privacy-options button. The
// service's component (on the object tagged "AdmobTag") implements it.
class PrivacyButtonOwner {
  public:
    virtual void GetPrivacyButton(Button& privacyButton) = 0;

  protected:
    ~PrivacyButtonOwner() = default;
};

// Hands the privacy-options button to the live advertising service, which then shows, hides and
// wires it. False when no service instance is live: the hand-over then fails as reaching through
// the service's empty class-wide instance does, which the caller reports.
[[nodiscard]] bool givePrivacyButton(Engine& engine, Button& button);

}  // namespace sd::menu
