#include "menu/ad_requests.hpp"

#include "flow/transition.hpp"
#include "platform/ref.hpp"

namespace sd::menu {

void givePrivacyButton(Engine& engine, Button& button) {
    AdRequests* service = liveAdService(engine);
    if (!service) throw NullReference();
    // The service's request interface does not take the button yet; until it does, the button
    // keeps the state the scene gave it.
    engine.log().error("The advertising service takes no privacy button yet; \"" +
                       button.gameObject().name() + "\" keeps its scene state");
}

}  // namespace sd::menu
