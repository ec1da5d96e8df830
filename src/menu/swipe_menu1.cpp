/*
 * Hands out the wide-window carousel's ClassInfo, built on first call.
 */
#include "menu/swipe_menu1.hpp"

namespace sd {

const ClassInfo& swipeMenu1::classInfo() {
    static const ClassInfo info{"swipeMenu1"};
    return info;
}

}  // namespace sd
