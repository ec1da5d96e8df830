// The rigged car models pose their suspension from the vehicle's own wheels and steering.
#include <gtest/gtest.h>

#include "game/car_driver.hpp"
#include "game/scenes.hpp"
#include "platform/engine.hpp"
#include "platform/preference_store.hpp"
#include "platform/vehicle.hpp"
#include "profile/keys.hpp"
#include "rig/wheel_driver.hpp"

namespace sd {
namespace {

TEST(CarRig, TheWheelCarriersFollowTheVehiclesSpringsAndSteering) {
    for (int car : {3, 6}) {  // the stretch rig's off-roader and the open-wheel racer
        MemoryStore store;
        Engine engine(Services{&store});
        registerGameScenes(engine);
        store.setInt(keys::levelActual, 50);
        store.setInt(keys::cocheIndex, car);
        store.setInt(keys::CarAngle, 1);  // a chosen angle: the chosen car is the one shown
        engine.startGame(kLevelScene);
        CarDriver* driver = engine.findObjectOfType<CarDriver>();
        WheelDriver* wheels = engine.findObjectOfType<WheelDriver>();
        ASSERT_TRUE(driver && wheels) << "car index " << car;
        GameObject& frontLeft = *wheels->wheels[WheelDriver::kFrontLeft];
        const glm::vec3 rest = frontLeft.transform().localPosition;
        const glm::quat straight = frontLeft.transform().localRotation;

        driver->throttle = 1.0f;
        for (int i = 0; i < 60; ++i) engine.tick(1.0 / 60.0);
        // Under the car's weight the springs are compressed: the carriers stand higher.
        const Vehicle& v = *driver->vehicle();
        const float lift = frontLeft.transform().localPosition.y - rest.y;
        EXPECT_GT(lift, 0.01f) << "car index " << car;
        EXPECT_LE(lift, v.tuning.suspensionTravel + 1e-4f);

        driver->steer = 1.0f;
        for (int i = 0; i < 30; ++i) engine.tick(1.0 / 60.0);
        ASSERT_GT(v.steering, 0.05f);
        const glm::quat turned = glm::inverse(straight) * frontLeft.transform().localRotation;
        EXPECT_NEAR(glm::angle(turned), v.steering, 1e-3f) << "car index " << car;
        // Steering right turns the wheel's forward toward -x.
        EXPECT_LT((turned * glm::vec3(0.0f, 0.0f, 1.0f)).x, 0.0f);
    }
}

// The carriers follow whichever vehicle the car has now: with its vehicle gone they bounce as the
// stand-in does, and a vehicle given to the car later is followed again.
TEST(CarRig, TheWheelCarriersFollowTheVehicleTheCarHasNow) {
    MemoryStore store;
    Engine engine(Services{&store});
    registerGameScenes(engine);
    store.setInt(keys::levelActual, 50);
    store.setInt(keys::cocheIndex, 3);
    store.setInt(keys::CarAngle, 1);
    engine.startGame(kLevelScene);
    WheelDriver* wheels = engine.findObjectOfType<WheelDriver>();
    ASSERT_TRUE(wheels);
    GameObject& car = wheels->gameObject();
    Vehicle* vehicle = car.getComponent<Vehicle>();
    ASSERT_TRUE(vehicle);
    GameObject& frontLeft = *wheels->wheels[WheelDriver::kFrontLeft];
    for (int i = 0; i < 10; ++i) engine.tick(1.0 / 60.0);
    const glm::vec3 parked = frontLeft.transform().localPosition;
    const glm::quat straight = frontLeft.transform().localRotation;
    for (int i = 0; i < 10; ++i) engine.tick(1.0 / 60.0);
    EXPECT_EQ(frontLeft.transform().localPosition, parked);  // a parked car's wheels stand

    engine.destroy(*vehicle);
    engine.tick(1.0 / 60.0);
    const glm::vec3 bouncing = frontLeft.transform().localPosition;
    engine.tick(1.0 / 60.0);
    EXPECT_NE(frontLeft.transform().localPosition, bouncing);  // the stand-in moves them

    Vehicle& again = car.addComponent<Vehicle>();
    again.steering = 0.3f;
    for (int i = 0; i < 3; ++i) engine.tick(1.0 / 60.0);
    const glm::quat turned = glm::inverse(straight) * frontLeft.transform().localRotation;
    EXPECT_NEAR(glm::angle(turned), 0.3f, 1e-4f);  // the new vehicle's steering
}

}  // namespace
}  // namespace sd
