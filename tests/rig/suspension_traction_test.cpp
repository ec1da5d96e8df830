#include "rig/suspension_traction.hpp"

#include <gtest/gtest.h>

#include "support/glm_expect.hpp"

#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.hpp"

namespace sd {
namespace {

constexpr double kFrame = 1.0 / 60.0;
using Pair = SuspensionTraction::Pair;

// A model with every end a node of its own at the root: row i's first end at (3i, 0, 0), its
// second end a little to the side and ahead, so that aiming has to turn both. A test may leave
// fields unbound or rearrange nodes before the scene starts.
struct TractionModel : ::testing::Test {
    Engine engine;
    SuspensionTraction* rig = nullptr;
    std::array<GameObject*, SuspensionTraction::kPairCount> first{}, second{};
    std::set<std::string_view> unbound;
    std::function<void(Scene&)> arrange;

    static glm::vec3 firstAt(std::size_t row) { return {3.0f * static_cast<float>(row), 0, 0}; }
    // Second ends off to the side and ahead on a 3-4-5 triangle, so the first end must turn to
    // face them; the lengths (5, 10, 2.5) and their doubles are exact in single precision.
    static glm::vec3 offsetOf(std::size_t row) {
        static constexpr float kScale[] = {1.0f, 2.0f, 0.5f};
        return kScale[row % 3] * glm::vec3(3.0f, 0.0f, 4.0f);
    }
    static float lengthOf(std::size_t row) { return glm::length(offsetOf(row)); }

    void start() {
        engine.registerScene(0, [this](Scene& scene) {
            GameObject& car = scene.create("Car");
            rig = &car.addComponent<SuspensionTraction>();
            const auto& table = SuspensionTraction::pairs();
            for (std::size_t row = 0; row < table.size(); ++row) {
                const Pair& p = table[row];
                first[row] = &scene.create(std::string(p.firstField));
                second[row] = &scene.create(std::string(p.secondField));
                first[row]->transform().localPosition = firstAt(row);
                second[row]->transform().localPosition = firstAt(row) + offsetOf(row);
                if (!unbound.count(p.firstField)) rig->*p.first = first[row];
                if (!unbound.count(p.secondField)) rig->*p.second = second[row];
            }
            if (arrange) arrange(scene);
        });
        engine.startGame(0);
    }
    void moveSecondTo(std::size_t row, float distance) {
        second[row]->transform().localPosition = firstAt(row) + glm::vec3(0, 0, distance);
    }
    bool logged(std::string_view line) { return engine.log().contains(line); }
    std::size_t errors() {
        std::size_t n = 0;
        for (const LogEntry& e : engine.log().entries()) n += e.level == LogLevel::Error;
        return n;
    }
    // Both ends of `row` face each other.
    void expectFacing(std::size_t row) {
        SCOPED_TRACE(std::string(SuspensionTraction::pairs()[row].name));
        const glm::vec3 a = first[row]->transform().position();
        const glm::vec3 b = second[row]->transform().position();
        expectNear(first[row]->transform().forward(), glm::normalize(b - a));
        expectNear(second[row]->transform().forward(), glm::normalize(a - b));
    }
};

TEST(SuspensionPairs, TableHoldsEveryFieldOnceInMeasuringOrderAndAimsInItsOwnOrder) {
    const auto& table = SuspensionTraction::pairs();
    std::string names, aimed;
    std::set<std::string_view> fields;
    // Member pointers have no order: count the distinct ones by hand.
    std::vector<Ref<GameObject> SuspensionTraction::*> members;
    std::vector<float SuspensionTraction::*> slots;
    auto distinct = [](const auto& v) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < v.size(); ++i) {
            bool earlier = false;
            for (std::size_t j = 0; j < i; ++j) earlier = earlier || v[j] == v[i];
            n += !earlier;
        }
        return n;
    };
    for (std::size_t row = 0; row < table.size(); ++row) {
        const Pair& p = table[row];
        names += std::string(p.name) + ",";
        fields.insert(p.firstField);
        fields.insert(p.secondField);
        members.push_back(p.first);
        members.push_back(p.second);
        EXPECT_EQ(p.stretched, row < SuspensionTraction::kStretchedCount) << p.name;
        EXPECT_EQ(p.restLength != nullptr, p.stretched) << p.name;
        EXPECT_TRUE(p.aimed) << p.name;
        if (p.restLength) slots.push_back(p.restLength);
    }
    EXPECT_EQ(names, "A,B,C,D,F,G,E,Q,W,R,T,Y,SP A,SP B,SP C,SP D,V,N,M,H,SP E,SP F,SP G,SP Q,");
    EXPECT_EQ(fields.size(), 48u);
    EXPECT_EQ(distinct(members), 48u);
    EXPECT_EQ(distinct(slots), 16u);
    EXPECT_TRUE(fields.count("susScal_1A") && fields.count("sus_2Q_SP"));

