#pragma once

#include <glm/glm.hpp>

#include "platform/component.hpp"
#include "platform/physics.hpp"

namespace sd {

// The player's car as a driven vehicle: throttle, brake and steering move the car object's
// transform with speed, inertia and a steering response that depends on speed, on the level's
// ground (non-trigger colliders under the car), blocked by raised obstacles (non-trigger colliders
// taller than a kerb) and falling where there is no ground, so that leaving the track carries the
// car into the reset volumes beside and below it. A level without any non-trigger collider besides
// the car's is driven flat, at the car's height.
//
// Lives on the car object whose collider (or a descendant's) carries the tag "CarCollider". It
// moves in game time only: a paused or finished level (time scale 0) keeps the car still.
class CarDriver final : public Component {
    SD_COMPONENT(CarDriver)
  public:
    // The driver's controls, set by the front end each frame: throttle from -1 (reverse) to 1,
    // steering from -1 (left) to 1 (right), the brake held or not.
    float throttle = 0.0f;
    float steer = 0.0f;
    bool brake = false;

    // Tuning, in metres, seconds and radians.
    float maxSpeed = 38.0f;        // top speed forward
    float maxReverseSpeed = 8.0f;  // top speed backward
    float acceleration = 12.0f;    // full throttle
    float braking = 30.0f;         // the brake, or reverse throttle while rolling forward
    float rollingDrag = 1.5f;      // the slowing of a car left to roll
    float airDrag = 0.004f;        // per metre per second of speed, on top of rolling drag
    float wheelbase = 2.6f;        // the turning circle: speed over wheelbase gives the turn rate
    float maxSteerAngle = 0.6f;    // the wheels' angle at full lock, standing still
    float steerFalloffSpeed = 10.0f;  // at this speed full lock is halved; twice it, a fifth
    float steerRate = 5.0f;           // how fast the wheel follows the control, per second
    float grip = 8.0f;                // how fast sideways sliding dies away, per second
    float gravity = 20.0f;
    float stepHeight = 0.6f;  // ground up to this far above the wheels is driven onto

    // Forward speed in metres per second (negative in reverse).
    [[nodiscard]] float speed() const;
    [[nodiscard]] const glm::vec3& velocity() const { return velocity_; }
    // Whether the car stood on ground in the last frame (always true on a level without ground).
    [[nodiscard]] bool grounded() const { return grounded_; }
    // The collider that carries the car's tag: its own, else the first descendant's. Null when the
    // car has none.
    [[nodiscard]] Collider* body() const;

  private:
    void start();
    void update();

    void drive(float dt, glm::vec3& forward);
    void move(const glm::vec3& delta);
    [[nodiscard]] bool blocked(const glm::vec3& oldMin, const glm::vec3& oldMax) const;
    // The highest ground top under the car's footprint within reach of its wheels, and whether
    // the level has any solid collider at all.
    bool groundUnder(float bottom, float& top, bool& anyGround) const;
    // Calls `visit(min, max)` with the box of every usable solid collider outside the car, until
    // it returns true; true when one did.
    template <class Visit>
    bool anyOtherSolid(Visit visit) const;

    Ref<Collider> body_;
    glm::vec3 velocity_{0.0f};
    float wheel_ = 0.0f;  // the steering wheel's position, following `steer`
    bool grounded_ = true;
};

// A collider's box in world space, as the physics step tests it (axis-aligned; scaled by every
// ancestor's scale, rotation ignored).
void colliderBounds(const Collider& collider, glm::vec3& min, glm::vec3& max);

}  // namespace sd
