#pragma once

#include "level/coin_manager.hpp"
#include "platform/engine.hpp"

namespace sd {

// The scene's active coin run, found at the moment a coin or volume of the run is entered. A level
// with coins, a countdown or an out-of-bounds volume holds exactly one; without it the entry is
// logged and does nothing more.
[[nodiscard]] inline CoinManager* runManager(Component& asker) {
    Engine& e = asker.engine();
    CoinManager* manager = e.findObjectOfType<CoinManager>();
    if (!manager) {
        e.log().error(asker.info().name() + " \"" + asker.gameObject().name() +
                      "\": no active CoinManager in the scene; the entry does nothing more");
    }
    return manager;
}

}  // namespace sd