    std::set<std::uint8_t> seen;
    for (const std::uint8_t row : SuspensionTraction::aimOrder()) {
        aimed += std::string(table.at(row).name) + ",";
        seen.insert(row);
    }
    EXPECT_EQ(aimed, "A,B,C,D,F,G,E,Q,R,T,W,Y,V,N,M,H,SP A,SP B,SP C,SP D,SP E,SP F,SP G,SP Q,");
    EXPECT_EQ(seen.size(), SuspensionTraction::kPairCount);
}

TEST_F(TractionModel, EndsAtTheirStartingDistanceGiveExactlyUnitScaleWhateverTheModelScale) {
    arrange = [this](Scene&) {
        for (std::size_t row = 0; row < SuspensionTraction::kPairCount; ++row) {
            first[row]->transform().localScale = {3.0f, 0.5f, 1.0f};
            second[row]->transform().localScale = {2.0f, 2.0f, 2.0f};
        }
    };
    start();
    for (std::size_t row = 0; row < SuspensionTraction::kPairCount; ++row) {
        const float want = row < SuspensionTraction::kStretchedCount ? lengthOf(row) : 0.0f;
        EXPECT_EQ(rig->restLength(row), want) << row;
    }
    engine.tick(kFrame);
    for (std::size_t row = 0; row < SuspensionTraction::kPairCount; ++row) {
        SCOPED_TRACE(std::string(SuspensionTraction::pairs()[row].name));
        const glm::vec3 want = row < SuspensionTraction::kStretchedCount
                                   ? glm::vec3(1.0f, 1.0f, 1.0f)
                                   : glm::vec3(3.0f, 0.5f, 1.0f);  // aimed-only: never scaled
        EXPECT_EQ(first[row]->transform().localScale, want);
        EXPECT_EQ(second[row]->transform().localScale, glm::vec3(2.0f));  // never scaled
    }
    EXPECT_EQ(errors(), 0u);
}

TEST_F(TractionModel, EndsTwiceAsFarApartStretchZToTwoAndResetXAndYToOne) {
    start();
    engine.tick(kFrame);
    for (std::size_t row = 0; row < SuspensionTraction::kStretchedCount; ++row) {
        moveSecondTo(row, 2.0f * lengthOf(row));
        first[row]->transform().localScale = {5.0f, 0.25f, 7.0f};  // something else changed them
    }
    engine.tick(kFrame);
    for (std::size_t row = 0; row < SuspensionTraction::kStretchedCount; ++row) {
        EXPECT_EQ(first[row]->transform().localScale, glm::vec3(1.0f, 1.0f, 2.0f))
            << SuspensionTraction::pairs()[row].name;
    }
}

TEST_F(TractionModel, AimTurnsBothEndsOfEveryPairToFaceEachOtherKeepingTheirRollWherePossible) {
    const glm::quat tilt = glm::angleAxis(0.3f, glm::vec3(0, 0, 1));
    arrange = [&](Scene&) {
        for (GameObject* o : first) o->transform().localRotation = tilt;
    };
    start();
    std::array<glm::vec3, SuspensionTraction::kPairCount> upBefore{};
    for (std::size_t row = 0; row < upBefore.size(); ++row) {
        upBefore[row] = first[row]->transform().up();
    }
    engine.tick(kFrame);
    for (std::size_t row = 0; row < SuspensionTraction::kPairCount; ++row) {
        expectFacing(row);
        // The hint is the node's own up: it ends as close to it as the new facing allows.
        const glm::vec3 f = first[row]->transform().forward();
        const glm::vec3 u = upBefore[row];
        expectNear(first[row]->transform().up(), glm::normalize(u - glm::dot(u, f) * f));
    }
}

