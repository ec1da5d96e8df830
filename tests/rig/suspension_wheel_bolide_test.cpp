/*
 * Builds a small open-wheel scene in a real engine and checks how the rig poses it: suspension
 * nodes take their wheels' positions, and the two front aiming nodes turn toward their wheels'
 * heading by a share that depends on frame time. A test fills `unbound` first if it wants nodes
 * missing, then calls start(), poses the wheels with drive() and ticks the engine. Results are
 * read back from the node transforms and the log, so the order start, drive, tick matters.
 */
#include "rig/suspension_wheel_bolide.hpp"

#include <gtest/gtest.h>

#include "support/glm_expect.hpp"

#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "platform/engine.hpp"

namespace sd {
namespace {

glm::quat yaw(float radians) {
    return glm::angleAxis(radians, kUpAxis);
}

// An open-wheel model: four wheels at the root, a wheel-look point behind and above each front
// wheel (a child of it, so it follows the wheel's steering), the suspension nodes at their rest
// places and the aiming nodes as children of the front suspension nodes, so they only reach the
// wheel once the suspension has followed it.
struct BolideModel : ::testing::Test {
    Engine engine;
    SuspensionWheelBolide* rig = nullptr;
    // These pointers have no value until start() has built the scene. They are kept apart from the
    // rig's own fields so that a test can still move or read a node whose field was left unbound.
    GameObject *wheelFL, *wheelFR, *wheelBL, *wheelBR, *lookFL, *lookFR, *aimFL, *aimFR;
    GameObject *suspFL, *suspFR, *suspBL, *suspBR;
    // Must be filled before start(), which consults it while binding. The entries are views, so
    // they need text that outlives the fixture's use of them, such as literals.
    std::set<std::string_view> unbound;

