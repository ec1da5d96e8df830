#include "game/car_driver.hpp"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "platform/engine.hpp"
#include "platform/physics.hpp"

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

Collider& box(Scene& scene, const char* name, glm::vec3 centre, glm::vec3 size, bool trigger) {
    GameObject& o = scene.create(name);
    o.transform().localPosition = centre;
    Collider& c = o.addComponent<Collider>();
    c.size = size;
    c.isTrigger = trigger;
    return c;
}

// A car standing at the origin, heading +z, with its wheels at y = 0; `world` adds the level.
struct Drive {
    explicit Drive(std::function<void(Scene&)> world = {}) {
        engine.registerScene(0, [world](Scene& scene) {
            if (world) world(scene);
            GameObject& car = scene.create("Car");
            car.setTag("CarCollider");
            car.transform().localPosition = {0.0f, 0.75f, 0.0f};
            car.addComponent<Collider>().size = {2.0f, 1.5f, 4.0f};
            car.addComponent<CarDriver>();
        });
        engine.startGame(0);
        driver = engine.findObjectOfType<CarDriver>();
    }
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(std::lround(s / kFrame)); ++i) engine.tick(kFrame);
    }
    [[nodiscard]] glm::vec3 position() const { return driver->gameObject().transform().position(); }
    [[nodiscard]] float heading() const {
        const glm::vec3 f = driver->gameObject().transform().forward();
        return std::atan2(f.x, f.z);
    }

    Engine engine;
    CarDriver* driver = nullptr;
};

void flatGround(Scene& scene) {
    box(scene, "Ground", {0.0f, -1.0f, 0.0f}, {2000.0f, 2.0f, 2000.0f}, false);
}

TEST(CarDriver, AcceleratesToItsTopSpeedAndRollsOnAfterTheThrottle) {
    Drive d(flatGround);
    d.driver->throttle = 1.0f;
    d.seconds(1.0);
    const float afterOne = d.driver->speed();
    EXPECT_GT(afterOne, 5.0f);
    d.seconds(10.0);
    EXPECT_NEAR(d.driver->speed(), d.driver->maxSpeed, 0.5f);
    EXPECT_LE(d.driver->speed(), d.driver->maxSpeed);
    EXPECT_GT(d.position().z, 200.0f);
    EXPECT_NEAR(d.position().x, 0.0f, 1e-3f);

    // Inertia: off the throttle the car rolls on and slows; the brake stops it much sooner.
    d.driver->throttle = 0.0f;
    const float z = d.position().z;
    d.seconds(1.0);
    EXPECT_GT(d.position().z - z, 25.0f);
    EXPECT_LT(d.driver->speed(), d.driver->maxSpeed - 1.0f);
    EXPECT_GT(d.driver->speed(), 20.0f);
    d.driver->brake = true;
    d.seconds(1.5);
    EXPECT_FLOAT_EQ(d.driver->speed(), 0.0f);

    // Reverse from standstill, slower than forward.
    d.driver->brake = false;
    d.driver->throttle = -1.0f;
    d.seconds(5.0);
    EXPECT_NEAR(d.driver->speed(), -d.driver->maxReverseSpeed, 0.1f);
}

TEST(CarDriver, SteeringTurnsOnlyARollingCarAndLessAtSpeed) {
    Drive d(flatGround);
    d.driver->steer = 1.0f;
    d.seconds(1.0);
    EXPECT_FLOAT_EQ(d.heading(), 0.0f) << "a car that does not roll does not turn";

    // The turn rate in the second after reaching a speed, at full lock.
    const auto turnRateAt = [](float speed) {
        Drive car(flatGround);
        car.driver->throttle = 1.0f;
        while (car.driver->speed() < speed) car.seconds(kFrame);
        car.driver->throttle = 0.0f;
        car.driver->steer = 1.0f;
        car.seconds(0.5);  // the wheel reaches full lock
        const float before = car.heading();
        car.seconds(0.25);
        return std::abs(car.heading() - before) / 0.25f;
    };
    const float slow = turnRateAt(8.0f);
    const float fast = turnRateAt(36.0f);
    EXPECT_GT(slow, 0.5f);
    EXPECT_LT(fast, slow * 0.8f);

    // Steering right turns the heading clockwise seen from above: toward -x.
    Drive right(flatGround);
    right.driver->throttle = 1.0f;
    right.driver->steer = 1.0f;
    right.seconds(2.0);
    EXPECT_LT(right.position().x, -1.0f);
}

TEST(CarDriver, TallObstaclesStopTheCarKerbsDoNot) {
    Drive d([](Scene& scene) {
        flatGround(scene);
        box(scene, "Kerb", {0.0f, 0.2f, 15.0f}, {20.0f, 0.4f, 4.0f}, false);
        box(scene, "Wall", {0.0f, 1.5f, 40.0f}, {20.0f, 3.0f, 1.0f}, false);
    });
    d.driver->throttle = 1.0f;
    d.seconds(8.0);
    EXPECT_LT(d.position().z, 40.0f - 0.5f - 2.0f + 0.01f) << "the wall holds the car";
    EXPECT_GT(d.position().z, 30.0f) << "the kerb did not";
    EXPECT_FLOAT_EQ(d.driver->speed(), 0.0f);

    // The car can always back away from what it ran into.
    d.driver->throttle = -1.0f;
    const float z = d.position().z;
    d.seconds(1.0);
    EXPECT_LT(d.position().z, z - 1.0f);
}

TEST(CarDriver, DrivingOffTheTrackFallsIntoTheVolumeBelow) {
    Drive d([](Scene& scene) {
        box(scene, "Track", {0.0f, -1.0f, 20.0f}, {16.0f, 2.0f, 60.0f}, false);
        box(scene, "Below", {0.0f, -30.0f, 20.0f}, {200.0f, 2.0f, 300.0f}, true)
            .gameObject()
            .addComponent<EntryCounter>();
    });
    d.driver->throttle = 1.0f;
    d.seconds(1.0);
    EXPECT_TRUE(d.driver->grounded());
    EXPECT_NEAR(d.position().y, 0.75f, 1e-3f);
    d.seconds(4.0);  // past the end of the track at z = 50
    EXPECT_FALSE(d.driver->grounded());
    EXPECT_LT(d.position().y, -20.0f);
    EXPECT_EQ(d.engine.findObjectOfType<EntryCounter>()->entries, 1);
}

TEST(CarDriver, ALevelWithoutGroundIsDrivenFlatAndAStoppedLevelHoldsTheCar) {
    Drive d;
    d.driver->throttle = 1.0f;
    d.seconds(2.0);
    EXPECT_TRUE(d.driver->grounded());
    EXPECT_FLOAT_EQ(d.position().y, 0.75f);
    EXPECT_GT(d.position().z, 10.0f);

    d.engine.time.timeScale = 0.0f;
    const glm::vec3 at = d.position();
    d.seconds(1.0);
    EXPECT_EQ(d.position(), at);
}

}  // namespace
}  // namespace sd
