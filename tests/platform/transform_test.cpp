/*
 * Checks how a tree of transforms turns local placement into world placement, and whether that
 * placement survives a change of parent or a turn of two nodes toward each other. The tests build
 * their nodes in the one empty scene of a running engine, move them through local fields or world
 * setters, and read the result back. Placement and reparenting are compared within a tolerance,
 * since rounding differs along a chain of parents. The batch tests instead hold two routes to the
 * same result against each other, one of them to the last bit.
 */
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine.hpp"

namespace sd {
namespace {

// Absolute, not relative: around 12 units, the size of the positions used here, neighbouring
// floats lie about 1e-6 apart, so this leaves room for the rounding of several chained operations.
constexpr float kTolerance = 1e-4f;

void expectNear(const glm::vec3& a, const glm::vec3& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, kTolerance) << what;
    EXPECT_NEAR(a.y, b.y, kTolerance) << what;
    EXPECT_NEAR(a.z, b.z, kTolerance) << what;
}

// Same rotation (q and -q are one rotation).
void expectSameRotation(const glm::quat& a, const glm::quat& b, const std::string& what) {
    // The dot product of two unit quaternions is the cosine of half the angle between them, which
    // is flat near 1: a tolerance of 1e-4 still accepts a difference of about 1.6 degrees.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, kTolerance) << what;
}

// angleAxis needs a unit axis, so normalizing here lets callers write axes such as {1, 2, 3}. A
// zero axis cannot be normalized, which is why even a turn of 0 degrees has to name a real one.
glm::quat turn(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

class TransformTest : public ::testing::Test {
  protected:
    // The scene must be registered before the game starts on it; from then on activeScene() has a
    // scene for make() to create nodes in.
    void SetUp() override {
        engine.registerScene(0, [](Scene&) {});
        engine.startGame(0);
    }
    // Creates the node without a parent, so the local values set here are its world values too
    // until it is placed under something. The default rotation is the identity, with w given
    // first.
    GameObject& make(const char* name, glm::vec3 position = glm::vec3(0.0f),
                     glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                     glm::vec3 scale = glm::vec3(1.0f)) {
        GameObject& o = engine.activeScene()->create(name);
        o.transform().localPosition = position;
        o.transform().localRotation = rotation;
        o.transform().localScale = scale;
        return o;
    }

    Engine engine;
};

TEST_F(TransformTest, WorldPlacementFollowsTheParentChain) {
    GameObject& root = make("Root", {10.0f, 0.0f, 0.0f}, turn(90.0f, {0, 1, 0}), glm::vec3(2.0f));
    GameObject& child = engine.activeScene()->create("Child", &root);
    child.transform().localPosition = {0.0f, 0.0f, 1.0f};
    // +z turned a quarter about +y is +x; twice as far by the parent's scale.
    expectNear(child.transform().position(), {12.0f, 0.0f, 0.0f}, "position");
    expectNear(child.transform().forward(), {1.0f, 0.0f, 0.0f}, "forward");
    expectNear(child.transform().up(), {0.0f, 1.0f, 0.0f}, "up");
    // Facing +x with +y up, the right hand points along +z: forward x up.
    expectNear(child.transform().right(), {0.0f, 0.0f, 1.0f}, "right");

    // Seen from the root this target is (-10, 4, 0); undoing the quarter turn gives (0, 4, -10),
    // and halving for the scale gives a local position of (0, 2, -5).
    child.transform().setPosition({0.0f, 4.0f, 0.0f});
    expectNear(child.transform().position(), {0.0f, 4.0f, 0.0f}, "set world position");
    // The parent's quarter turn has to be taken out of the local rotation, or the world rotation
    // read back would be both turns combined.
    child.transform().setRotation(turn(30.0f, {1, 0, 0}));
    expectSameRotation(child.transform().rotation(), turn(30.0f, {1, 0, 0}), "set world rotation");
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPositionAndRotation) {
    struct Case {
        const char* what;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    const std::vector<Case> parents = {
        {"translated", {1.0f, 2.0f, 3.0f}, turn(0.0f, {0, 1, 0}), glm::vec3(1.0f)},
        {"rotated", {0.0f, 0.0f, 0.0f}, turn(90.0f, {0, 1, 0}), glm::vec3(1.0f)},
        {"scaled", {0.0f, 0.0f, 0.0f}, turn(0.0f, {0, 1, 0}), glm::vec3(2.0f, 3.0f, 0.5f)},
        {"all three", {-4.0f, 1.5f, 7.0f}, turn(37.0f, {1, 2, 3}), glm::vec3(2.5f)},
    };
    for (const auto& p : parents) {
        GameObject& parent = make("Parent", p.position, p.rotation, p.scale);
        GameObject& other =
            make("Other", {3.0f, -1.0f, 2.0f}, turn(-60.0f, {0, 0, 1}), glm::vec3(0.5f));
        GameObject& node = make("Node", {5.0f, 1.0f, -2.0f}, turn(45.0f, {0, 1, 1}));
        // Taken while the node is still at the root. The three moves below are held against these
        // same values, so an error cannot creep in from one move to the next.
        const glm::vec3 world = node.transform().position();
        const glm::quat rotation = node.transform().rotation();

        // Under the "scaled" parent, for example, the world position (5, 1, -2) is kept by a local
        // position of (2.5, 1/3, -4). The node's scale is not compared.
        node.setParent(&parent);
        expectNear(node.transform().position(), world, std::string(p.what) + ": under parent");
        expectSameRotation(node.transform().rotation(), rotation, p.what);
        EXPECT_EQ(parent.transform().childCount(), 1u);
        EXPECT_EQ(&parent.transform().child(0), &node.transform());

        // Goes straight from one parent to the other without a stop at the root, so the old parent
        // must drop the child in the same step.
        node.setParent(&other);
        expectNear(node.transform().position(), world, std::string(p.what) + ": moved across");
        expectSameRotation(node.transform().rotation(), rotation, p.what);
        EXPECT_EQ(parent.transform().childCount(), 0u);

        node.setParent(nullptr);
        expectNear(node.transform().position(), world, std::string(p.what) + ": back at root");
        expectNear(node.transform().localPosition, world, std::string(p.what) + ": local is world");
        EXPECT_EQ(node.parent(), nullptr);
        // Each parent case builds its own three nodes; the old ones are destroyed and a frame is
        // run before the next case begins.
        for (GameObject* o : {&parent, &other, &node}) engine.destroy(*o);
        engine.tick(1.0 / 60.0);
    }
}

TEST_F(TransformTest, ChildrenKeepTheirOrder) {
    GameObject& parent = make("Parent");
    GameObject& a = make("A");
    GameObject& b = make("B");
    GameObject& c = make("C");
    // Attached as B, A, C, unlike the order of creation, so the child list can only match if it
    // follows the order of attaching.
    for (GameObject* o : {&b, &a, &c}) o->setParent(&parent);
    ASSERT_EQ(parent.transform().childCount(), 3u);
    EXPECT_EQ(&parent.transform().child(0).gameObject(), &b);
    EXPECT_EQ(&parent.transform().child(1).gameObject(), &a);
    EXPECT_EQ(&parent.transform().child(2).gameObject(), &c);
    // Taking out the middle child closes the gap: C moves from index 1 + 1 to index 1, and index 2
    // is then past the end.
    a.setParent(nullptr);
    EXPECT_EQ(&parent.transform().child(1).gameObject(), &c);
    EXPECT_THROW((void)parent.transform().child(2), std::out_of_range);
}

// A node under its own descendant, or under an object already destroyed, would leave the tree
// broken; both are refused with a message.
TEST_F(TransformTest, ImpossibleParentsAreRefusedAndLogged) {
    GameObject& root = make("Root");
    GameObject& child = make("Child");
    child.setParent(&root);
    // Root already holds Child, so accepting this would close a loop in which neither node reaches
    // a root.
    root.setParent(&child);
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_TRUE(engine.log().contains(
        "\"Root\" cannot be placed under \"Child\", its own descendant; it stays where it was"));

    GameObject& doomed = make("Doomed");
    GameObject& orphan = make("Orphan");
    engine.destroy(doomed);
    // No frame has run since the destroy call, so the refusal must come from the mark of
    // destruction, not from the object being gone.
    orphan.setParent(&doomed);
    EXPECT_EQ(orphan.parent(), nullptr);
    EXPECT_TRUE(engine.log().contains(
        "\"Orphan\" cannot be placed under \"Doomed\", which is destroyed; it stays where it was"));
    // Had the orphan been attached after all, this frame could take it away together with its
    // parent.
    engine.tick(1.0 / 60.0);
    EXPECT_TRUE(orphan.alive());
    EXPECT_EQ(orphan.transform().position(), glm::vec3(0.0f));
}

TEST_F(TransformTest, ActivityFollowsTheNewParent) {
    GameObject& hidden = make("Hidden");
    hidden.setActive(false);
    GameObject& node = make("Node");
    node.setParent(&hidden);
    // The node's own flag is untouched by the inactive parent; only the state worked out through
    // the hierarchy changes, and it returns once the node is back at the root.
    EXPECT_TRUE(node.activeSelf());
    EXPECT_FALSE(node.activeInHierarchy());
    node.setParent(nullptr);
    EXPECT_TRUE(node.activeInHierarchy());
}

// A batch of pairs turned at once ends exactly as the pairs turned one after the other, on every
// path a turn can take (a common facing, a half turn against the parent, a free roll, coinciding
// ends, a root end, more pairs than one run of lanes), and when an end is shared by two pairs or
// has an end hung below it (where a turn changes what a later pair sees).
#if defined(__SSE2__) || defined(_M_X64)
// The placement found with the axes side by side is the one found a number at a time, to the last
// bit: under a turned, unevenly scaled and mirrored parent chain, and at the root.
TEST_F(TransformTest, PlacementsFoundSideBySideAreThePlacementsBitForBit) {
    GameObject& root = engine.activeScene()->create("Root");
    GameObject& arm = engine.activeScene()->create("Arm", &root);
    GameObject& tip = engine.activeScene()->create("Tip", &arm);
    root.transform().localPosition = {3.1f, -0.7f, 12.9f};
    root.transform().localRotation = turn(37.0f, {1.0f, 2.0f, 0.5f});
    root.transform().localScale = {1.3f, -0.6f, 2.2f};
    arm.transform().localPosition = {-0.33f, 1.7f, 0.21f};
    arm.transform().localRotation = turn(-121.0f, {0.2f, 1.0f, -0.4f});
    arm.transform().localScale = {0.9f, 1.1f, -1.7f};
    tip.transform().localPosition = {0.123f, -4.56f, 7.89f};
    tip.transform().localScale = {-0.25f, 3.0f, 0.5f};
    // Keeps the three lower lanes, which hold x, y and z; the fourth is not part of the
    // comparison. The unaligned store lets a plain float array receive it.
    auto bits = [](__m128 v) {
        float out[4];
        _mm_storeu_ps(out, v);
        return glm::vec3(out[0], out[1], out[2]);
    };
    for (GameObject* node : {&root, &arm, &tip}) {
        SCOPED_TRACE(node->name());
        Transform::Batch placements;
        const Transform::Placement one = placements.placement(node->transform());
        __m128 position, chainScale;
        placements.placement(node->transform(), position, chainScale);
        const glm::vec3 p = bits(position), s = bits(chainScale);
        // Bytes are compared because == would take 0.0 and -0.0 for the same value. A vec3 is
        // three floats without padding, so no stray bytes enter the comparison.
        EXPECT_EQ(std::memcmp(&p, &one.position, sizeof p), 0);
        EXPECT_EQ(std::memcmp(&s, &one.chainScale, sizeof s), 0);
    }
}
#endif

TEST_F(TransformTest, PairsTurnedAsABatchEndAsPairsTurnedOneByOne) {
    struct End {
        int parent;  // into the parents below; -1 for a root
        glm::vec3 at;
        glm::quat rotation;
    };
    struct PairCase {
        const char* name;
        End first, second;
    };
    const glm::quat none{1.0f, 0.0f, 0.0f, 0.0f};
    const glm::quat tilted = turn(40.0f, {1, 2, -0.5f});
    // The positions choose the path. In the half turn case the second end lies almost straight
    // along -z while an unturned node faces +z; in the free roll case it lies straight above, so
    // the up axis cannot settle the roll; coinciding ends give no direction at all.
    const PairCase cases[] = {
        {"common facing", {0, {0, 0, 0}, none}, {0, {3, 0.5f, 1}, none}},
        {"across parents, turned ends", {1, {0.2f, 0, 0}, tilted}, {2, {1, 1, 0}, none}},
        {"half turn against the parent", {0, {0, 0, 0}, none}, {0, {0.1f, 0, -2}, none}},
        {"free roll", {0, {0, 0, 0}, none}, {0, {0, 3, 0}, none}},
        {"coinciding ends", {0, {1, 1, 1}, tilted}, {0, {1, 1, 1}, none}},
        {"root end", {-1, {5, 5, 5}, tilted}, {1, {0, 0, 1}, none}},
    };
    enum class Shape { Apart, SharedEnd, EndBelowEnd };
    for (const Shape shape : {Shape::Apart, Shape::SharedEnd, Shape::EndBelowEnd}) {
        // Two copies of the same nodes: one turned pair by pair, one as a batch.
        std::vector<Transform*> firsts[2], seconds[2];
        // Copy 0 is turned pair by pair and copy 1 as a batch. Each copy has its own parents, so
        // turning one cannot disturb the other.
        for (int copy = 0; copy < 2; ++copy) {
            GameObject* parents[] = {
                &make("P0", {1, 2, 3}),
                &make("P1", {-2, 0, 1}, turn(70.0f, {1, 2, -0.5f}), {2.0f, 0.5f, 3.0f}),
                &make("P2", {-4, 0, 2}, turn(160.0f, {0, 1, 0.2f})),
            };
            // Three rounds of the cases: more pairs than one run of lanes holds.
            for (int round = 0; round < 3; ++round) {
                // Moves the rounds 0, 0.1 and 0.2 apart. Both ends shift alike in local terms, so
                // pairs under one parent keep their offset, while pairs across parents get a new
                // one each round.
                const glm::vec3 shift(0.1f * static_cast<float>(round), 0.0f, 0.0f);
                for (const PairCase& c : cases) {
                    Transform* ends[2];
                    for (int side = 0; side < 2; ++side) {
                        const End& e = side == 0 ? c.first : c.second;
                        // The parent is given at creation and the local fields are set afterwards,
                        // so they are relative to that parent.
                        GameObject& node = engine.activeScene()->create(
                            c.name, e.parent < 0 ? nullptr : parents[e.parent]);
                        node.transform().localPosition = e.at + shift;
                        node.transform().localRotation = e.rotation;
                        ends[side] = &node.transform();
                    }
                    firsts[copy].push_back(ends[0]);
                    seconds[copy].push_back(ends[1]);
                }
            }
            // Adds a nineteenth pair from the first end of pair 0 and the second end of pair 1.
            // Both have been turned by then, and the last turn must win.
            if (shape == Shape::SharedEnd) {
                firsts[copy].push_back(firsts[copy][0]);
                seconds[copy].push_back(seconds[copy][1]);
            } else if (shape == Shape::EndBelowEnd) {
                // Hangs the second end of pair 3 below the first end of pair 1. Turning pair 1
                // swings it to a new place, and pair 3 must be turned from there, not from where
                // it stood when the batch began.
                seconds[copy][3]->setParent(firsts[copy][1]);
            }
        }
        // One Batch serves the whole loop, so each call must take account of the turns made
        // through it before.
        Transform::Batch one;
        for (std::size_t i = 0; i < firsts[0].size(); ++i) {
            one.faceEachOther(*firsts[0][i], *seconds[0][i]);
        }
        Transform::Batch().faceEachOther(firsts[1].data(), seconds[1].data(), firsts[1].size());
        for (std::size_t i = 0; i < firsts[0].size(); ++i) {
            for (int side = 0; side < 2; ++side) {
                const glm::quat want = (side == 0 ? firsts : seconds)[0][i]->localRotation;
                const glm::quat got = (side == 0 ? firsts : seconds)[1][i]->localRotation;
                // The pairs repeat the cases in order, so the remainder finds the name; the added
                // pair 18 is reported under case 0.
                const std::string what = std::string(cases[i % std::size(cases)].name) +
                                         (side == 0 ? ", first" : ", second") + ", shape " +
                                         std::to_string(static_cast<int>(shape));
                // Compares the four components themselves, so unlike expectSameRotation it also
                // fails when the batch arrives at -q instead of q.
                for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-6f) << what;
            }
        }
    }
}

}  // namespace
}  // namespace sd
