#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "profile/markers.hpp"

// The menu scene's content values, in one place: the cars as the garage shows them, the game-mode
// tabs with their level lists, the settings and the links. Ownership, prices and markers come from
// the profile tables (car_catalogue.hpp, markers.hpp).
namespace sd::menu_content {

// Car type codes.
enum CarType : int { Urban, Classic, Heavy, Muscle, Drift, Sport, SciFi };
inline constexpr std::array<std::string_view, 7> kCarTypeNames = {
    "Urban", "Classic", "Heavy", "Muscle", "Drift", "Sport", "Sci-Fi"};

// One car as the garage shows it. The car index (`cocheIndex`, the position in kCars) is the
// car number minus 1; it indexes the menu's car pictures and the level scene's car lists alike.
struct GarageCar {
    int car;  // car number; 1 is every player's, 2 to 28 have a garage slot (car - 2)
    std::string_view name;
    int carType;
};

inline constexpr std::array<GarageCar, 28> kCars = {{
    {1, "Rookie", Urban},       {2, "Hatchback", Urban},      {3, "Coupe 62", Classic},
    {4, "Sideways", Drift},     {5, "Hauler", Heavy},         {6, "V8 Brawler", Muscle},
    {7, "Apex GT", Sport},      {8, "Nova X", SciFi},         {9, "City Pod", Urban},
    {10, "Roadster", Classic},  {11, "Dumper", Heavy},        {12, "Charger R", Muscle},
    {13, "Slide S", Drift},     {14, "Buggy", Urban},         {15, "Saloon 58", Classic},
    {16, "Monster", Heavy},     {17, "Big Block", Muscle},    {18, "Tandem", Drift},
    {19, "Veloce", Sport},      {20, "Ion", SciFi},           {21, "Pickup", Heavy},
    {22, "Coil", SciFi},        {23, "Summer Spyder", Sport}, {24, "Kei", Urban},
    {25, "Estate 71", Classic}, {26, "Torque", Muscle},       {27, "Drift Pro", Drift},
    {28, "Phantom", Sport},
}};

[[nodiscard]] constexpr int carIndexOf(int car) {
    return car - 1;
}

// The figures a garage card shows for car index `carIndex`, one line each: the figure's value
// from 1 to 10 as a bar of ten squares and its name, "■■■■■■□□□□ Speed", then "Grip" and
// "Weight". Built once for every car; an index outside kCars gets the first car's.
[[nodiscard]] const std::string& carFigureBars(std::size_t carIndex);

// Game mode codes.
enum GameMode : int { RiroDedo, ColorRamp, Parkour, StuntRoad, FreeRoam };

// A game-mode tab: its marker group, title, and the game mode its level entries select. The season
// series plays as Stunt Road, so a Stunt Road mission can be won on it.
struct ModeTab {
    MarkerGroup group;
    std::string_view tag;    // short name used in object names
    std::string_view title;  // tab title and level entry caption prefix
    int gameMode;
};

inline constexpr std::array<ModeTab, 6> kModeTabs = {{
    {MarkerGroup::RiroDedo, "MR", "Riro Dedo", RiroDedo},
    {MarkerGroup::ColorRamp, "CR", "Color Ramp", ColorRamp},
    {MarkerGroup::StuntRoad, "SR", "Stunt Road", StuntRoad},
    {MarkerGroup::Parkour, "PL", "Parkour", Parkour},
    {MarkerGroup::FreeRoam, "FR", "Free Roam", FreeRoam},
    {MarkerGroup::Season, "Season", "Season", StuntRoad},
}};

// The free-roam map the Free Roam tab drives.
inline constexpr int kFreeRoamMap = 1;

// The level list index that opens the level of `marker` (so that opening it clears that very
// marker), or -1 for the Free Roam marker, which opens a map instead of a level.
[[nodiscard]] int levelIndexOf(const Marker& marker);

// The caption of a level entry: "Parkour 3", "Color Ramp special".
[[nodiscard]] std::string levelCaption(const Marker& marker);

// A settings button: a caption and the selection operation with its argument (none when < 0).
struct SettingButton {
    std::string_view caption;
    std::string_view operation;
    int arg;
};

inline constexpr std::array<SettingButton, 6> kSettings = {{
    {"View distance: near", "SetCameraDistance", 1},
    {"View distance: far", "SetCameraDistance", 2},
    {"Sky: Riro Dedo", "SelectSkybox", 1},
    {"Sky: season", "SelectSkybox", 2},
    {"Car angle: low", "CarAngleLow", -1},
    {"Car angle: high", "CarAngleHigh", -1},
}};

struct Link {
    std::string_view caption;
    std::string_view url;
};

inline constexpr std::array<Link, 2> kLinks = {{
    {"More games", "https://stuntdrive.example/more-games"},
    {"Privacy policy", "https://stuntdrive.example/privacy"},
}};

}  // namespace sd::menu_content
