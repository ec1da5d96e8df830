/*
 * Drives a car through small hand-built levels at sixty frames a second and checks how it moves.
 * The Drive helper builds the level and the car in one scene; tests set throttle, steer and brakes
 * on the driver, let time pass and read speed, position and heading. Most expectations are bounds,
 * so the handling can be tuned within them, but the repeatability and stopped-time checks compare
 * positions exactly. The last test watches the time scale, which drops to 0 when the driver
 * triggers the level's fall reset.
 */
#include "game/car_driver.hpp"

#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "level/reset_collider.hpp"
#include "platform/engine.hpp"
#include "platform/physics.hpp"
#include "platform/vehicle.hpp"

namespace sd {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Counts the car's entries into its trigger volume.
class EntryCounter final : public Component {
    SD_COMPONENT(EntryCounter)
  public:
    int entries = 0;

  private:
    void onTriggerEnter(Collider&) { ++entries; }
};

const ClassInfo& EntryCounter::classInfo() {
    static const ClassInfo info{"EntryCounter"};
    return info;
}

// The position is the box's centre, so its top lies half the height above: a track at y = -1 with
// height 2 has its surface at y = 0. The collider is returned so that a caller can go on to its
// object and add more components.
Collider& box(Scene& scene, const char* name, glm::vec3 centre, glm::vec3 size, bool trigger) {
    GameObject& o = scene.create(name);
    o.transform().localPosition = centre;
    Collider& c = o.addComponent<Collider>();
    c.size = size;
    c.isTrigger = trigger;
    return c;
}

// A car standing at the origin, heading +z, with its wheels on y = 0; `world` adds the level.
struct Drive {
    explicit Drive(std::function<void(Scene&)> world = {}) {
        // Captures `world` by value, because the engine keeps this builder after the constructor's
        // parameter is gone. The level is built before the car.
        engine.registerScene(0, [world](Scene& scene) {
            if (world) world(scene);
            GameObject& car = scene.create("Car");
            car.setTag("CarCollider");
            Collider& body = car.addComponent<Collider>();
            body.size = {2.0f, 1.5f, 4.0f};
            // Half the height of 1.5, which puts the underside of the box at the object's origin,
            // y = 0.
            body.center = {0.0f, 0.75f, 0.0f};
            car.addComponent<CarDriver>();
        });
        engine.startGame(0);
        // Points into the loaded scene, so it is good only as long as that scene stays loaded.
        driver = engine.findObjectOfType<CarDriver>();
    }
    void seconds(double s) {
        // Rounds to the nearest frame, since a quotient such as 0.2 / kFrame may land just under
        // 12 and truncation would then drop a frame.
        for (int i = 0; i < static_cast<int>(std::lround(s / kFrame)); ++i) engine.tick(kFrame);
    }
    [[nodiscard]] glm::vec3 position() const { return driver->gameObject().transform().position(); }
    // Radians from +z, in the range -pi to pi: 0 straight ahead and -pi/2 when facing -x, so right
    // turns make it negative.
    [[nodiscard]] float heading() const {
        const glm::vec3 f = driver->gameObject().transform().forward();
        return std::atan2(f.x, f.z);
    }

    Engine engine;
    CarDriver* driver = nullptr;
};

// Open ground four kilometres across, as triangles (what a track's surfaces are).
void flatGround(Scene& scene) {
    MeshCollider& ground = scene.create("Ground").addComponent<MeshCollider>();
    const float h = 2000.0f;
    ground.vertices = std::make_shared<const std::vector<glm::vec3>>(
        std::vector<glm::vec3>{{h, 0.0f, -h}, {h, 0.0f, h}, {-h, 0.0f, h}, {-h, 0.0f, -h}});
    // Both triangles are wound so that (b - a) x (c - a) points up; for 0, 2, 1 that is (0, 4h²,
    // 0).
    ground.indices = std::make_shared<const std::vector<std::uint32_t>>(
        std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2});
}

