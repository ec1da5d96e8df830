#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// What the rewards hand out, as data: the chest's outcome rows and car order, the gift calendar,
// the mission rewards and the mission labels. The components read these tables and the tests check
// them; the player's progress through them lives in the profile.
namespace sd::rewards {

// Reward type codes of the reward display: which icon, background and label it shows.
inline constexpr std::int32_t kTypeKeys = 0;
inline constexpr std::int32_t kTypeMoneySmall = 1;   // below 100
inline constexpr std::int32_t kTypeMoneyMedium = 2;  // 100 to 499
inline constexpr std::int32_t kTypeMoneyLarge = 3;   // 500 and more
inline constexpr std::int32_t kTypeCar = 4;          // the amount is the car number
inline constexpr std::int32_t kTypeNoCarLeft = 5;    // a car outcome with every car owned

// What a reward pays before the display announces it.
enum class Pays {
    Keys,      // `amount` keys
    Money,     // `amount` money
    Car,       // car number `amount`, through the menu's reward-car operation
    ChestCar,  // the first car of the chest car order that the player does not own
};

// One reward: what it pays and how the reward display announces it.
struct Reward {
    Pays pays;
    std::int32_t amount;
    std::int32_t type;  // reward type code shown
    bool offer;         // the display offers to double it with a rewarded ad
};

// The chest's draw is uniform over [0, kChestDrawEnd); each row covers [from, to], both included.
inline constexpr std::int32_t kChestDrawEnd = 999'999;

struct ChestRow {
    std::int32_t from;
    std::int32_t to;
    Reward reward;
};

inline constexpr std::array<ChestRow, 10> kChestRows = {{
    {0, 239'999, {Pays::Keys, 1, kTypeKeys, false}},
    {240'000, 464'999, {Pays::Money, 10, kTypeMoneySmall, true}},
    {465'000, 664'999, {Pays::Money, 50, kTypeMoneySmall, true}},
    {665'000, 771'999, {Pays::Money, 100, kTypeMoneyMedium, false}},
    {772'000, 859'999, {Pays::Money, 200, kTypeMoneyMedium, false}},
    {860'000, 929'999, {Pays::Money, 300, kTypeMoneyMedium, false}},
    {930'000, 979'999, {Pays::Money, 500, kTypeMoneyLarge, false}},
    {980'000, 992'499, {Pays::Money, 1000, kTypeMoneyLarge, false}},
    {992'500, 997'499, {Pays::Money, 1500, kTypeMoneyLarge, false}},
    {997'500, 999'998, {Pays::ChestCar, 0, kTypeCar, false}},
}};

// The chest's car outcome grants the first of these that the player does not own. Cars 1, 23 and
// 28 are never in it (car 28 is the last daily gift).
inline constexpr std::array<std::int32_t, 25> kChestCarOrder = {
    14, 9, 22, 2, 15, 27, 16, 24, 20, 26, 3, 17, 4, 18, 19, 10, 6, 25, 5, 21, 11, 12, 13, 8, 7};

// The chest row holding draw r, or null when r lies outside every row.
[[nodiscard]] constexpr const ChestRow* chestRowFor(std::int32_t r) {
    for (const auto& row : kChestRows) {
        if (r >= row.from && r <= row.to) return &row;
    }
    return nullptr;
}

// The gift calendar: day d (1 to 14) at index d - 1.
inline constexpr std::int32_t kGiftDays = 14;
inline constexpr std::int32_t kLastGiftCar = 28;

inline constexpr std::array<Reward, kGiftDays> kGiftCalendar = {{
    {Pays::Money, 50, kTypeMoneySmall, true},
    {Pays::Keys, 1, kTypeKeys, true},
    {Pays::Money, 50, kTypeMoneySmall, true},
    {Pays::Keys, 1, kTypeKeys, true},
    {Pays::Keys, 2, kTypeKeys, false},
    {Pays::Money, 100, kTypeMoneyMedium, false},
    {Pays::Keys, 2, kTypeKeys, false},
    {Pays::Money, 100, kTypeMoneyMedium, false},
    {Pays::Money, 500, kTypeMoneyLarge, false},
    {Pays::Money, 200, kTypeMoneyMedium, false},
    {Pays::Keys, 3, kTypeKeys, false},
    {Pays::Money, 200, kTypeMoneyMedium, false},
    {Pays::Keys, 3, kTypeKeys, false},
    {Pays::Car, kLastGiftCar, kTypeCar, false},
}};

// Mission rewards by reward index. The offer follows the missions' rule: a small money reward or
// a single key.
inline constexpr std::array<Reward, 6> kMissionRewards = {{
    {Pays::Keys, 1, kTypeKeys, true},
    {Pays::Keys, 1, kTypeKeys, true},
    {Pays::Keys, 2, kTypeKeys, false},
    {Pays::Money, 50, kTypeMoneySmall, true},
    {Pays::Money, 100, kTypeMoneyMedium, false},
    {Pays::Money, 150, kTypeMoneyMedium, false},
}};

[[nodiscard]] constexpr bool missionOffer(std::int32_t type, std::int32_t amount) {
    return type == kTypeMoneySmall || amount == 1;
}

// A mission set draws its car types from [0, 6), its game modes from [0, 4) and its reward indices
// from [0, 6), three different values of each.
inline constexpr std::int32_t kMissionCarTypes = 6;
inline constexpr std::int32_t kMissionGameModes = 4;
inline constexpr std::int32_t kMissionRewardCount =
    static_cast<std::int32_t>(kMissionRewards.size());

// Labels of the game mode and car type codes in a mission text, with the text labels' rich-text
// markup.
inline constexpr std::array<std::string_view, 5> kGameModeLabels = {
    "<color=#ffa812><b>Riro Dedo</b></color>", "<color=#00feff><b>Color Ramp</b></color>",
    "<color=#42d100><b>Parkour</b></color>", "<color=#bd00ff><b>Stunt Road</b></color>",
    "<color=#f83300><b>Free Roam</b></color>"};

inline constexpr std::array<std::string_view, 7> kCarTypeLabels = {
    "<color=#024cff>Urban</color>", "<color=#ea6e03>Classic</color>",
    "<color=#b9090c>Heavy</color>", "<color=#049a29>Muscle</color>",
    "<color=#7d00f3>Drift</color>", "<color=#e2a800>Sport</color>",
    "<color=#01b477>Sci-Fi</color>"};

// The label of a code without one.
inline constexpr std::string_view kNoLabel = "null";

// Text of the countdowns of the free key and the missions: hours, minutes, seconds.
inline constexpr std::string_view kCountdownPattern = "{0:00}:{1:00}:{2:00}";

}  // namespace sd::rewards
