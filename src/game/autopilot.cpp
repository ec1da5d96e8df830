#include "game/autopilot.hpp"

#include <algorithm>
#include <cmath>

namespace sd {

namespace {

float flatDistance2(const glm::vec3& a, const glm::vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

}  // namespace

DriveControls Autopilot::drive(const std::vector<track::LinePoint>& line, const Car& car) {
    DriveControls c;
    if (line.empty()) return c;
    // The nearest point, searched near the last one (the line may pass close to itself).
    const std::size_t from = cursor_ > 10 ? cursor_ - 10 : 0;
    const std::size_t to = std::min(line.size(), cursor_ + 40);
    float best = flatDistance2(line[cursor_].position, car.position);
    for (std::size_t i = from; i < to; ++i) {
        const float d = flatDistance2(line[i].position, car.position);
        if (d < best) {
            best = d;
            cursor_ = i;
        }
    }
    const track::LinePoint& here = line[cursor_];
    if (!car.onGround) return c;  // in the air: hands off, the landing takes the car as it comes

    // Pure pursuit: the arc through the point `ahead` metres on.
    const float speed = std::abs(car.speed);
    const float ahead = std::clamp(4.0f + 0.55f * speed, 7.0f, 26.0f);
    const track::LinePoint& goal = line[track::pointAt(line, here.distance + ahead)];
    const glm::vec3 local = glm::inverse(car.rotation) * (goal.position - car.position);
    // In the car's frame +z is ahead and +x its left: positive alpha is to the right.
    const float alpha = std::atan2(-local.x, std::max(local.z, 0.5f));
    const float reach = std::max(std::hypot(local.x, local.z), 1.0f);
    const float angle = std::atan(2.0f * kWheelbase * std::sin(alpha) / reach);
    c.steer = std::clamp(angle / std::max(car.steerLock, 0.05f), -1.0f, 1.0f);

    // Speed: the plan a little ahead (braking takes time), a jump's own speed on its run-up.
    const track::LinePoint& soon = line[track::pointAt(line, here.distance + 0.5f * speed + 2.0f)];
    float target = std::min(here.speed, soon.speed);
    if (here.jumpSpeed > 0.0f) target = here.jumpSpeed;
    // Slower where the car is off the line: come back before going on.
    const float off = std::sqrt(best);
    if (off > here.width * 0.3f) target = std::min(target, 12.0f);
    target = std::min(target, car.topSpeed);
    const float error = target - car.speed;
    if (here.jumpSpeed > 0.0f && error > 0.0f) {
        c.throttle = 1.0f;  // a jump's run-up: its speed as soon as the car can
    } else if (error >= 0.0f) {
        c.throttle = std::clamp(error * 0.6f + 0.3f, 0.0f, 1.0f);
    } else if (error > -1.5f) {
        c.throttle = 0.0f;
    } else {
        // Never locked: a car braking hard on a slope or in a slide spins.
        c.brake = std::clamp(-error * 0.25f, 0.0f, 0.7f);
    }
    return c;
}

}  // namespace sd
