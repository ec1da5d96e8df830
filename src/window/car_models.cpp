#include "window/car_models.hpp"

namespace sd::window {

// clang-format off
// Cars by index; their garage names in the comments. The body is the car's collider footprint
// (about 4 x 2 m) give or take its character. The cars with a suspension rig (3 and 9 a stretch
// rig, 6 the open-wheel one) ride high on narrow bodies, so that their rigs' arms show.
const std::array<CarModel, kCarModels> kCarModelTable = {{
    // style             body (l, w, h)         ride  cabL  cabH  cabZ  wheelR wheelW  body      cabin     trim
    {CarStyle::Hatch,     {3.6f, 1.8f, 0.70f}, 0.35f, 2.0f, 0.70f, -0.2f, 0.36f, 0.28f, 0x3a7bd5, 0xcfe3ff, 0x222222},  // Rookie
    {CarStyle::Hatch,     {3.5f, 1.7f, 0.65f}, 0.33f, 1.9f, 0.72f, -0.3f, 0.34f, 0.26f, 0xe94f37, 0xf6d8d2, 0x2b2b2b},  // Hatchback
    {CarStyle::Coupe,     {4.2f, 1.8f, 0.55f}, 0.32f, 1.8f, 0.55f, -0.4f, 0.38f, 0.28f, 0x2e8b57, 0xe8f0e0, 0xd4af37},  // Coupe 62
    {CarStyle::OpenWheel, {3.9f, 1.1f, 0.50f}, 0.70f, 1.3f, 0.55f, -0.3f, 0.34f, 0.34f, 0xff8c00, 0x202020, 0x101010},  // Sideways (rig)
    {CarStyle::Truck,     {4.6f, 2.1f, 1.00f}, 0.60f, 1.6f, 0.85f,  0.9f, 0.55f, 0.40f, 0x6b8e23, 0xdde8c8, 0x3b3b3b},  // Hauler
    {CarStyle::Muscle,    {4.5f, 1.9f, 0.60f}, 0.33f, 1.7f, 0.55f, -0.5f, 0.40f, 0.36f, 0x8b0000, 0x1c1c1c, 0xe0e0e0},  // V8 Brawler
    {CarStyle::OpenWheel, {4.2f, 0.9f, 0.45f}, 0.25f, 0.9f, 0.55f, -0.4f, 0.40f, 0.40f, 0xd00000, 0xffffff, 0x111111},  // Apex GT
    {CarStyle::Pod,       {4.0f, 1.9f, 0.45f}, 0.40f, 2.2f, 0.75f,  0.0f, 0.36f, 0.30f, 0x7b2fbe, 0x70e0ff, 0x00e0c0},  // Nova X
    {CarStyle::Pod,       {3.0f, 1.6f, 0.55f}, 0.32f, 1.8f, 0.80f,  0.0f, 0.30f, 0.24f, 0xf4d03f, 0xfffbe0, 0x555555},  // City Pod
    {CarStyle::OpenWheel, {3.9f, 1.2f, 0.55f}, 0.72f, 1.2f, 0.45f, -0.6f, 0.34f, 0.34f, 0xb22222, 0xf5deb3, 0xc0c0c0},  // Roadster (rig)
    {CarStyle::Truck,     {4.8f, 2.2f, 1.10f}, 0.70f, 1.5f, 0.90f,  1.1f, 0.62f, 0.45f, 0xe6b800, 0xfff2b0, 0x333333},  // Dumper
    {CarStyle::Muscle,    {4.6f, 1.95f, 0.58f}, 0.32f, 1.6f, 0.52f, -0.6f, 0.40f, 0.38f, 0x1f3a93, 0x111111, 0xffffff}, // Charger R
    {CarStyle::Racer,     {4.0f, 1.85f, 0.50f}, 0.28f, 1.7f, 0.50f, -0.2f, 0.35f, 0.30f, 0xffffff, 0x303030, 0xff2060},  // Slide S
    {CarStyle::OpenWheel, {3.2f, 1.2f, 0.50f}, 0.45f, 1.0f, 0.60f, -0.3f, 0.48f, 0.40f, 0x00a86b, 0xd0ffe8, 0x222222},  // Buggy
    {CarStyle::Coupe,     {4.6f, 1.9f, 0.60f}, 0.35f, 2.2f, 0.60f, -0.2f, 0.38f, 0.28f, 0x87ceeb, 0xffffff, 0xd0d0d0},  // Saloon 58
    {CarStyle::Truck,     {4.2f, 2.2f, 0.90f}, 1.10f, 1.8f, 0.80f,  0.2f, 0.90f, 0.60f, 0x4b0082, 0xe0d0ff, 0x202020},  // Monster
    {CarStyle::Muscle,    {4.7f, 2.0f, 0.62f}, 0.34f, 1.6f, 0.55f, -0.6f, 0.42f, 0.40f, 0x111111, 0x333333, 0xff4500},  // Big Block
    {CarStyle::Racer,     {4.2f, 1.85f, 0.50f}, 0.27f, 1.7f, 0.50f, -0.3f, 0.35f, 0.30f, 0x00ced1, 0x1b1b1b, 0xff00aa}, // Tandem
    {CarStyle::Racer,     {4.4f, 2.0f, 0.45f}, 0.25f, 1.5f, 0.45f, -0.2f, 0.36f, 0.34f, 0xffd700, 0x202020, 0x000000},  // Veloce
    {CarStyle::Pod,       {4.2f, 1.9f, 0.40f}, 0.45f, 2.0f, 0.65f,  0.2f, 0.34f, 0.30f, 0x00bfff, 0xe0ffff, 0xffffff},  // Ion
    {CarStyle::Truck,     {4.9f, 2.0f, 0.85f}, 0.55f, 1.7f, 0.80f,  0.8f, 0.50f, 0.36f, 0xa0522d, 0xf0e0d0, 0x2f2f2f},  // Pickup
    {CarStyle::Pod,       {3.8f, 1.8f, 0.40f}, 0.42f, 1.6f, 0.70f, -0.3f, 0.34f, 0.28f, 0x39ff14, 0x103010, 0x202020},  // Coil
    {CarStyle::Racer,     {4.3f, 1.9f, 0.48f}, 0.27f, 1.1f, 0.40f, -0.5f, 0.36f, 0.32f, 0xff6f91, 0xfff0f5, 0xffc75f},  // Summer Spyder
    {CarStyle::Hatch,     {3.0f, 1.5f, 0.75f}, 0.30f, 1.9f, 0.75f, -0.1f, 0.30f, 0.24f, 0x98fb98, 0xffffff, 0x444444},  // Kei
    {CarStyle::Coupe,     {4.8f, 1.9f, 0.62f}, 0.35f, 2.8f, 0.62f, -0.4f, 0.38f, 0.28f, 0x8b4513, 0xfff8dc, 0xdaa520},  // Estate 71
    {CarStyle::Muscle,    {4.5f, 1.95f, 0.60f}, 0.33f, 1.6f, 0.55f, -0.5f, 0.41f, 0.38f, 0xff4500, 0x111111, 0x111111}, // Torque
    {CarStyle::Racer,     {4.1f, 1.9f, 0.48f}, 0.26f, 1.6f, 0.48f, -0.3f, 0.35f, 0.32f, 0x9400d3, 0x181818, 0x00ff7f},  // Drift Pro
    {CarStyle::Racer,     {4.5f, 2.0f, 0.42f}, 0.24f, 1.4f, 0.42f, -0.3f, 0.36f, 0.34f, 0x2f2f2f, 0x0a0a0a, 0xc0c0c0},  // Phantom
}};
// clang-format on

const CarModel& carModel(int index) {
    if (index < 0 || index >= kCarModels) return kCarModelTable[0];
    return kCarModelTable[static_cast<std::size_t>(index)];
}

}  // namespace sd::window
