// A node's world placement is kept between questions (the frame budget needs it); it must follow
// every change made anywhere up the chain, through the public fields or by re-parenting.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.hpp"

namespace sd {
namespace {

// The placement made from scratch, as a matrix chain, with no help from what a node keeps.
glm::mat4 reference(const Transform& t) {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition) *
                            glm::mat4_cast(t.localRotation) *
                            glm::scale(glm::mat4(1.0f), t.localScale);
    return t.parent() ? reference(*t.parent()) * local : local;
}

glm::quat referenceRotation(const Transform& t) {
    return t.parent() ? referenceRotation(*t.parent()) * t.localRotation : t.localRotation;
}

TEST(PlacementCache, TheKeptPlacementFollowsEveryChangeUpTheChain) {
    Engine engine;
    engine.registerScene(0, [](Scene&) {});
    engine.startGame(0);
    Scene& scene = *engine.activeScene();
    std::vector<GameObject*> nodes;
    for (int i = 0; i < 8; ++i) {
        // A chain of four, and a second chain of four to move nodes between.
        GameObject* parent = i % 4 == 0 ? nullptr : nodes.back();
        nodes.push_back(&scene.create("n" + std::to_string(i), parent));
    }
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-3.0f, 3.0f);
    std::uniform_real_distribution<float> scale(0.5f, 2.0f);
    std::uniform_int_distribution<int> pick(0, 7);
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        Transform& t = nodes[static_cast<std::size_t>(pick(rng))]->transform();
        switch (step % 6) {
            case 0:
                t.localPosition = {coord(rng), coord(rng), coord(rng)};
                break;
            case 1:
                t.localRotation = glm::angleAxis(
                    coord(rng), glm::normalize(glm::vec3(coord(rng), coord(rng), 1)));
                break;
            case 2:
                t.localScale = {scale(rng), scale(rng), scale(rng)};
                break;
            case 3:
                t.localPosition.y = -0.0f;  // a zero of the other sign is a change too
                break;
            case 4: {
                Transform& to = nodes[static_cast<std::size_t>(pick(rng))]->transform();
                t.setParent(pick(rng) == 0 ? nullptr : &to);
                break;
            }
            case 5:
                t.lookAt({coord(rng), coord(rng), coord(rng)}, t.up());
                break;
        }
        for (GameObject* node : nodes) {
            const Transform& n = node->transform();
            const glm::vec3 want = glm::vec3(reference(n)[3]);
            const glm::vec3 got = n.position();
            ASSERT_NEAR(got.x, want.x, 1e-3f) << node->name();
            ASSERT_NEAR(got.y, want.y, 1e-3f) << node->name();
            ASSERT_NEAR(got.z, want.z, 1e-3f) << node->name();
            ASSERT_NEAR(std::abs(glm::dot(n.rotation(), referenceRotation(n))), 1.0f, 1e-4f)
                << node->name();
            // Asked twice, the same answer to the last bit.
            ASSERT_EQ(n.position(), got);
        }
    }
}

}  // namespace
}  // namespace sd
