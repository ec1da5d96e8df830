#pragma once

#include <memory>

#include "game/track.hpp"
#include "platform/component.hpp"

namespace sd {

// The shape of the track a level root holds, as its builder made it: what a front end draws (the
// surfaces and the centre line) and what the autopilot follows. On the root of the level or
// free-roam map that the level scene shows.
class TrackModel final : public Component {
    SD_COMPONENT(TrackModel)
  public:
    std::shared_ptr<const track::Shape> shape;
};

}  // namespace sd
