#pragma once

#include <cstddef>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/track.hpp"

namespace sd {

struct CarHandling;

// The controls a driver sets in one frame.
struct DriveControls {
    float throttle = 0.0f;  // -1 to 1
    float steer = 0.0f;     // -1 left to 1 right
    float brake = 0.0f;     // 0 to 1
    bool handbrake = false;
};

// Drives a track's centre line: pure pursuit of a point some way ahead on the line (further the
// faster the car goes), at the line's planned speed, each jump at the speed it needs, hands off
// the controls while the car flies.
class Autopilot {
  public:
    // What the autopilot reads of the car.
    struct Car {
        glm::vec3 position;
        glm::quat rotation;
        float speed;      // forward, m/s
        bool onGround;    // a wheel touches
        float steerLock;  // the wheels' angle at full lock at this speed, radians
        float topSpeed;   // the car's own
    };

    [[nodiscard]] DriveControls drive(const std::vector<track::LinePoint>& line, const Car& car);
    // The line point nearest the car at the last call.
    [[nodiscard]] std::size_t cursor() const { return cursor_; }
    void reset() { cursor_ = 0; }

    static constexpr float kWheelbase = 2.65f;

  private:
    std::size_t cursor_ = 0;
};

}  // namespace sd
