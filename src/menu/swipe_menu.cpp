/*
 * Hands out the half-page carousel's ClassInfo, built on first call.
 */
#include "menu/swipe_menu.hpp"

namespace sd {

const ClassInfo& swipeMenu::classInfo() {
    static const ClassInfo info{"swipeMenu"};
    return info;
}

}  // namespace sd
