#include "rig/wheel_driver.hpp"

#include <cmath>

#include "platform/engine.hpp"

namespace sd {

namespace {

// Each wheel bounces a quarter turn after the one before, so the body seems to pitch and roll.
constexpr double kPhase[4] = {0.0, 1.5707963267948966, 3.141592653589793, 4.71238898038469};
constexpr double kTurn = 6.283185307179586;

// sin(rate * t + phase) with the angle wrapped in double first, so hours of game time lose no
// smoothness to single precision.
float wave(float rate, double t, double phase = 0.0) {
    return static_cast<float>(std::sin(std::fmod(static_cast<double>(rate) * t + phase, kTurn)));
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

void WheelDriver::update() {
    const double t = engine().time.time;
    const float steer = steerAngle * wave(steerRate, t);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        GameObject* wheel = wheels[i].get();
        if (!wheel) continue;
        Transform& node = wheel->transform();
        node.localPosition =
            restPosition[i] + glm::vec3(0.0f, travel * wave(travelRate, t, kPhase[i]), 0.0f);
        if (i == kFrontLeft || i == kFrontRight) {
            node.localRotation = restRotation[i] * glm::angleAxis(steer, kUpAxis);
        }
    }
}

}  // namespace sd
