#pragma once

#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "rig/rest_guard.hpp"

namespace sd {

class Vehicle;

// Moves the four wheel carriers of a car model that carries a suspension rig: on a car with a
// Vehicle, from the vehicle's own wheels (each carrier up and down from its rest place by its
// spring's travel, the front two turned by the steering); on a car without one, as a stand-in,
// bouncing and steering in game time so the rigs have work to do. Carried by the car, before its
// rig, so a frame's wheels move before the rig poses.
class WheelDriver final : public Component {
    SD_COMPONENT(WheelDriver)
  public:
    // It places the wheels where the vehicle, or game time, puts them.
    static constexpr bool kStillWhileTimeStops = true;
    static constexpr std::size_t kFrontLeft = 0, kFrontRight = 1, kBackLeft = 2, kBackRight = 3;
    std::array<Ref<GameObject>, 4> wheels;  // front left, front right, back left, back right

    float travel = 0.06f;      // world units above and below the rest place
    float travelRate = 7.0f;   // radians of bounce per game second
    float steerAngle = 0.45f;  // radians either side of straight ahead
    float steerRate = 1.3f;    // radians of steering sweep per game second

  private:
    void start();
    void update();
    void followVehicle(const Vehicle& vehicle);

    std::array<glm::vec3, 4> restPosition{};
    std::array<glm::quat, 4> restRotation{};
    // The car's vehicle as last found: the first live one of the object stays the first while it
    // lives (components are only ever added after it), so it is looked for again only once gone.
    Ref<Vehicle> vehicle_;
    rig::RestGuard<5> rest_;  // the car and its four wheels
};

}  // namespace sd
