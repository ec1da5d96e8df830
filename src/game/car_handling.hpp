#pragma once

#include <array>
#include <cstddef>

#include "game/car_driver.hpp"
#include "game/menu_content.hpp"

// How each car drives: its car type's figures, graded by the car's place among the cars of its
// type (the later ones a little stronger and faster). The level scene gives each car's driver
// these; the garage shows them as bars.
namespace sd::car_handling {

using Drive = VehicleTuning::Drive;

// One row per car type code (Urban, Classic, Heavy, Muscle, Drift, Sport, Sci-Fi): heavy cars slow
// and stable, drift cars loose at the rear, sport cars fast and quick to turn.
inline constexpr std::array<CarHandling, 7> kTypes = {{
    // mass, power, top, reverse, brake, front grip, rear grip, stiffness, damping, travel,
    // lock, lock falloff, steer rate, roll, drive
    {1100, 8000, 32, 9, 15000, 2.3f, 2.3f, 30, 3.0f, 0.30f, 0.60f, 14, 4.0f, 0.05f, Drive::Front},
    {1300, 8500, 33, 9, 15000, 2.0f, 2.0f, 24, 2.5f, 0.35f, 0.50f, 13, 3.5f, 0.06f, Drive::Rear},
    {2200, 15000, 28, 8, 26000, 2.4f, 2.4f, 26, 3.5f, 0.45f, 0.45f, 12, 3.0f, 0.02f, Drive::All},
    {1500, 14000, 38, 10, 19000, 2.0f, 1.8f, 30, 3.0f, 0.30f, 0.50f, 15, 4.0f, 0.05f, Drive::Rear},
    {1200, 11000, 36, 10, 15000, 2.2f, 1.6f, 34, 3.0f, 0.25f, 0.70f, 16, 5.0f, 0.05f, Drive::Rear},
    {1150, 13000, 42, 10, 18000, 2.6f, 2.6f, 40, 3.5f, 0.20f, 0.60f, 18, 6.0f, 0.04f, Drive::Rear},
    {1000, 13000, 44, 12, 16000, 2.8f, 2.8f, 38, 3.5f, 0.30f, 0.55f, 17, 5.0f, 0.03f, Drive::All},
}};

// The car's grade within its type: 0 for the first car of the type in car order, 1 for the last.
[[nodiscard]] constexpr float gradeOf(std::size_t carIndex) {
    const int type = menu_content::kCars[carIndex].carType;
    int place = 0, count = 0;
    for (std::size_t i = 0; i < menu_content::kCars.size(); ++i) {
        if (menu_content::kCars[i].carType != type) continue;
        if (i < carIndex) ++place;
        ++count;
    }
    return count > 1 ? static_cast<float>(place) / static_cast<float>(count - 1) : 0.0f;
}

// The handling of car index `carIndex` (cocheIndex); an index outside the list gets the first
// car's.
[[nodiscard]] constexpr CarHandling handlingOf(std::size_t carIndex) {
    if (carIndex >= menu_content::kCars.size()) carIndex = 0;
    const int type = menu_content::kCars[carIndex].carType;
    CarHandling h = kTypes[static_cast<std::size_t>(type)];
    const float g = gradeOf(carIndex);
    h.topSpeed *= 1.0f + 0.08f * g;
    h.power *= 1.0f + 0.12f * g;
    h.frontGrip *= 1.0f + 0.05f * g;
    h.rearGrip *= 1.0f + 0.05f * g;
    return h;
}

// The garage's bars, 1 to 10: top speed, grip and weight.
struct Figures {
    int speed;
    int grip;
    int weight;
};
[[nodiscard]] constexpr Figures figuresOf(std::size_t carIndex) {
    const CarHandling h = handlingOf(carIndex);
    const auto bar = [](float v, float lo, float hi) {
        const float t = (v - lo) / (hi - lo);
        const int b = static_cast<int>(1.5f + 9.0f * (t < 0 ? 0 : t > 1 ? 1 : t));
        return b;
    };
    return {bar(h.topSpeed, 28, 48), bar((h.frontGrip + h.rearGrip) * 0.5f, 1.5f, 3.0f),
            bar(h.mass, 900, 2300)};
}

}  // namespace sd::car_handling
