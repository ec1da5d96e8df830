// The engine's axis conventions and the turning operations the vehicle rigs stand on: facing a
// point with an up hint, a rotation looking along a direction, spherical interpolation.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include "support/glm_expect.hpp"

#include "platform/engine.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"

namespace sd {
namespace {

constexpr float kTol = 1e-5f;

// The angle of the rotation that takes `a` to `b`.
float angleBetween(const glm::quat& a, const glm::quat& b) {
    const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
    return 2.0f * std::acos(d);
}

struct Nodes : ::testing::Test {
    Engine engine;
    Scene scene{engine, 0};
    GameObject& make(const std::string& name, GameObject* parent = nullptr) {
        return scene.create(name, parent);
    }
};

TEST(TransformConventions, ForwardIsPlusZUpIsPlusYAndTheBasisIsRightHanded) {
    expectNear(kForwardAxis, {0, 0, 1});
    expectNear(kUpAxis, {0, 1, 0});
    expectNear(kWorldUp, {0, 1, 0});
    // An unturned node faces its forward axis.
    expectSameRotation(lookRotation(kForwardAxis, kWorldUp), glm::quat(1, 0, 0, 0));
    // Right-handed: a positive turn about +y takes the forward axis toward +x.
    expectSameRotation(lookRotation({1, 0, 0}, kWorldUp),
                       glm::angleAxis(glm::radians(90.0f), kUpAxis));
    // The facing basis (x, y, z) of any look rotation is right-handed: x = up x forward.
    const glm::quat q = lookRotation({0.3f, -0.4f, 0.8f}, {0.1f, 1.0f, 0.2f});
    const glm::vec3 x = q * glm::vec3(1, 0, 0), y = q * glm::vec3(0, 1, 0);
    const glm::vec3 z = q * glm::vec3(0, 0, 1);
    expectNear(glm::cross(x, y), z);
    expectNear(x, glm::normalize(glm::cross(y, z)));
}

struct LookCase {
    const char* name;
    glm::vec3 parentPosition;
    glm::quat parentRotation;
    glm::vec3 parentScale;
    glm::vec3 localPosition;
    glm::quat startRotation;  // world
    glm::vec3 target;
    glm::vec3 hint;
};

TEST_F(Nodes, LookAtPutsForwardOnTheTargetAndUpAsCloseToTheHintAsTheFacingAllows) {
    const glm::quat none{1, 0, 0, 0};
    const glm::quat tilted = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, -0.5f)));
    const LookCase cases[] = {
        {"root, level target", {}, none, {1, 1, 1}, {0, 0, 0}, none, {3, 0, 4}, kWorldUp},
        {"root, target below", {}, none, {1, 1, 1}, {1, 2, 3}, none, {1, -5, 3.5f}, kWorldUp},
        {"behind, tilted hint", {}, none, {1, 1, 1}, {0, 0, 0}, tilted, {0, 1, -6}, {1, 1, 0}},
        {"turned, moved parent",
         {5, -2, 1},
         tilted,
         {1, 1, 1},
         {0.5f, 0, 0},
         none,
         {0, 0, 0},
         kWorldUp},
        {"scaled parent",
         {0, 1, 0},
         glm::angleAxis(1.2f, kUpAxis),
         {2, 0.5f, 3},
         {1, 1, 1},
         tilted,
         {-4, 2, 7},
         {0, 0.2f, 1}},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& parent = make("parent");
        parent.transform().localPosition = c.parentPosition;
        parent.transform().localRotation = c.parentRotation;
        parent.transform().localScale = c.parentScale;
        Transform& node = make("node", &parent).transform();
        node.localPosition = c.localPosition;
        node.setRotation(c.startRotation);
        const glm::vec3 before = node.position();

        node.lookAt(c.target, c.hint);

        const glm::vec3 facing = glm::normalize(c.target - before);
        const glm::vec3 hint = glm::normalize(c.hint);
        expectNear(node.position(), before);
        expectNear(node.forward(), facing);
        expectNear(node.up(), glm::normalize(hint - glm::dot(hint, facing) * facing));
        EXPECT_NEAR(glm::length(node.rotation()), 1.0f, kTol);
    }
}