    void start() {
        engine.registerScene(0, [this](Scene& scene) {
            GameObject& car = scene.create("Bolide");
            rig = &car.addComponent<SuspensionWheelBolide>();
            // The position is local, so for a node with a parent it is an offset from that parent.
            auto node = [&](const char* name, glm::vec3 at, GameObject* parent = nullptr) {
                GameObject& o = scene.create(name, parent);
                o.transform().localPosition = at;
                return &o;
            };
            wheelFL = node("wheelFL", {0.8f, 0.3f, 1.5f});
            wheelFR = node("wheelFR", {-0.8f, 0.3f, 1.5f});
            wheelBL = node("wheelBL", {0.8f, 0.3f, -1.5f});
            wheelBR = node("wheelBR", {-0.8f, 0.3f, -1.5f});
            // The horizontal line from this point to the wheel's centre is (0, 0, 0.5) turned by
            // the steering, which is exactly the wheel's heading. The 0.2 of height must drop out
            // of the aim.
            lookFL = node("wheelLook_FL", {0.0f, 0.2f, -0.5f}, wheelFL);
            lookFR = node("wheelLook_FR", {0.0f, 0.2f, -0.5f}, wheelFR);
            suspFL = node("suspensionFL", {0.7f, 0.4f, 1.4f});
            suspFR = node("suspensionFR", {-0.7f, 0.4f, 1.4f});
            suspBL = node("suspensionBL", {0.7f, 0.4f, -1.4f});
            suspBR = node("suspensionBR", {-0.7f, 0.4f, -1.4f});
            // With no offset of its own the node sits on suspFL, so it reaches the wheel's centre
            // only after suspFL has moved. Aimed too early, from (0.7, 0.4, 1.4) to the look point
            // at (0.8, 0.5, 1.0), it would head about 14 degrees off even with the wheel straight.
            aimFL = node("susLook_FL", {0.0f, 0.0f, 0.0f}, suspFL);
            aimFR = node("susLook_FR", {0.0f, 0.0f, 0.0f}, suspFR);
            // An unbound name leaves the field empty, but the node itself still exists in the
            // scene.
            auto bind = [&](Ref<GameObject>& field, std::string_view name, GameObject* o) {
                if (!unbound.count(name)) field = o;
            };
            bind(rig->wheelFL, "wheelFL", wheelFL);
            bind(rig->wheelFR, "wheelFR", wheelFR);
            bind(rig->wheelBL, "wheelBL", wheelBL);
            bind(rig->wheelBR, "wheelBR", wheelBR);
            bind(rig->wheelLook_FL, "wheelLook_FL", lookFL);
            bind(rig->wheelLook_FR, "wheelLook_FR", lookFR);
            bind(rig->susLook_FL, "susLook_FL", aimFL);
            bind(rig->susLook_FR, "susLook_FR", aimFR);
            bind(rig->suspensionFL, "suspensionFL", suspFL);
            bind(rig->suspensionFR, "suspensionFR", suspFR);
            bind(rig->suspensionBL, "suspensionBL", suspBL);
            bind(rig->suspensionBR, "suspensionBR", suspBR);
        });
        engine.startGame(0);
    }
    // Steers the front wheels and lifts every wheel a little, as a driving model would.
    void drive(float steerFL, float steerFR, float lift) {
        // Steering is absolute while lift adds up: ten calls with a lift of 0.01 raise the wheels
        // by 0.1.
        wheelFL->transform().localRotation = yaw(steerFL);
        wheelFR->transform().localRotation = yaw(steerFR);
        for (GameObject* w : {wheelFL, wheelFR, wheelBL, wheelBR}) {
            w->transform().localPosition.y += lift;
        }
    }
    void expectSuspensionOnWheels() {
        expectNear(suspFL->transform().position(), wheelFL->transform().position());
        expectNear(suspFR->transform().position(), wheelFR->transform().position());
        expectNear(suspBL->transform().position(), wheelBL->transform().position());
        expectNear(suspBR->transform().position(), wheelBR->transform().position());
    }
};

TEST_F(BolideModel, ATenthOfASecondSnapsEachAimingNodeOntoItsWheelsHeading) {
    start();
    // A tilt about a diagonal axis puts roll and pitch into the starting rotation, so the checks
    // below fail if the aim corrects the heading alone.
    aimFL->transform().setRotation(glm::angleAxis(0.9f, glm::normalize(glm::vec3(1, 1, 0))));
    drive(0.4f, -0.3f, 0.05f);
    engine.tick(0.1);

    expectSuspensionOnWheels();
    // Positions only: the suspension nodes never take the wheels' steering.
    EXPECT_EQ(suspFL->transform().rotation(), glm::quat(1, 0, 0, 0));
    // Facing horizontally from the wheel-look point toward the node (the wheel's heading), up
    // vertical, whatever the height of the look point and the node's earlier tilt.
    expectSameRotation(aimFL->transform().rotation(), yaw(0.4f));
    expectSameRotation(aimFR->transform().rotation(), yaw(-0.3f));
    expectNear(aimFL->transform().up(), kWorldUp);
}

// The share of the turn agrees with 20 times the frame time, capped at 1: a sixtieth of a second
// gives 1/3, and the 0.1 used in the test above gives 2, hence a full snap.
TEST_F(BolideModel, AtSixtyFramesASecondEachFrameClosesAThirdOfTheRemainingTurn) {
    start();
    drive(0.6f, -0.6f, 0.0f);
    engine.tick(1.0 / 60.0);
    expectSameRotation(aimFL->transform().rotation(), yaw(0.2f));
    expectSameRotation(aimFR->transform().rotation(), yaw(-0.2f));
    engine.tick(1.0 / 60.0);
    // The second step is a third of the 0.4 still left, not of the original 0.6, so the heading is
    // about 0.333 and not 0.4.
    expectSameRotation(aimFL->transform().rotation(), yaw(0.2f + 0.4f / 3.0f));
}

TEST_F(BolideModel, AtTimeScaleZeroPositionsFollowTheWheelsAndTheAimingNodesHoldTheirRotation) {
    start();
    drive(0.3f, 0.3f, 0.0f);
    engine.tick(1.0 / 60.0);
    // After one frame the node has covered only part of its turn, so any further aiming would show
    // as a change from this value.
    const glm::quat heldFL = aimFL->transform().localRotation;
    const glm::quat heldFR = aimFR->transform().localRotation;

    engine.time.timeScale = 0.0f;
    for (int i = 0; i < 10; ++i) {
        // The steering is now reversed, which gives the aim a large turn to make if it ignored the
        // zero time scale.
        drive(-0.5f, 0.5f, 0.01f);
        engine.tick(1.0 / 60.0);
    }
    expectSuspensionOnWheels();
    EXPECT_EQ(aimFL->transform().localRotation, heldFL);
    EXPECT_EQ(aimFR->transform().localRotation, heldFR);
}

TEST_F(BolideModel, ALookPointStraightAboveTheNodeKeepsTheNodesRotation) {
    start();
    const glm::quat turned = yaw(1.1f);
    aimFL->transform().setRotation(turned);
    // With no horizontal distance there is no heading to take, and normalizing a zero vector would
    // give NaN; hence the finite checks before the comparison.
    lookFL->transform().localPosition = {0.0f, 0.5f, 0.0f};  // above the wheel, so above the node
    drive(0.0f, 0.25f, 0.0f);
    engine.tick(0.1);
    const glm::quat kept = aimFL->transform().rotation();
    EXPECT_TRUE(std::isfinite(kept.w) && std::isfinite(kept.x) && std::isfinite(kept.y) &&
                std::isfinite(kept.z));
    expectSameRotation(kept, turned);
    expectSameRotation(aimFR->transform().rotation(), yaw(0.25f));  // the other side goes on
}

TEST_F(BolideModel, AMissingNodeIsReportedOnceAndOnlyThePartsThatNeedItAreLeftAlone) {
    unbound = {"susLook_FR", "wheelBR"};
    start();
    EXPECT_TRUE(engine.log().contains(
        "SuspensionWheelBolide on \"Bolide\": wheelBR is not bound; the parts that need it are "
        "not posed"));
    EXPECT_TRUE(engine.log().contains(
        "SuspensionWheelBolide on \"Bolide\": susLook_FR is not bound; the parts that need it are "
        "not posed"));
    // Taken after start(), so the equality below shows that the ticks add no further lines.
    const std::size_t reported = engine.log().size();
    const glm::vec3 restBR = suspBR->transform().position();
    drive(0.4f, 0.4f, 0.0f);
    for (int i = 0; i < 3; ++i) engine.tick(0.1);
    EXPECT_EQ(engine.log().size(), reported);
    expectNear(suspBR->transform().position(), restBR);
    expectNear(suspBL->transform().position(), wheelBL->transform().position());
    expectSameRotation(aimFL->transform().rotation(), yaw(0.4f));
    // The right wheel was steered by 0.4 as well, so an identity rotation shows that the unbound
    // node was left alone.
    EXPECT_EQ(aimFR->transform().rotation(), glm::quat(1, 0, 0, 0));
}

}  // namespace
}  // namespace sd
