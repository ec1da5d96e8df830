/*
 * Registers Show and Hide by name in the component's class info, so that either can be called to
 * set the owning object active or inactive.
 */
#include "game/panel_switch.hpp"

#include "platform/game_object.hpp"

namespace sd {

const ClassInfo& PanelSwitch::classInfo() {
    static const ClassInfo info{"PanelSwitch",
                                {
                                    Operation::of("Show", &PanelSwitch::Show),
                                    Operation::of("Hide", &PanelSwitch::Hide),
                                }};
    return info;
}

void PanelSwitch::Show() {
    gameObject().setActive(true);
}

void PanelSwitch::Hide() {
    gameObject().setActive(false);
}

}  // namespace sd
