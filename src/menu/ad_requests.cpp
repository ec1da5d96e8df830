/*
 * Finds the advertising service by tag to hand over a button.
 */
#include "menu/ad_requests.hpp"

#include "flow/transition.hpp"
#include "platform/ref.hpp"

namespace sd::menu {

bool givePrivacyButton(Engine& engine, Button& button) {
    GameObject* object = engine.findWithTag(kAdServiceTag);
    // Null when either object or component is missing.
    auto* service = object ? object->getComponent<PrivacyButtonOwner>() : nullptr;
    if (!service) return false;
    service->GetPrivacyButton(button);
    return true;
}

}  // namespace sd::menu
