#pragma once

#include <array>

#include "game/track.hpp"

// The tracks of the shipped levels and free-roam maps, as tables of pieces. The level list
// (level_content.hpp) names each level's track.
namespace sd::tracks {

using namespace sd::track;

inline constexpr float kRoad = 12.0f;  // the usual road width

// Riro Dedo: the first steps, a road that teaches steering.
inline constexpr Piece kRiroDedo1[] = {
    straight(60), curve(60, 45, 6), straight(40),     curve(50, -90, 8), walls(40, 1),
    ramp(40, 4),  straight(30),     curve(70, 60, 6), ramp(40, -4),      straight(40),
};
inline constexpr Table kRiroDedo1Track{"Riro Dedo 1", kRoad, kRiroDedo1};

}  // namespace sd::tracks
