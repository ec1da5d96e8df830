#pragma once

#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/component.hpp"
#include "platform/game_object.hpp"

namespace sd {

// A stand-in for the driving model of a car that carries a suspension rig: every frame it moves
// the four wheel carriers up and down from their rest places (suspension travel) and steers the
// front two about their up axis, in game time, so the rigs have work to do and stand still with
// the game. Carried by the car, before its rig, so a frame's wheels move before the rig poses.
class WheelDriver final : public Component {
    SD_COMPONENT(WheelDriver)
  public:
    static constexpr std::size_t kFrontLeft = 0, kFrontRight = 1, kBackLeft = 2, kBackRight = 3;
    std::array<Ref<GameObject>, 4> wheels;  // front left, front right, back left, back right

    float travel = 0.06f;      // world units above and below the rest place
    float travelRate = 7.0f;   // radians of bounce per game second
    float steerAngle = 0.45f;  // radians either side of straight ahead
    float steerRate = 1.3f;    // radians of steering sweep per game second

  private:
    void start();
    void update();

    std::array<glm::vec3, 4> restPosition{};
    std::array<glm::quat, 4> restRotation{};
};

}  // namespace sd
