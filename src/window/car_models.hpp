#pragma once

#include <array>
#include <cstdint>

#include <glm/glm.hpp>

// The look of each of the 28 cars, by car index (the car number minus 1): the window builds each
// car from these parts, in the car's own frame (origin on the road under the car's centre, +z
// forward, +y up, +x to the car's left).
namespace sd::window {

enum class CarStyle : std::uint8_t {
    Hatch,      // short body, tall cabin
    Coupe,      // long body, low cabin set back
    Truck,      // tall body, cabin forward, a bed behind
    Muscle,     // long low body, cabin back, wide rear wheels
    Racer,      // low body with a rear wing
    OpenWheel,  // a narrow body, wheels outside it, a driver's hoop
    Pod,        // a rounded bubble cabin over a thin body
};

struct CarModel {
    CarStyle style;
    glm::vec3 body;     // length along z, width along x, height of the body box
    float ride;         // the body's bottom above the road
    float cabinLength;  // along z
    float cabinHeight;
    float cabinShift;  // the cabin's centre along z from the car's centre (+ is forward)
    float wheelRadius;
    float wheelWidth;
    std::uint32_t bodyColor;   // 0xRRGGBB
    std::uint32_t cabinColor;  // 0xRRGGBB
    std::uint32_t trimColor;   // wing, bed, bumpers
};

inline constexpr int kCarModels = 28;
extern const std::array<CarModel, kCarModels> kCarModelTable;

// The model of car index `index`; out-of-range indices get the first car's.
[[nodiscard]] const CarModel& carModel(int index);

[[nodiscard]] inline glm::vec3 rgb(std::uint32_t c) {
    return {static_cast<float>((c >> 16) & 0xff) / 255.0f,
            static_cast<float>((c >> 8) & 0xff) / 255.0f, static_cast<float>(c & 0xff) / 255.0f};
}

}  // namespace sd::window
