#include "rig/wheel_driver.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine.hpp"
#include "platform/vehicle.hpp"

namespace sd {

namespace {

constexpr double kTurn = 6.283185307179586;

// The angle rate * t wrapped in double first, so hours of game time lose no smoothness to single
// precision.
double angle(float rate, double t) {
    return std::fmod(static_cast<double>(rate) * t, kTurn);
}

}  // namespace

const ClassInfo& WheelDriver::classInfo() {
    static const ClassInfo info{"WheelDriver"};
    return info;
}

void WheelDriver::start() {
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        if (GameObject* wheel = wheels[i].get()) {
            restPosition[i] = wheel->transform().localPosition;
            restRotation[i] = wheel->transform().localRotation;
        }
    }
}

void WheelDriver::followVehicle(const Vehicle& vehicle) {
    const Transform& car = gameObject().transform();
    const glm::quat toCar = glm::inverse(car.rotation());
    const glm::vec3 origin = car.position();
    const VehicleTuning& k = vehicle.tuning;
    // A wheel at its spring's full length stands at the carrier's rest place.
    const float extended = k.connectionHeight - k.suspensionRest;
    const glm::quat steering = glm::angleAxis(-vehicle.steering, kUpAxis);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        GameObject* wheel = wheels[i].get();
        if (!wheel) continue;
        const glm::vec3 local = toCar * (vehicle.wheelPosition(static_cast<int>(i)) - origin);
        const float lift = std::clamp(local.y - extended, 0.0f, k.suspensionTravel);
        Transform& node = wheel->transform();
        node.localPosition = restPosition[i] + glm::vec3(0.0f, lift, 0.0f);
        if (i == kFrontLeft || i == kFrontRight) node.localRotation = restRotation[i] * steering;
    }
}

void WheelDriver::update() {
    if (!vehicle_) vehicle_ = gameObject().getComponent<Vehicle>();
    if (const Vehicle* vehicle = vehicle_.get()) {
        // A parked car's wheels stand where the last frame put them: what places them (the car,
        // the vehicle's wheels and springs, the steering) is compared, and they are placed again
        // only when something differs.
        std::array<const Transform*, 1 + 4> nodes{&gameObject().transform()};
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            const GameObject* wheel = wheels[i].get();
            nodes[1 + i] = wheel ? &wheel->transform() : nullptr;
        }
        const VehicleTuning& k = vehicle->tuning;
        std::array<float, 16> read{vehicle->steering, k.connectionHeight, k.suspensionRest,
                                   k.suspensionTravel};
        for (int i = 0; i < 4; ++i) {
            const glm::vec3& at = vehicle->wheelPosition(i);
            std::copy(&at.x, &at.x + 3, read.begin() + 4 + 3 * i);
        }
        if (rest_.atRest(nodes.data(), nodes.size(), read)) return;
        followVehicle(*vehicle);
        rest_.settled(nodes.data());
        return;
    }

    const double t = engine().time.time;
    const float steer = steerAngle * static_cast<float>(std::sin(angle(steerRate, t)));
    const glm::quat steering = glm::angleAxis(steer, kUpAxis);
    // Each wheel bounces a quarter turn after the one before, so the body seems to pitch and
    // roll: the sine of the angle plus 0, 1, 2 and 3 quarter turns is s, c, -s, -c.
    const double bounce = angle(travelRate, t);
    const float s = static_cast<float>(std::sin(bounce));
    const float c = static_cast<float>(std::cos(bounce));
    const float heights[4] = {s, c, -s, -c};
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        GameObject* wheel = wheels[i].get();
        if (!wheel) continue;
        Transform& node = wheel->transform();
        node.localPosition = restPosition[i] + glm::vec3(0.0f, travel * heights[i], 0.0f);
        if (i == kFrontLeft || i == kFrontRight) {
            node.localRotation = restRotation[i] * steering;
        }
    }
}

}  // namespace sd
