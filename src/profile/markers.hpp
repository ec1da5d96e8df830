#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/preference_store.hpp"

namespace sd {

// The six groups of new-content markers, in display order.
enum class MarkerGroup { RiroDedo, ColorRamp, StuntRoad, Parkour, FreeRoam, Season };

struct MarkerGroupInfo {
    MarkerGroup group;
    std::string_view counterKey;  // counts the group's cleared markers
    std::string_view modeMarker;  // the menu field of the game-mode tab's marker
    std::string_view levelArray;  // the menu field of the group's level markers
    int size;                     // level markers in the group
};

inline constexpr std::array<MarkerGroupInfo, 6> kMarkerGroups = {{
    {MarkerGroup::RiroDedo, "PolkaDot_MR_Counter", "PD_GM_MR", "PD_MR", 9},
    {MarkerGroup::ColorRamp, "PolkaDot_CR_Counter", "PD_GM_CR", "PD_CR", 8},
    {MarkerGroup::StuntRoad, "PolkaDot_SR_Counter", "PD_GM_SR", "PD_SR", 15},
    {MarkerGroup::Parkour, "PolkaDot_PL_Counter", "PD_GM_PL", "PD_PL", 10},
    {MarkerGroup::FreeRoam, "PolkaDot_FR_Counter", "PD_GM_FR", "PD_FR", 1},
    {MarkerGroup::Season, "PolkaDot_SS24_Counter", "PD_GM_Season", "PD_Season", 9},
}};

// One level marker: the operation that clears it, its key, its group and its element in the
// group's array of level markers.
struct Marker {
    std::string operation;  // SetPD_MR_1 ... SetPD_Season_9
    std::string key;        // PolkaDot_MR_1 ... PolkaDot_SS24_9
    MarkerGroup group;
    int element;
};

// The 52 markers in marker order: Riro Dedo 1-9, the special level, Color Ramp 1-7, Stunt Road
// 1-15, Parkour 1-10, Free Roam 1, season 1-9.
[[nodiscard]] const std::vector<Marker>& markers();
[[nodiscard]] const MarkerGroupInfo& groupInfo(MarkerGroup group);

// The marker that opening level `levelIndex` of the level list clears (index 0 the second Riro
// Dedo level ... 50 the first), or null outside 0 to 50.
[[nodiscard]] const Marker* markerForLevel(int levelIndex);

// Clears a marker for good: writes its key once and raises its group's counter with it.
void clearMarker(PreferenceStore& store, const Marker& marker);

}  // namespace sd
