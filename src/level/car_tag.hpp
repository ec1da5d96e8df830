#pragma once

#include <string_view>

#include "platform/game_object.hpp"
#include "platform/physics.hpp"

namespace sd {

// Every trigger of a level reacts only to the player's car, whose collider carries this tag.
inline constexpr std::string_view kCarColliderTag = "CarCollider";

[[nodiscard]] inline bool isCar(const Collider& other) {
    return other.gameObject().compareTag(kCarColliderTag);
}

}  // namespace sd
