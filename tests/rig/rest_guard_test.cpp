#include "rig/rest_guard.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.hpp"

namespace sd {
namespace {

// A car root with a body below it; the pass reads two ends on the body and a hub that hangs from
// the first end, so one parent is outside the pass's nodes (the body, below the root) and one is
// among them (the first end).
struct RestGuardTest : ::testing::Test {
    Engine engine;
    GameObject *root = nullptr, *body = nullptr, *first = nullptr, *second = nullptr,
               *hub = nullptr, *spare = nullptr;
    rig::RestGuard<4> guard;

    void SetUp() override {
        engine.registerScene(0, [this](Scene& scene) {
            root = &scene.create("Car");
            body = &scene.create("Body", root);
            first = &scene.create("First", body);
            second = &scene.create("Second", body);
            hub = &scene.create("Hub", first);
            spare = &scene.create("Spare", root);
            first->transform().localPosition = {0.5f, 0.0f, 1.0f};
            second->transform().localPosition = {-0.5f, 0.0f, 1.0f};
            hub->transform().localPosition = {0.0f, -0.3f, 0.0f};
        });
        engine.startGame(0);
    }
    std::array<const Transform*, 3> nodes() const {
        return {&first->transform(), &second->transform(), &hub->transform()};
    }
    // One frame of a pass that writes `write` (nothing when empty): whether it was left out.
    bool frame(const std::function<void()>& write = {}, float step = 1.0f / 60.0f) {
        const auto n = nodes();
        const float extra[] = {step};
        if (guard.atRest(n.data(), n.size(), extra)) return true;
        if (write) write();
        guard.settled(n.data());
        return false;
    }
};

TEST_F(RestGuardTest, APassThatWritesNothingNewIsLeftOutUntilSomethingItReadsChanges) {
    EXPECT_FALSE(frame());  // never seen
    EXPECT_TRUE(frame());
    EXPECT_TRUE(frame());

    // Woken, a pass that changes what it reads runs again the next frame, until it writes nothing
    // new.
    hub->transform().localPosition.x = 0.2f;
    auto stretch = [this] { second->transform().localScale.z = 1.5f; };
    EXPECT_FALSE(frame(stretch));
    EXPECT_FALSE(frame(stretch));
    EXPECT_TRUE(frame(stretch));
}

// A pass whose nodes move every frame (a car on the move) is watched now and then only; it is
// never left out while they move, and soon after they stop.
TEST_F(RestGuardTest, APassOnTheMoveIsNeverLeftOutAndRestsSoonAfterItStops) {
    using Guard = rig::RestGuard<4>;
    auto follow = [this] {
        second->transform().localScale.z = 1.0f + hub->transform().localPosition.x;
    };
    for (int i = 0; i < 40; ++i) {
        hub->transform().localPosition.x = 0.01f * static_cast<float>(i + 1);
        EXPECT_FALSE(frame(follow)) << "frame " << i;
    }
    int frames = 0;
    while (!frame(follow) && frames < 100) ++frames;
    EXPECT_LE(frames, Guard::kWatchEvery + 1);
    // Moved while at rest, it is watched at once again.
    hub->transform().localPosition.z = 0.5f;
    EXPECT_FALSE(frame(follow));
    EXPECT_TRUE(frame(follow));
}

TEST_F(RestGuardTest, EveryInputOfThePassWakesItAgain) {
    const std::function<void(RestGuardTest&)> changes[] = {
        // The nodes' own local values, to the last bit (a zero's sign included).
        [](RestGuardTest& t) { t.hub->transform().localPosition.x = 1e-30f; },
        [](RestGuardTest& t) { t.first->transform().localRotation.w = -1.0f; },
        [](RestGuardTest& t) { t.second->transform().localScale.y = 0.5f; },
        [](RestGuardTest& t) { t.second->transform().localPosition.y = -0.0f; },
        // What they hang from, however far up: the body, the root above it.
        [](RestGuardTest& t) { t.body->transform().localPosition.y = 0.1f; },
        [](RestGuardTest& t) {
            t.root->transform().localRotation = glm::quat(0.0f, 0.0f, 1.0f, 0.0f);
        },
        // The shape: a node hung elsewhere, a node that gains a child.
        [](RestGuardTest& t) { t.second->transform().setParent(&t.spare->transform()); },
        [](RestGuardTest& t) { t.engine.activeScene()->create("Bolt", t.second); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE("change " + std::to_string(i));
        SetUp();
        guard = {};
        ASSERT_FALSE(frame());
        ASSERT_TRUE(frame());
        changes[i](*this);
        EXPECT_FALSE(frame());
        EXPECT_TRUE(frame());  // nothing changed since
    }
    // The pass's own number (the time step).
    EXPECT_FALSE(frame({}, 0.5f));
}

// Each of a node's ten local numbers, written alone, wakes the pass and moves the node's kept
// placement: no part of the values goes uncompared.
TEST_F(RestGuardTest, EachLocalNumberAloneWakesThePassAndMovesThePlacement) {
    using Field = float& (*)(Transform&);
    const std::pair<const char*, Field> fields[] = {
        {"position.x", [](Transform& t) -> float& { return t.localPosition.x; }},
        {"position.y", [](Transform& t) -> float& { return t.localPosition.y; }},
        {"position.z", [](Transform& t) -> float& { return t.localPosition.z; }},
        {"rotation.w", [](Transform& t) -> float& { return t.localRotation.w; }},
        {"rotation.x", [](Transform& t) -> float& { return t.localRotation.x; }},
        {"rotation.y", [](Transform& t) -> float& { return t.localRotation.y; }},
        {"rotation.z", [](Transform& t) -> float& { return t.localRotation.z; }},
        {"scale.x", [](Transform& t) -> float& { return t.localScale.x; }},
        {"scale.y", [](Transform& t) -> float& { return t.localScale.y; }},
        {"scale.z", [](Transform& t) -> float& { return t.localScale.z; }},
    };
    for (const auto& [name, field] : fields) {
        SCOPED_TRACE(name);
        SetUp();
        guard = {};
        Transform& node = first->transform();
        // Turned about no axis in particular: every number of the rotation shows in the placement.
        node.localRotation = glm::angleAxis(0.5f, glm::normalize(glm::vec3(1.0f, 2.0f, 3.0f)));
        ASSERT_FALSE(frame());
        ASSERT_TRUE(frame());
        const glm::mat4 before = node.localToWorld();
        field(node) += 0.25f;
        EXPECT_FALSE(frame());
        // The placement made again from the new values: the parents stand unturned at the origin.
        const glm::mat4 expected = glm::translate(glm::mat4(1.0f), node.localPosition) *
                                   glm::mat4_cast(node.localRotation) *
                                   glm::scale(glm::mat4(1.0f), node.localScale);
        const glm::mat4 after = node.localToWorld();
        EXPECT_NE(after, before);
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(after[c][r], expected[c][r], 1e-5f);
        }
    }
}

TEST_F(RestGuardTest, AnUnboundNodeAndTooManyNodesAreNeverTakenForRest) {
    std::array<const Transform*, 3> some{&first->transform(), nullptr, &hub->transform()};
    EXPECT_FALSE(guard.atRest(some.data(), some.size(), {}));
    guard.settled(some.data());
    EXPECT_TRUE(guard.atRest(some.data(), some.size(), {}));
    some[1] = &second->transform();  // bound since
    EXPECT_FALSE(guard.atRest(some.data(), some.size(), {}));

    rig::RestGuard<2> small;
    const auto n = nodes();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(small.atRest(n.data(), n.size(), {}));
        small.settled(n.data());
    }
}

}  // namespace
}  // namespace sd
