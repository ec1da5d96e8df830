#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "game/autopilot.hpp"
#include "game/track.hpp"
#include "platform/component.hpp"
#include "platform/physics.hpp"
#include "platform/vehicle.hpp"

namespace sd {

// How a car drives: the figures its car type and model give it (see car_handling.hpp).
struct CarHandling {
    float mass = 1200.0f;       // kg
    float power = 9000.0f;      // the engine's pull at standstill, N
    float topSpeed = 34.0f;     // m/s forward
    float reverseSpeed = 9.0f;  // m/s backward
    float brake = 16000.0f;     // N at full brake
    float frontGrip = 2.2f;     // tyre friction, front and rear
    float rearGrip = 2.2f;
    float stiffness = 32.0f;     // suspension, per unit of mass
    float damping = 3.0f;        // suspension, on the way back out
    float travel = 0.3f;         // suspension travel, m
    float steerAngle = 0.55f;    // full lock standing still, radians
    float steerFalloff = 14.0f;  // at this speed full lock is halved
    float steerRate = 4.0f;      // how fast the wheel follows the control, per second
    float rollInfluence = 0.04f;
    VehicleTuning::Drive drive = VehicleTuning::Drive::Rear;
};

// The player's car as a driven vehicle: the controls a front end, a script or the autopilot set
// (throttle, brake and reverse, steering that eases with speed, handbrake) become the engine force,
// brakes and wheel angle of the car object's Vehicle, which the physics step moves. A car on its
// roof, or stuck with the throttle held, for a few seconds gets the level's fall reset.
//
// Lives on the car object whose collider (or a descendant's) carries the tag "CarCollider". It
// moves in game time only: a paused or finished level (time scale 0) keeps the car still.
class CarDriver final : public Component {
    SD_COMPONENT(CarDriver)
  public:
    // It drives only while game time passes.
    static constexpr bool kStillWhileTimeStops = true;
    // The driver's controls: throttle from -1 (reverse; a brake while rolling forward) to 1,
    // steering from -1 (left) to 1 (right), the brake from 0 to 1, the handbrake held or not.
    float throttle = 0.0f;
    float steer = 0.0f;
    float brake = 0.0f;
    bool handbrake = false;
    // The autopilot drives the shown track's centre line, setting the controls above itself each
    // frame.
    bool autopilot = false;

    CarHandling handling;
    // Seconds on the roof, or stuck with the throttle held, before the fall reset.
    float roofSeconds = 2.5f;
    float stuckSeconds = 4.0f;

    // Forward speed in metres per second (negative in reverse).
    [[nodiscard]] float speed() const;
    [[nodiscard]] glm::vec3 velocity() const;
    // Whether a wheel touched the ground in the last step (true before the car first moves).
    [[nodiscard]] bool grounded() const;
    // The collider that carries the car's tag: its own, else the first descendant's. Null when the
    // car has none.
    [[nodiscard]] Collider* body() const;
    [[nodiscard]] Vehicle* vehicle() const { return vehicle_.get(); }
    // The front wheels' angle now, radians, positive right.
    [[nodiscard]] float wheelAngle() const;

  private:
    void awake();
    void start();
    void update();
    void fallReset(const char* why);
    void pilot();

    Ref<Collider> body_;
    Ref<Vehicle> vehicle_;
    float wheel_ = 0.0f;  // the steering wheel's position, following `steer`
    float roof_ = 0.0f;   // seconds upside down
    float stuck_ = 0.0f;  // seconds stuck with the throttle held
    bool resetAsked_ = false;
    std::shared_ptr<const track::Shape> track_;
    Autopilot pilot_;
};

// A collider's box in world space, as the physics step tests it (axis-aligned; scaled by every
// ancestor's scale, rotation ignored).
void colliderBounds(const Collider& collider, glm::vec3& min, glm::vec3& max);

}  // namespace sd
