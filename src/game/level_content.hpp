#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "game/tracks.hpp"

// The level scene's content values, in one place: the level list, the coin runs, the free-roam
// map, the cars, the view distances, the skies and the links. The scene builder reads them and so
// do the tests.
namespace sd::level_content {

// A coin run: coins on the track, a countdown started by its start volumes, an out-of-bounds
// volume that loses it.
struct CoinRun {
    int coins;             // coins laid on the track
    int totalCoins;        // coins needed to win
    int min;               // countdown length: minutes
    int seg;               //   and seconds
    std::int32_t perCoin;  // money paid for each coin (EarningMoney)
    int startVolumes;      // countdown start volumes
};

// One entry of the level list. The finish shows the prize label of its prize: 200 and 500 have
// their own, every other prize the 100 label.
struct Level {
    std::string_view name;
    std::string_view marker;  // the new-content marker key of this level
    std::int32_t prize;       // paid at the finish line (EarningMoney)
    int walls;                // raised-wall volumes on the track
    const CoinRun* coinRun;   // null: no coin run
    const track::Table* track;
};

inline constexpr CoinRun kStuntRoadRun{8, 8, 1, 0, 15, 1};
inline constexpr CoinRun kParkourRun{12, 10, 2, 30, 10, 1};  // starts above 120 s
inline constexpr CoinRun kSeasonRun{10, 10, 1, 15, 20, 2};

// The level list in the order of the new-content markers, starting at the second Riro Dedo level
// and ending with the first, so that the index `levelActual` holds is also the index of the marker
// the next-level button clears for the level it starts.
inline constexpr std::array<Level, 51> kLevels = {{
    {"Riro Dedo 2", "PolkaDot_MR_2", 100, 0, nullptr, &tracks::kRiroDedo2Track},
    {"Riro Dedo 3", "PolkaDot_MR_3", 100, 1, nullptr, &tracks::kRiroDedo3Track},
    {"Riro Dedo 4", "PolkaDot_MR_4", 100, 0, nullptr, &tracks::kRiroDedo4Track},
    {"Riro Dedo 5", "PolkaDot_MR_5", 100, 1, nullptr, &tracks::kRiroDedo5Track},
    {"Riro Dedo 6", "PolkaDot_MR_6", 200, 0, nullptr, &tracks::kRiroDedo6Track},
    {"Riro Dedo 7", "PolkaDot_MR_7", 100, 2, nullptr, &tracks::kRiroDedo7Track},
    {"Riro Dedo 8", "PolkaDot_MR_8", 200, 0, nullptr, &tracks::kRiroDedo8Track},
    {"Riro Dedo 9", "PolkaDot_MR_9", 200, 1, nullptr, &tracks::kRiroDedo9Track},
    {"Color Ramp special", "PolkaDot_SP_1", 500, 2, nullptr, &tracks::kColorRampSpecialTrack},
    {"Color Ramp 1", "PolkaDot_CR_1", 100, 0, nullptr, &tracks::kColorRamp1Track},
    {"Color Ramp 2", "PolkaDot_CR_2", 100, 1, nullptr, &tracks::kColorRamp2Track},
    {"Color Ramp 3", "PolkaDot_CR_3", 200, 0, nullptr, &tracks::kColorRamp3Track},
    {"Color Ramp 4", "PolkaDot_CR_4", 200, 1, nullptr, &tracks::kColorRamp4Track},
    {"Color Ramp 5", "PolkaDot_CR_5", 200, 2, nullptr, &tracks::kColorRamp5Track},
    {"Color Ramp 6", "PolkaDot_CR_6", 500, 0, nullptr, &tracks::kColorRamp6Track},
    {"Color Ramp 7", "PolkaDot_CR_7", 500, 1, nullptr, &tracks::kColorRamp7Track},
    {"Stunt Road 1", "PolkaDot_SR_1", 100, 0, nullptr, &tracks::kStuntRoad1Track},
    {"Stunt Road 2", "PolkaDot_SR_2", 100, 1, nullptr, &tracks::kStuntRoad2Track},
    {"Stunt Road 3", "PolkaDot_SR_3", 100, 0, &kStuntRoadRun, &tracks::kStuntRoad3Track},
    {"Stunt Road 4", "PolkaDot_SR_4", 200, 2, nullptr, &tracks::kStuntRoad4Track},
    {"Stunt Road 5", "PolkaDot_SR_5", 200, 0, nullptr, &tracks::kStuntRoad5Track},
    {"Stunt Road 6", "PolkaDot_SR_6", 200, 1, nullptr, &tracks::kStuntRoad6Track},
    {"Stunt Road 7", "PolkaDot_SR_7", 200, 0, &kStuntRoadRun, &tracks::kStuntRoad7Track},
    {"Stunt Road 8", "PolkaDot_SR_8", 200, 2, nullptr, &tracks::kStuntRoad8Track},
    {"Stunt Road 9", "PolkaDot_SR_9", 200, 1, nullptr, &tracks::kStuntRoad9Track},
    {"Stunt Road 10", "PolkaDot_SR_10", 500, 0, nullptr, &tracks::kStuntRoad10Track},
    {"Stunt Road 11", "PolkaDot_SR_11", 500, 1, &kStuntRoadRun, &tracks::kStuntRoad11Track},
    {"Stunt Road 12", "PolkaDot_SR_12", 500, 2, nullptr, &tracks::kStuntRoad12Track},
    {"Stunt Road 13", "PolkaDot_SR_13", 500, 0, nullptr, &tracks::kStuntRoad13Track},
    {"Stunt Road 14", "PolkaDot_SR_14", 500, 1, nullptr, &tracks::kStuntRoad14Track},
    {"Stunt Road 15", "PolkaDot_SR_15", 500, 2, nullptr, &tracks::kStuntRoad15Track},
    {"Parkour 1", "PolkaDot_PL_1", 200, 1, nullptr, &tracks::kParkour1Track},
    {"Parkour 2", "PolkaDot_PL_2", 200, 2, nullptr, &tracks::kParkour2Track},
    {"Parkour 3", "PolkaDot_PL_3", 200, 1, &kParkourRun, &tracks::kParkour3Track},
    {"Parkour 4", "PolkaDot_PL_4", 200, 2, nullptr, &tracks::kParkour4Track},
    {"Parkour 5", "PolkaDot_PL_5", 200, 3, nullptr, &tracks::kParkour5Track},
    {"Parkour 6", "PolkaDot_PL_6", 500, 1, nullptr, &tracks::kParkour6Track},
    {"Parkour 7", "PolkaDot_PL_7", 500, 2, &kParkourRun, &tracks::kParkour7Track},
    {"Parkour 8", "PolkaDot_PL_8", 500, 3, nullptr, &tracks::kParkour8Track},
    {"Parkour 9", "PolkaDot_PL_9", 500, 2, nullptr, &tracks::kParkour9Track},
    {"Parkour 10", "PolkaDot_PL_10", 500, 3, nullptr, &tracks::kParkour10Track},
    {"Season 1", "PolkaDot_SS24_1", 200, 0, nullptr, &tracks::kSeason1Track},
    {"Season 2", "PolkaDot_SS24_2", 200, 1, &kSeasonRun, &tracks::kSeason2Track},
    {"Season 3", "PolkaDot_SS24_3", 200, 0, nullptr, &tracks::kSeason3Track},
    {"Season 4", "PolkaDot_SS24_4", 200, 1, nullptr, &tracks::kSeason4Track},
    {"Season 5", "PolkaDot_SS24_5", 500, 2, &kSeasonRun, &tracks::kSeason5Track},
    {"Season 6", "PolkaDot_SS24_6", 500, 0, nullptr, &tracks::kSeason6Track},
    {"Season 7", "PolkaDot_SS24_7", 500, 1, nullptr, &tracks::kSeason7Track},
    {"Season 8", "PolkaDot_SS24_8", 500, 2, &kSeasonRun, &tracks::kSeason8Track},
    {"Season 9", "PolkaDot_SS24_9", 500, 3, nullptr, &tracks::kSeason9Track},
    {"Riro Dedo 1", "PolkaDot_MR_1", 100, 0, nullptr, &tracks::kRiroDedo1Track},
}};

// The free-roam maps; map n is entry n - 1 and is chosen by the stored FreeRoam n.
struct FreeRoamMap {
    std::string_view name;
    CoinRun run;
    const track::Table* track;
};

inline constexpr std::array<FreeRoamMap, 1> kFreeRoamMaps = {{
    {"Free Roam 1", {15, 15, 1, 30, 10, 2}, &tracks::kFreeRoam1Track},
}};

// One car object per car index (cocheIndex), in each of the two camera-angle lists; car index i
// is car number i + 1.
inline constexpr int kCarCount = 28;

// The suspension rig each car model carries: the heavy off-roaders have a stretch rig of arms,
// springs and rods; the open-wheel racer aims its suspension at its wheels.
enum class CarRig { None, Traction, Bolide };
[[nodiscard]] constexpr CarRig carRig(int carIndex) {
    switch (carIndex) {
        case 3:
        case 9:
            return CarRig::Traction;
        case 6:
            return CarRig::Bolide;
        default:
            return CarRig::None;
    }
}

// The camera's far clip distance: the scene's own, and those of CameraDistance 1 and 2.
inline constexpr float kSceneViewDistance = 600.0f;
inline constexpr int kViewDistance1 = 300;
inline constexpr int kViewDistance2 = 1200;

// Sky and reflection assets: the scene's own, Skybox 1 (Riro Dedo) and Skybox 2 (season).
inline constexpr std::string_view kSceneSkybox = "Sky_Level";
inline constexpr std::string_view kSceneReflection = "Reflection_Level";
inline constexpr std::string_view kSkyboxRiroDedo = "Sky_RiroDedo";
inline constexpr std::string_view kReflectionRiroDedo = "Reflection_RiroDedo";
inline constexpr std::string_view kSkyboxSeason = "Sky_Season";
inline constexpr std::string_view kReflectionSeason = "Reflection_Season";

// The menu scene, where the level's menu buttons lead.
inline constexpr int kMenuScene = 2;
// The pause panel's link to more levels.
inline constexpr std::string_view kMoreLevelsUrl = "https://stuntdrive.example/levels";

}  // namespace sd::level_content