TEST(CarDriver, AcceleratesTowardItsTopSpeedBrakesAndReverses) {
    Drive d(flatGround);
    // No control is touched yet: the car must report itself grounded without a physics world
    // behind it.
    d.seconds(0.5);
    EXPECT_FALSE(d.engine.physics.worldMade()) << "an undriven car makes no physics world";
    EXPECT_TRUE(d.driver->grounded());

    d.driver->throttle = 1.0f;
    d.seconds(1.0);
    const float afterOne = d.driver->speed();
    EXPECT_GT(afterOne, 3.0f);
    d.seconds(14.0);
    EXPECT_GT(d.driver->speed(), d.driver->handling.topSpeed * 0.8f);
    EXPECT_LE(d.driver->speed(), d.driver->handling.topSpeed + 0.5f);
    EXPECT_GT(d.position().z, 200.0f);
    EXPECT_NEAR(d.position().x, 0.0f, 0.2f);
    EXPECT_NEAR(d.position().y, 0.0f, 0.3f) << "on its wheels on the ground";

    // Off the throttle the car rolls on and slows; the brake stops it much sooner.
    d.driver->throttle = 0.0f;
    // Rolling freely for a second must cost between 0.2 and 4 units of speed, which tells coasting
    // apart from both frictionless rolling and braking.
    const float before = d.driver->speed();
    d.seconds(1.0);
    EXPECT_LT(d.driver->speed(), before - 0.2f);
    EXPECT_GT(d.driver->speed(), before - 4.0f);
    d.driver->brake = true;
    d.seconds(4.0);
    EXPECT_NEAR(d.driver->speed(), 0.0f, 0.3f);

    // Reverse from standstill, slower than forward.
    d.driver->brake = false;
    d.driver->throttle = -1.0f;
    d.seconds(6.0);
    EXPECT_LT(d.driver->speed(), -3.0f);
    EXPECT_GE(d.driver->speed(), -d.driver->handling.reverseSpeed - 0.5f);
}

TEST(CarDriver, SteeringTurnsARollingCarRightAndLessSharplyAtSpeed) {
    // The turn rate at full lock after reaching a speed.
    const auto turnRateAt = [](float speed) {
        Drive car(flatGround);
        car.driver->throttle = 1.0f;
        // Gives up after 1200 frames, or 20 seconds, so a car that never reaches the speed cannot
        // hang the test.
        for (int i = 0; i < 60 * 20 && car.driver->speed() < speed; ++i) car.seconds(kFrame);
        car.driver->throttle = 0.2f;
        car.driver->steer = 1.0f;
        car.seconds(0.5);  // the wheel reaches its lock
        const float before = car.heading();
        car.seconds(0.25);
        // A change of 0.2 radians over the quarter second is a rate of 0.8. The angle is not
        // unwrapped, so the measure holds only while the car has turned less than half a circle
        // from its start.
        return std::abs(car.heading() - before) / 0.25f;
    };
    const float slow = turnRateAt(8.0f);
    const float fast = turnRateAt(28.0f);
    EXPECT_GT(slow, 0.4f);
    EXPECT_LT(fast, slow * 1.2f) << "the lock narrows with speed";

    // Steering right turns the heading clockwise seen from above: toward -x.
    Drive right(flatGround);
    right.driver->throttle = 1.0f;
    right.seconds(1.0);
    right.driver->steer = 1.0f;
    right.seconds(1.5);
    EXPECT_LT(right.position().x, -1.0f);
    EXPECT_LT(right.heading(), -0.3f);
}

TEST(CarDriver, WallsStopTheCarKerbsDoNot) {
    Drive d([](Scene& scene) {
        flatGround(scene);
        // The top is at y = 0.2 and it spans z = 13 to 17. The wall's near face is at z = 59.5,
        // and the car's nose is 2 ahead of its position, so a held car stands near z = 57.5,
        // between the two bounds below.
        box(scene, "Kerb", {0.0f, 0.1f, 15.0f}, {20.0f, 0.2f, 4.0f}, false);
        box(scene, "Wall", {0.0f, 1.5f, 60.0f}, {20.0f, 3.0f, 1.0f}, false);
    });
    d.driver->throttle = 1.0f;
    d.seconds(10.0);
    EXPECT_LT(d.position().z, 60.0f) << "the wall holds the car";
    EXPECT_GT(d.position().z, 40.0f) << "the kerb did not";

    // The car can always back away from what it ran into.
    d.driver->throttle = -1.0f;
    const float z = d.position().z;
    d.seconds(2.0);
    EXPECT_LT(d.position().z, z - 1.0f);
}