TEST_F(TractionModel, AnUnboundAimedOnlyPairIsSkippedWhileEveryOtherPairIsPosed) {
    unbound = {"susScale_1V", "sus_2Q_SP"};
    start();
    const std::size_t v = 16, spQ = 23;
    ASSERT_EQ(SuspensionTraction::pairs()[v].name, "V");
    ASSERT_EQ(SuspensionTraction::pairs()[spQ].name, "SP Q");
    engine.tick(kFrame);
    EXPECT_EQ(second[v]->transform().localRotation, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(first[spQ]->transform().localRotation, glm::quat(1, 0, 0, 0));
    for (std::size_t row = 0; row < SuspensionTraction::kPairCount; ++row) {
        if (row != v && row != spQ) expectFacing(row);
    }
    EXPECT_EQ(errors(), 0u);  // aimed-only parts may be missing on a model
}

TEST_F(TractionModel, PairsAreAimedRTWNotInTableOrder) {
    // One node bound as the first end of both R and W: whichever is aimed last decides where it
    // faces. W comes after R and T in the aiming order.
    const std::size_t w = 8, r = 9;
    ASSERT_EQ(SuspensionTraction::pairs()[w].name, "W");
    ASSERT_EQ(SuspensionTraction::pairs()[r].name, "R");
    arrange = [&](Scene&) {
        rig->susScale_1R = first[w];
        second[r]->transform().localPosition = firstAt(w) + glm::vec3(5, 0, 0);
        second[w]->transform().localPosition = firstAt(w) + glm::vec3(-5, 0, 0);
    };
    start();
    engine.tick(kFrame);
    expectNear(first[w]->transform().forward(), {-1, 0, 0});
}

// Ends hung below other ends move when those turn: each is placed from its parent as turned, never
// from a placement found earlier in the pass. Pair C's second end hangs below pair B's first end,
// as does pair A's (so that end's placement is found before B turns); pair D's second end hangs
// below its own first end.
TEST_F(TractionModel, EndsHungBelowTurnedEndsAreAimedFromWhereTheTurnLeftThem) {
    const std::size_t a = 0, b = 1, c = 2, d = 3;
    arrange = [&](Scene&) {
        second[a]->setParent(first[b]);
        second[c]->setParent(first[b]);
        second[d]->setParent(first[d]);
    };
    start();
    engine.tick(kFrame);
    expectFacing(c);
    const glm::vec3 from = second[d]->transform().position();
    expectNear(second[d]->transform().forward(),
               glm::normalize(first[d]->transform().position() - from));
}

TEST_F(TractionModel, CoincidingEndsKeepTheirScaleAndAnUnboundStretchedPairIsSkippedAndReported) {
    const std::size_t a = 0, c = 2;
    unbound = {"susScale_2C"};
    arrange = [&](Scene&) {
        second[a]->transform().localPosition = firstAt(a);  // both ends on one point
        first[a]->transform().localScale = {3.0f, 0.5f, 1.0f};
        first[c]->transform().localScale = {3.0f, 0.5f, 1.0f};
    };
    start();
    EXPECT_EQ(rig->restLength(a), 0.0f);
    EXPECT_TRUE(logged(
        "SuspensionTraction on \"Car\": pair A has both ends at one point at the scene start "
        "(rest length 0); the pair keeps its scale"));
    EXPECT_TRUE(logged(
        "SuspensionTraction on \"Car\": pair C has no node bound to susScale_2C; the pair is not "
        "stretched"));
    const std::size_t reported = engine.log().size();

    moveSecondTo(a, 2.0f);
    for (int i = 0; i < 3; ++i) engine.tick(kFrame);
    EXPECT_EQ(first[a]->transform().localScale, glm::vec3(3.0f, 0.5f, 1.0f));
    EXPECT_EQ(first[c]->transform().localScale, glm::vec3(3.0f, 0.5f, 1.0f));
    EXPECT_EQ(first[1]->transform().localScale, glm::vec3(1.0f));  // the rest go on
    EXPECT_EQ(engine.log().size(), reported);                      // reported once, not per frame

    // An end destroyed later: its pair is left as it was, the others go on, nothing is thrown.
    const std::size_t d = 3;
    engine.tick(kFrame);
    engine.destroy(*second[d]);
    engine.tick(kFrame);
    moveSecondTo(1, 2.0f * lengthOf(1));
    engine.tick(kFrame);
    EXPECT_EQ(first[d]->transform().localScale, glm::vec3(1.0f));
    EXPECT_EQ(first[1]->transform().localScale, glm::vec3(1.0f, 1.0f, 2.0f));
    EXPECT_EQ(engine.log().size(), reported);
}

}  // namespace
}  // namespace sd
