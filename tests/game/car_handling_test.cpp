// Cars drive by their type: the figures of the car table, and what they make of the same
// controls on the same ground.
#include "game/car_handling.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "game/car_driver.hpp"
#include "platform/engine.hpp"
#include "platform/physics.hpp"

namespace sd {
namespace {

namespace ch = car_handling;
using menu_content::CarType;

// The first car of a type, in car order.
std::size_t firstOf(int type) {
    for (std::size_t i = 0; i < menu_content::kCars.size(); ++i) {
        if (menu_content::kCars[i].carType == type) return i;
    }
    return 0;
}

TEST(CarHandling, TheTableGivesEachTypeItsCharacterAndTheGarageItsBars) {
    const CarHandling heavy = ch::handlingOf(firstOf(CarType::Heavy));
    const CarHandling sport = ch::handlingOf(firstOf(CarType::Sport));
    const CarHandling drift = ch::handlingOf(firstOf(CarType::Drift));
    EXPECT_GT(heavy.mass, sport.mass * 1.5f) << "heavy cars are heavy";
    EXPECT_LT(heavy.topSpeed, sport.topSpeed) << "and slower";
    EXPECT_GT(sport.steerRate, heavy.steerRate) << "sport cars turn in quicker";
    EXPECT_LT(drift.rearGrip, drift.frontGrip * 0.8f) << "drift cars are loose at the rear";

    // Within a type the later cars are a little stronger; an index outside the list is car 1's.
    for (int type = 0; type < 7; ++type) {
        float top = 0.0f;
        for (std::size_t i = 0; i < menu_content::kCars.size(); ++i) {
            if (menu_content::kCars[i].carType != type) continue;
            EXPECT_GE(ch::handlingOf(i).topSpeed, top) << "car index " << i;
            top = ch::handlingOf(i).topSpeed;
            const ch::Figures f = ch::figuresOf(i);
            for (int bar : {f.speed, f.grip, f.weight}) {
                EXPECT_GE(bar, 1);
                EXPECT_LE(bar, 10);
            }
        }
    }
    EXPECT_EQ(ch::handlingOf(1000).topSpeed, ch::handlingOf(0).topSpeed);
    EXPECT_GT(ch::figuresOf(firstOf(CarType::Heavy)).weight,
              ch::figuresOf(firstOf(CarType::Sport)).weight);
}

// Full throttle for `seconds` on open ground, with `steer` (and the handbrake) held after the first
// two seconds: the speed reached and how fast the car slides sideways at the end.
struct Outcome {
    float speed;
    float slide;
};
Outcome drive(const CarHandling& handling, float seconds, float steer, bool handbrake = false) {
    Engine engine;
    engine.registerScene(0, [&](Scene& scene) {
        MeshCollider& ground = scene.create("Ground").addComponent<MeshCollider>();
        const float h = 2000.0f;
        ground.vertices = std::make_shared<const std::vector<glm::vec3>>(
            std::vector<glm::vec3>{{h, 0.0f, -h}, {h, 0.0f, h}, {-h, 0.0f, h}, {-h, 0.0f, -h}});
        ground.indices = std::make_shared<const std::vector<std::uint32_t>>(
            std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2});
        GameObject& car = scene.create("Car");
        car.setTag("CarCollider");
        Collider& body = car.addComponent<Collider>();
        body.size = {2.0f, 1.5f, 4.0f};
        body.center = {0.0f, 0.75f, 0.0f};
        car.addComponent<CarDriver>().handling = handling;
    });
    engine.startGame(0);
    CarDriver& d = *engine.findObjectOfType<CarDriver>();
    d.throttle = 1.0f;
    const int frames = static_cast<int>(seconds * 60.0f);
    for (int i = 0; i < frames; ++i) {
        if (i == 120) {
            d.steer = steer;
            d.handbrake = handbrake;
        }
        engine.tick(1.0 / 60.0);
    }
    const glm::vec3 v = d.velocity();
    const glm::vec3 f = d.gameObject().transform().forward();
    const float along = glm::dot(v, f);
    return {d.speed(), std::sqrt(std::max(glm::dot(v, v) - along * along, 0.0f))};
}

TEST(CarHandling, TheSameControlsDriveEachTypeItsOwnWay) {
    const Outcome heavy = drive(ch::handlingOf(firstOf(CarType::Heavy)), 20.0f, 0.0f);
    const Outcome sport = drive(ch::handlingOf(firstOf(CarType::Sport)), 20.0f, 0.0f);
    EXPECT_GT(sport.speed, heavy.speed + 5.0f) << "a sport car outruns a heavy one";
    EXPECT_LE(heavy.speed, ch::handlingOf(firstOf(CarType::Heavy)).topSpeed + 0.5f);

    // A handbrake turn at speed: the drift car's tail steps out further than an urban car's.
    const Outcome drift = drive(ch::handlingOf(firstOf(CarType::Drift)), 3.0f, 1.0f, true);
    const Outcome urban = drive(ch::handlingOf(firstOf(CarType::Urban)), 3.0f, 1.0f, true);
    EXPECT_GT(drift.slide, urban.slide) << "drift " << drift.slide << " urban " << urban.slide;
}

}  // namespace
}  // namespace sd
