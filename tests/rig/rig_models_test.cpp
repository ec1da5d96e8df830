/*
 * Builds both car rigs on turned, displaced cars, runs the engine for some frames and checks the
 * resulting poses in world space. The traction rig is checked pair by pair through its own table:
 * first ends must face their partners, and stretched ones must also span the distance. The other
 * rig is checked at its front suspension and steering arms. A last test stops game time and
 * expects the poses to stay put.
 */
#include "rig/rig_models.hpp"

#include <gtest/gtest.h>

#include "support/glm_expect.hpp"

#include <cmath>
#include <string>

#include "platform/engine.hpp"

namespace sd {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Built models are posed through several frames: positions within 1e-4.
constexpr float kModelTol = 1e-4f;

// The shipped car models, on a car placed somewhere on a track and turned: every node is bound,
// the driver moves the wheels, and the rigs follow them.
struct CarModels : ::testing::Test {
    Engine engine;
    // Both pointers are filled in by the scene builder registered in SetUp and refer to components
    // of the engine's scene.
    SuspensionTraction* traction = nullptr;
    SuspensionWheelBolide* bolide = nullptr;

    void SetUp() override {
        engine.registerScene(0, [this](Scene& scene) {
            GameObject& car = scene.create("Car traction");
            car.transform().localPosition = {10.0f, 2.0f, -4.0f};
            car.transform().localRotation = glm::angleAxis(0.8f, kUpAxis);
            traction = &rig::buildTractionRig(scene, car);
            GameObject& open = scene.create("Car bolide");
            open.transform().localPosition = {-6.0f, 1.0f, 3.0f};
            open.transform().localRotation = glm::angleAxis(-2.0f, kUpAxis);
            bolide = &rig::buildBolideRig(scene, open);
        });
        engine.startGame(0);
    }
};

TEST_F(CarModels, EveryRigNodeIsBoundAndNamedAndTheWheelsGiveTheRigsWork) {
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_EQ(engine.log().size(), 0u) << engine.log().entries().front().text;
    const auto& table = SuspensionTraction::pairs();
    for (const auto& pair : table) {
        GameObject* a = (traction->*pair.first).get();
        GameObject* b = (traction->*pair.second).get();
        ASSERT_TRUE(a && b) << pair.name;
        EXPECT_TRUE(a->hasName("SuspensionTraction." + std::string(pair.firstField)));
        // The pair's offset within the table is its row index, which restLength takes. This works
        // only because the loop binds pair by reference; a copy would have an unrelated address.
        EXPECT_EQ(traction->restLength(&pair - table.data()) > 0.0f, pair.stretched) << pair.name;
    }

    // Keeps the largest departure from scale 1 over all frames, since the last frame alone might
    // catch the suspension near its rest length.
    float stretchedMost = 0.0f;
    for (int i = 0; i < 45; ++i) {
        engine.tick(kFrame);
        for (std::size_t row = 0; row < SuspensionTraction::kStretchedCount; ++row) {
            const float z = (traction->*table[row].first)->transform().localScale.z;
            stretchedMost = std::max(stretchedMost, std::abs(z - 1.0f));
        }
    }
    EXPECT_GT(stretchedMost, 0.01f);  // the wheels' travel reaches the suspension
    for (const auto& pair : table) {
        SCOPED_TRACE(std::string(pair.name));
        const Transform& a = (traction->*pair.first)->transform();
        const Transform& b = (traction->*pair.second)->transform();
        expectNear(a.forward(), glm::normalize(b.position() - a.position()), kModelTol);
        // The stretched first end spans its ends along its forward axis.
        if (pair.stretched) {
            const float rest = traction->restLength(&pair - table.data());
            // With a rest length of 0.5 and ends 0.6 apart, for example, the z scale must be 1.2.
            EXPECT_NEAR(a.localScale.z * rest, glm::length(b.position() - a.position()), 1e-4f);
        }
    }

    expectNear(bolide->suspensionFL->transform().position(),
               bolide->wheelFL->transform().position(), kModelTol);
    // The front arms have turned with the steering, about the vertical only.
    const glm::vec3 wheelHeading = bolide->wheelFL->transform().forward();
    // The wheel's heading is flattened before the comparison because the arm turns about the
    // vertical only. A dot product above 0.99 allows about 8 degrees between them.
    const glm::vec3 armHeading = bolide->susLook_FL->transform().forward();
    EXPECT_GT(glm::dot(glm::normalize(glm::vec3(wheelHeading.x, 0, wheelHeading.z)), armHeading),
              0.99f);
    expectNear(bolide->susLook_FL->transform().up(), kWorldUp, kModelTol);
    EXPECT_EQ(engine.log().size(), 0u);
}

TEST_F(CarModels, TheWheelsStandStillWithTheGame) {
    // Lets the rigs leave their built pose first, so the test freezes a pose that the wheels have
    // driven.
    for (int i = 0; i < 10; ++i) engine.tick(kFrame);
    Transform& hub = traction->susScale_2B->parent()->transform();
    const glm::vec3 place = hub.localPosition;
    const glm::quat arm = bolide->susLook_FR->transform().localRotation;
    engine.time.timeScale = 0.0f;
    for (int i = 0; i < 10; ++i) engine.tick(kFrame);
    // Compared exactly, without a tolerance: at time scale 0 the frames still tick, but even a
    // tiny drift would fail.
    EXPECT_EQ(hub.localPosition, place);
    EXPECT_EQ(bolide->susLook_FR->transform().localRotation, arm);
}

}  // namespace
}  // namespace sd
