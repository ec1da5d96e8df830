#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace sd {

// One car of the garage: its number, garage slot and ownership key, how it can be bought (a price,
// or none) and whether a reward can grant it (the chest's car outcome, or the last daily gift).
struct CatalogueCar {
    int car;                  // car number, 2 to 28
    int slot;                 // garage slot: car - 2
    std::string_view key;     // ownership key
    std::string_view buy;     // purchase operation, empty when the car is not for sale
    std::int32_t price;       // 0 when the car is not for sale
    std::string_view reward;  // reward operation, empty when no reward grants the car
    bool chest;               // the chest's car outcome can grant it
};

// The garage's 27 cars in slot order. Car 1 is everyone's and has no row.
inline constexpr std::array<CatalogueCar, 27> kCarCatalogue = {{
    {2, 0, "IsCar2Sold", "BuyCar2", 300, "RewardCar2", true},
    {3, 1, "IsCar3Sold", "BuyCar3", 900, "RewardCar3", true},
    {4, 2, "IsCar4Sold", "BuyCar4", 1400, "RewardCar4", true},
    {5, 3, "IsCar5Sold", "BuyCar5", 3400, "RewardCar5", true},
    {6, 4, "IsCar6Sold", "BuyCar6", 2300, "RewardCar6", true},
    {7, 5, "IsCar7Sold", "BuyCar7", 9600, "RewardCar7", true},
    {8, 6, "IsCar8Sold", "BuyCar8", 7900, "RewardCar8", true},
    {9, 7, "IsCar9Sold", "BuyCar9", 200, "RewardCar9", true},
    {10, 8, "IsCar10Sold", "BuyCar10", 1900, "RewardCar10", true},
    {11, 9, "IsCar11Sold", "BuyCar11", 4200, "RewardCar11", true},
    {12, 10, "IsCar12Sold", "BuyCar12", 5300, "RewardCar12", true},
    {13, 11, "IsCar13Sold", "BuyCar13", 6500, "RewardCar13", true},
    {14, 12, "IsCar14Sold", "BuyCar14", 100, "RewardCar14", true},
    {15, 13, "IsCar15Sold", "BuyCar15", 400, "RewardCar15", true},
    {16, 14, "IsCar16Sold", "BuyCar16", 600, "RewardCar16", true},
    {17, 15, "IsCar17Sold", "BuyCar17", 1100, "RewardCar17", true},
    {18, 16, "IsCar18Sold", "BuyCar18", 1600, "RewardCar18", true},
    {19, 17, "IsCar19Sold", "BuyCar19", 1750, "RewardCar19", true},
    {20, 18, "IsCar20Sold", "BuyCar20", 750, "RewardCar20", true},
    {21, 19, "IsCar21Sold", "BuyCar21", 3700, "RewardCar21", true},
    {22, 20, "IsCar22Sold", "BuyCar22", 250, "RewardCar22", true},
    {23, 21, "IsCar23SS24Sold", "BuyCar23SS24", 1000, "", false},
    {24, 22, "IsCar24Sold", "BuyCar24", 700, "RewardCar24", true},
    {25, 23, "IsCar25Sold", "BuyCar25", 2600, "RewardCar25", true},
    {26, 24, "IsCar26Sold", "BuyCar26", 800, "RewardCar26", true},
    {27, 25, "IsCar27Sold", "BuyCar27", 500, "RewardCar27", true},
    {28, 26, "IsCar28Sold", "", 0, "RewardCar28", false},
}};

// Free-roam map 1, sold like a car.
inline constexpr std::string_view kFreeRoamMapKey = "IsFR_1Sold";
inline constexpr std::string_view kFreeRoamMapBuy = "Buy_FR1";
inline constexpr std::int32_t kFreeRoamMapPrice = 1500;

// The catalogue row of car number `car`, or null.
[[nodiscard]] constexpr const CatalogueCar* catalogueCar(int car) {
    for (const auto& row : kCarCatalogue) {
        if (row.car == car) return &row;
    }
    return nullptr;
}

}  // namespace sd
