#pragma once

#include <array>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/component.hpp"

namespace sd {

struct VehicleBody;

// The figures of a raycast vehicle: a box chassis on four wheels, each a ray with a spring. All in
// metres, kilograms, newtons and seconds, in the car object's own frame (origin at the ground
// under the car at rest, +z forward, +y up).
struct VehicleTuning {
    float mass = 1200.0f;
    glm::vec3 chassisHalf{0.9f, 0.35f, 2.0f};  // half extents of the chassis box
    float chassisLift = 0.8f;                  // the box's centre above the origin
    float wheelRadius = 0.38f;
    float wheelTrack = 0.85f;  // each wheel's distance sideways from the middle
    float frontAxle = 1.35f;   // the axles' places along the car
    float rearAxle = -1.3f;
    float connectionHeight = 0.8f;      // where each spring meets the chassis, above the origin
    float suspensionRest = 0.45f;       // the spring's length at rest, without load
    float suspensionTravel = 0.3f;      // how far it compresses at most
    float suspensionStiffness = 30.0f;  // per unit of the car's mass
    float dampingCompression = 2.4f;
    float dampingRelaxation = 3.2f;
    float maxSuspensionForce = 40000.0f;
    float frontGrip = 2.0f;  // friction slip of the front tyres
    float rearGrip = 2.0f;
    float rollInfluence = 0.05f;  // how much cornering forces roll the body (0: none)
    float linearDamping = 0.02f;
    float angularDamping = 0.3f;
    // In the air the car rights itself toward level at this rate (per second per radian of tilt),
    // so that it lands on its wheels; 0 leaves it to fly as it was thrown.
    float airLevelling = 3.0f;
    enum class Drive { Rear, Front, All } drive = Drive::Rear;
};

// A car body in the physics world (Bullet's raycast vehicle): the physics step moves its object,
// whose transform follows the chassis. A solid Collider on the same object stays the car's
// collider for trigger volumes and is not an obstacle of its own.
//
// The world is made on the first step in which some vehicle is driven (any control set): until
// then the car stands where its object was placed, and a scene whose car is never driven (the
// economy simulator's) costs nothing of the physics world.
class Vehicle final : public Component {
    SD_COMPONENT(Vehicle)
  public:
    Vehicle();
    ~Vehicle() override;

    VehicleTuning tuning;

    // Controls, applied at every physics step until changed.
    float engineForce = 0.0f;  // newtons over the driven wheels; negative drives backwards
    float brakeForce = 0.0f;   // newtons over all four wheels
    float steering = 0.0f;     // the front wheels' angle, radians, positive to the right
    bool handbrake = false;    // locks the rear wheels and lets them slide

    // State after the last step.
    [[nodiscard]] float forwardSpeed() const { return forwardSpeed_; }  // m/s, negative backwards
    [[nodiscard]] const glm::vec3& velocity() const { return velocity_; }
    [[nodiscard]] int wheelsOnGround() const;
    [[nodiscard]] bool wheelOnGround(int wheel) const { return contact_[wheel]; }
    // Wheel centres and rotations in world space (front left, front right, rear left, rear
    // right), steering and spin included.
    [[nodiscard]] const glm::vec3& wheelPosition(int wheel) const { return wheelPos_[wheel]; }
    [[nodiscard]] const glm::quat& wheelRotation(int wheel) const { return wheelRot_[wheel]; }
    // Whether the body is in the physics world yet (the first driven step puts it there).
    [[nodiscard]] bool simulated() const { return body_ != nullptr; }

    // Puts the car at rest at `position` and `rotation` (world).
    void place(const glm::vec3& position, const glm::quat& rotation);

  private:
    friend class Physics;
    friend struct PhysicsWorld;
    void awake();
    void start();
    void onDestroy();
    void restWheels();

    std::unique_ptr<VehicleBody> body_;
    float forwardSpeed_ = 0.0f;
    glm::vec3 velocity_{0.0f};
    std::array<bool, 4> contact_{true, true, true, true};
    std::array<glm::vec3, 4> wheelPos_{};
    std::array<glm::quat, 4> wheelRot_{};
};

}  // namespace sd
