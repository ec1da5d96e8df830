#pragma once

#include "menu/snap_carousel.hpp"

namespace sd {

// The carousel whose pages' catch windows only touch: a release always snaps to the nearest page.
class swipeMenu final : public SnapCarousel<CatchWindow::HalfPage> {
    SD_COMPONENT(swipeMenu)
  private:
    void update() { snapFrame(); }
};

}  // namespace sd
