#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Every key of the player's profile, in one place. Families are built from their tables.
namespace sd::keys {

inline constexpr std::string_view MoneyAmount = "MoneyAmount";
inline constexpr std::string_view KeyAmount = "KeyAmount";
inline constexpr std::string_view gamesPlayed = "gamesPlayed";
inline constexpr std::string_view isInit = "isInit";
inline constexpr std::string_view hasntPrivacyButtonAccepted = "hasntPrivacyButtonAccepted";
inline constexpr std::string_view ShowStartAd = "ShowStartAd";
inline constexpr std::string_view contadorPlayerPref = "contadorPlayerPref";
inline constexpr std::string_view cocheIndex = "cocheIndex";
inline constexpr std::string_view CarType = "CarType";
inline constexpr std::string_view GameMode = "GameMode";
inline constexpr std::string_view levelActual = "levelActual";
inline constexpr std::string_view FreeRoam = "FreeRoam";
inline constexpr std::string_view CameraDistance = "CameraDistance";
inline constexpr std::string_view Skybox = "Skybox";
inline constexpr std::string_view CarAngle = "CarAngle";
inline constexpr std::string_view FirstWin = "FirstWin";
inline constexpr std::string_view rateStatus = "rateStatus";
inline constexpr std::string_view npa = "npa";
inline constexpr std::string_view LastGiftDate = "LastGiftDate";
inline constexpr std::string_view LastGiftNum = "LastGiftNum";
inline constexpr std::string_view LastClaimKeyTime = "LastClaimKeyTime";
inline constexpr std::string_view LastMissionTime = "LastMissionTime";
// The same two instants as "YYYY-MM-DDTHH:MM:SSZ" (UTC), written beside the culture texts above in
// the same occasion and preferred on reading: a culture text may read as another instant, or not
// at all, once the device culture has changed. A profile without them reads the culture texts.
inline constexpr std::string_view LastClaimKeyTimeUtc = "LastClaimKeyTimeUtc";
inline constexpr std::string_view LastMissionTimeUtc = "LastMissionTimeUtc";
inline constexpr std::string_view IsFR_1Sold = "IsFR_1Sold";

// The three missions' keys, mission m at index m - 1.
inline constexpr std::array<std::string_view, 3> MissionStatus = {
    "Mission1Status", "Mission2Status", "Mission3Status"};
inline constexpr std::array<std::string_view, 3> CarTypeMission = {
    "CarTypeMission1", "CarTypeMission2", "CarTypeMission3"};
inline constexpr std::array<std::string_view, 3> GameModeMission = {
    "GameModeMission1", "GameModeMission2", "GameModeMission3"};
inline constexpr std::array<std::string_view, 3> RewardMission = {
    "RewardMission1", "RewardMission2", "RewardMission3"};

// Ownership keys of the cars are in the car catalogue (profile/car_catalogue.hpp).

}  // namespace sd::keys
