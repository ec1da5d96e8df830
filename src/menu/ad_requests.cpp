#include "menu/ad_requests.hpp"

#include "flow/transition.hpp"
#include "platform/ref.hpp"

namespace sd::menu {

void givePrivacyButton(Engine& engine, Button& button) {
    GameObject* object = engine.findWithTag(kAdServiceTag);
    auto* service = object ? object->getComponent<PrivacyButtonOwner>() : nullptr;
    if (!service) throw NullReference();
    service->GetPrivacyButton(button);
}

}  // namespace sd::menu
