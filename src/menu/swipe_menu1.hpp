#pragma once

#include "menu/snap_carousel.hpp"

namespace sd {

// The carousel with wider, overlapping catch windows: a release between two pages can be caught
// by both, and the list then comes to rest where their pulls balance.
class swipeMenu1 final : public SnapCarousel<CatchWindow::TwoThirdsWide64> {
    SD_COMPONENT(swipeMenu1)
  private:
    void update() { snapFrame(); }
};

}  // namespace sd