TEST_F(Nodes, LookAtWithNoDirectionOrAFreeRollStaysFiniteAndTurnsNoMoreThanTheFacingNeeds) {
    const glm::quat start = glm::angleAxis(0.4f, glm::normalize(glm::vec3(1, 0, 1)));

    // A target at the node's own position gives no direction: the rotation stays exactly.
    Transform& still = make("still").transform();
    still.localPosition = {1, 2, 3};
    still.localRotation = start;
    still.lookAt({1, 2, 3}, kWorldUp);
    EXPECT_EQ(still.localRotation, start);

    // A target straight along the hint leaves the roll free: the node turns by the shortest arc.
    Transform& up = make("up").transform();
    up.localRotation = start;
    const glm::vec3 oldForward = up.forward();
    up.lookAt({0, 10, 0}, kWorldUp);
    expectNear(up.forward(), {0, 1, 0});
    EXPECT_NEAR(glm::length(up.rotation()), 1.0f, kTol);
    EXPECT_NEAR(angleBetween(start, up.rotation()),
                std::acos(glm::dot(oldForward, glm::vec3(0, 1, 0))), 1e-4f);

    // A zero hint is no hint either.
    Transform& zero = make("zero").transform();
    zero.lookAt({0, 0, -2}, glm::vec3(0.0f));
    expectNear(zero.forward(), {0, 0, -1});
    EXPECT_NEAR(glm::length(zero.rotation()), 1.0f, kTol);
}

TEST(LookRotation, FacesAlongTheDirectionAndFallsBackWhenThereIsNoneOrNoRoll) {
    const glm::quat q = lookRotation({-2, 0, -2}, kWorldUp);
    expectNear(q * kForwardAxis, glm::normalize(glm::vec3(-1, 0, -1)));
    expectNear(q * kUpAxis, {0, 1, 0});

    // No direction: the identity, never NaN.
    EXPECT_EQ(lookRotation(glm::vec3(0.0f), kWorldUp), glm::quat(1, 0, 0, 0));
    // Straight down with up as the hint: the shortest turn from +z, finite and unit.
    const glm::quat down = lookRotation({0, -3, 0}, kWorldUp);
    expectNear(down * kForwardAxis, {0, -1, 0});
    expectSameRotation(down, glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
}

TEST(Slerp, ReturnsItsEndsExactlyClampsTheFactorAndTakesTheShortArc) {
    const glm::quat a = glm::angleAxis(0.2f, kUpAxis);
    const glm::quat b = glm::angleAxis(1.4f, kUpAxis);
    EXPECT_EQ(slerp(a, b, 0.0f), a);
    EXPECT_EQ(slerp(a, b, 1.0f), b);
    EXPECT_EQ(slerp(a, b, -0.5f), a);
    EXPECT_EQ(slerp(a, b, 3.0f), b);
    EXPECT_EQ(slerp(a, b, std::nanf("")), a);
    expectSameRotation(slerp(a, b, 0.25f), glm::angleAxis(0.5f, kUpAxis));
    // -b is the same rotation as b: the way there is the short one either way.
    expectSameRotation(slerp(a, -b, 0.5f), glm::angleAxis(0.8f, kUpAxis));
    // Turning through the long way round is never taken: from +170 to -170 degrees passes 180.
    const glm::quat c = glm::angleAxis(glm::radians(170.0f), kUpAxis);
    const glm::quat d = glm::angleAxis(glm::radians(-170.0f), kUpAxis);
    expectSameRotation(slerp(c, d, 0.5f), glm::angleAxis(glm::radians(180.0f), kUpAxis));
}

}  // namespace
}  // namespace sd
