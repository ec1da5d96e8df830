#pragma once

#include "menu/swipe_menu.hpp"
#include "menu/swipe_menu1.hpp"
#include "platform/game_object.hpp"
#include "platform/ui.hpp"

namespace sd {

// The snapping list on an object, if it is one (a `swipeMenu` or a `swipeMenu1`), with its
// scrollbar in `bar` (null when it has none): what a front end draws as a carousel.
inline Component* carouselOf(GameObject& o, Scrollbar*& bar) {
    bar = nullptr;
    if (auto* c = o.getComponent<swipeMenu>()) {
        if (GameObject* b = c->scrollbar.get()) bar = b->getComponent<Scrollbar>();
        return c;
    }
    if (auto* c = o.getComponent<swipeMenu1>()) {
        if (GameObject* b = c->scrollbar.get()) bar = b->getComponent<Scrollbar>();
        return c;
    }
    return nullptr;
}

}  // namespace sd