TEST(CarDriver, DrivingOffTheTrackFallsIntoTheVolumeBelow) {
    Drive d([](Scene& scene) {
        // Spans z = -10 to 50 with its surface at y = 0, so the car starts on it with 50 units of
        // road ahead.
        box(scene, "Track", {0.0f, -1.0f, 20.0f}, {16.0f, 2.0f, 60.0f}, false);
        box(scene, "Below", {0.0f, -30.0f, 20.0f}, {200.0f, 2.0f, 300.0f}, true)
            .gameObject()
            .addComponent<EntryCounter>();
    });
    d.driver->throttle = 1.0f;
    d.seconds(1.0);
    EXPECT_TRUE(d.driver->grounded());
    d.seconds(6.0);  // past the end of the track at z = 50
    EXPECT_FALSE(d.driver->grounded());
    EXPECT_LT(d.position().y, -20.0f);
    // Exactly one: entering is reported once, not for each frame spent inside the volume.
    EXPECT_EQ(d.engine.findObjectOfType<EntryCounter>()->entries, 1);
}

TEST(CarDriver, TheSameInputsGiveTheSameRunAndAStoppedLevelHoldsTheCar) {
    // Each run builds its own engine and mixes forward drive, reverse, a steering sweep of about
    // 314 frames per cycle and the handbrake on frames 251 to 279. The paths are compared without
    // tolerance, so any state leaking between runs or any varying step shows up.
    const auto run = [] {
        Drive d(flatGround);
        std::vector<glm::vec3> path;
        for (int i = 0; i < 600; ++i) {
            d.driver->throttle = i < 400 ? 1.0f : -0.5f;
            d.driver->steer = std::sin(static_cast<float>(i) * 0.02f);
            d.driver->handbrake = i > 250 && i < 280;
            d.engine.tick(kFrame);
            path.push_back(d.position());
        }
        return path;
    };
    EXPECT_EQ(run(), run());

    Drive d(flatGround);
    d.driver->throttle = 1.0f;
    d.seconds(2.0);
    // The engine still ticks below, but scaled time stands, so the position must not change by a
    // single bit.
    d.engine.time.timeScale = 0.0f;
    const glm::vec3 at = d.position();
    d.seconds(1.0);
    EXPECT_EQ(d.position(), at);
}

// A level with a reset volume far below, as every track has.
void groundAndResetVolume(Scene& scene) {
    // The closed ground keeps the car from ever reaching the volume, so a reset in these levels
    // has to be started by the driver.
    flatGround(scene);
    ResetCollider& reset = box(scene, "FallBelow", {0.0f, -40.0f, 0.0f}, {10.0f, 2.0f, 10.0f}, true)
                               .gameObject()
                               .addComponent<ResetCollider>();
    reset.canvas = scene.create("Canvas");
    reset.loadingScreen = scene.create("LoadingScreen");
}

TEST(CarDriver, ACarOnItsRoofOrStuckGetsTheFallReset) {
    Drive d(groundAndResetVolume);
    // The physics world is made only once the car is driven, and the vehicle must exist before it
    // can be placed.
    d.driver->throttle = 0.1f;
    d.seconds(0.2);
    Vehicle* v = d.driver->vehicle();
    ASSERT_NE(v, nullptr);
    // A half turn about z puts the car on its roof, up vector near (0, -1, 0), two units above the
    // ground. The checks below bracket the reset: not yet after one second, done after three.
    v->place({0.0f, 2.0f, 0.0f}, glm::angleAxis(3.14159f, glm::vec3(0.0f, 0.0f, 1.0f)));
    d.seconds(1.0);
    EXPECT_LT(d.driver->gameObject().transform().up().y, 0.0f);
    EXPECT_EQ(d.engine.time.timeScale, 1.0f);
    d.seconds(2.0);
    EXPECT_EQ(d.engine.time.timeScale, 0.0f) << "the fall reset stopped the level";
    EXPECT_TRUE(d.engine.findObjectOfType<ResetCollider>()->loadingScreen->activeSelf());

    // Against a wall with the throttle held: stuck, and after some seconds the same reset.
    Drive stuck([](Scene& scene) {
        groundAndResetVolume(scene);
        box(scene, "Wall", {0.0f, 1.5f, 8.0f}, {20.0f, 3.0f, 1.0f}, false);
    });
    stuck.driver->throttle = 1.0f;
    // The wall's near face is 5.5 units ahead of the nose, so this time covers the approach and
    // the first moments of pushing. The reset has to come between 3 and 7 seconds after the start.
    stuck.seconds(3.0);
    EXPECT_EQ(stuck.engine.time.timeScale, 1.0f);
    stuck.seconds(4.0);
    EXPECT_EQ(stuck.engine.time.timeScale, 0.0f) << "stuck at the wall";
    EXPECT_TRUE(stuck.engine.log().contains("The car is stuck: the level starts again"));
}

}  // namespace
}  // namespace sd
