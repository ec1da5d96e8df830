#include "platform/physics.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine.hpp"

namespace sd {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Counts the entries into its object's trigger, and may react to them.
class Volume final : public Component {
    SD_COMPONENT(Volume)
  public:
    int entries = 0;
    std::string lastTag;
    std::vector<Ref<Collider>> disableOnEntry;

  private:
    void onTriggerEnter(Collider& other) {
        ++entries;
        lastTag = other.gameObject().tag();
        for (auto& c : disableOnEntry) c->enabled = false;
    }
};

const ClassInfo& Volume::classInfo() {
    static const ClassInfo info{"Volume"};
    return info;
}

class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.registerScene(0, [this](Scene& s) {
            GameObject& car = s.create("Car");
            car.setTag("CarCollider");
            car.transform().localPosition = {-10.0f, 0.0f, 0.0f};
            this->car = &car.addComponent<Collider>();
            finish = &trigger(s, "Finish", {0.0f, 0.0f, 0.0f});
            wall = &trigger(s, "Wall", {0.0f, 0.0f, 20.0f});
        });
        engine.startGame(0);
    }
    Volume& trigger(Scene& s, const char* name, glm::vec3 at) {
        GameObject& o = s.create(name);
        o.transform().localPosition = at;
        Collider& c = o.addComponent<Collider>();
        c.isTrigger = true;
        c.size = glm::vec3(2.0f);
        return o.addComponent<Volume>();
    }
    Collider& colliderOf(Volume& v) { return *v.gameObject().getComponent<Collider>(); }
    void moveCar(glm::vec3 to) { car->gameObject().transform().localPosition = to; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(kFrame);
    }

    Engine engine;
    Collider* car = nullptr;
    Volume* finish = nullptr;
    Volume* wall = nullptr;
};

TEST_F(PhysicsTest, EntryIsReportedOnceWhenTheCarBeginsToOverlap) {
    frames(3);
    EXPECT_EQ(finish->entries, 0);
    moveCar({1.2f, 0.0f, 0.0f});  // boxes of 1 and 2 touch within 1.5
    frames(1);
    EXPECT_EQ(finish->entries, 1);
    EXPECT_EQ(finish->lastTag, "CarCollider");
    frames(30);
    EXPECT_EQ(finish->entries, 1);
    moveCar({5.0f, 0.0f, 0.0f});
    frames(1);
    moveCar({0.0f, 0.0f, 0.0f});
    frames(1);
    EXPECT_EQ(finish->entries, 2);
    EXPECT_EQ(wall->entries, 0);
}

// Boxes that only touch overlap, on every axis and through a mirrored parent; a hair apart they do
// not. The car's box has half extents 0.5 and the finish's 1, so they touch 1.5 apart.
TEST_F(PhysicsTest, TouchingBoxesOverlapAndBoxesAHairApartDoNot) {
    GameObject& mirror = engine.activeScene()->create("Mirror");
    const float touch = 1.5f, apart = std::nextafter(1.5f, 2.0f);
    struct Case {
        glm::vec3 at;
        glm::vec3 parentScale;
        bool enters;
    };
    const Case cases[] = {
        {{touch, 0.0f, 0.0f}, glm::vec3(1.0f), true},
        {{0.0f, -touch, 0.0f}, glm::vec3(1.0f), true},
        {{0.0f, 0.0f, touch}, glm::vec3(1.0f), true},
        {{apart, 0.0f, 0.0f}, glm::vec3(1.0f), false},
        {{0.0f, apart, 0.0f}, glm::vec3(1.0f), false},
        {{0.0f, 0.0f, -apart}, glm::vec3(1.0f), false},
        {{touch, 0.0f, 0.0f}, {-1.0f, 1.0f, -1.0f}, true},
        {{0.0f, 0.0f, apart}, {-1.0f, -1.0f, -1.0f}, false},
    };
    finish->gameObject().setParent(&mirror);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        mirror.transform().localScale = cases[i].parentScale;
        finish->gameObject().transform().localPosition = glm::vec3(0.0f);
        moveCar({-10.0f, 0.0f, 0.0f});
        frames(1);
        const int before = finish->entries;
        moveCar(cases[i].at);
        frames(1);
        EXPECT_EQ(finish->entries - before, cases[i].enters ? 1 : 0);
    }
}

TEST_F(PhysicsTest, NoEntryWhileTheTriggerIsDisabledOrInactive) {
    colliderOf(*finish).enabled = false;
    wall->gameObject().setActive(false);
    for (glm::vec3 at : {glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 20.0f)}) {
        moveCar(at);
        frames(5);
        moveCar({-10.0f, 0.0f, 0.0f});
        frames(1);
    }
    engine.physics.queueEntry(colliderOf(*finish), *car);
    engine.physics.queueEntry(colliderOf(*wall), *car);
    frames(2);
    EXPECT_EQ(finish->entries, 0);
    EXPECT_EQ(wall->entries, 0);

    // A disabled car collider enters nothing either.
    colliderOf(*finish).enabled = true;
    car->enabled = false;
    moveCar(glm::vec3(0.0f));
    frames(2);
    EXPECT_EQ(finish->entries, 0);
    car->enabled = true;
    frames(1);
    EXPECT_EQ(finish->entries, 1);
}

TEST_F(PhysicsTest, QueuedEntryWaitsForTheNextStepAndNotAtTimeScaleZero) {
    engine.time.timeScale = 0.0f;
    engine.physics.queueEntry(colliderOf(*wall), *car);
    moveCar(glm::vec3(0.0f));
    frames(10);
    EXPECT_EQ(wall->entries, 0);
    EXPECT_EQ(finish->entries, 0);
    engine.time.timeScale = 1.0f;
    frames(1);
    EXPECT_EQ(wall->entries, 1);
    EXPECT_EQ(finish->entries, 1);
    // A forced entry counts wherever the car is; with a natural one in the same step, once.
    engine.physics.queueEntry(colliderOf(*finish), *car);
    moveCar({9.0f, 0.0f, 0.0f});
    frames(1);
    moveCar(glm::vec3(0.0f));
    engine.physics.queueEntry(colliderOf(*finish), *car);
    frames(1);
    EXPECT_EQ(finish->entries, 3);
    frames(5);
    EXPECT_EQ(finish->entries, 3);
    EXPECT_EQ(wall->entries, 1);
}

// The finish turns off its own volume and the wall's in the same step in which the car touches
// both: the wall hears nothing once its collider is off, while every component of the finish hears
// the entry that is under way.
TEST_F(PhysicsTest, TriggerDisabledByAnEarlierEntryOfTheSameStepIsNotCalled) {
    finish->disableOnEntry.push_back(colliderOf(*finish));
    finish->disableOnEntry.push_back(colliderOf(*wall));
    Volume& second = finish->gameObject().addComponent<Volume>();
    engine.physics.queueEntry(colliderOf(*finish), *car);
    engine.physics.queueEntry(colliderOf(*wall), *car);
    frames(1);
    EXPECT_EQ(finish->entries, 1);
    EXPECT_EQ(second.entries, 1);
    EXPECT_EQ(wall->entries, 0);
}

TEST_F(PhysicsTest, VolumesFollowTheirObjectsScale) {
    GameObject& parent = engine.activeScene()->create("Big");
    parent.transform().localScale = glm::vec3(4.0f);
    finish->gameObject().setParent(&parent);
    moveCar({4.4f, 0.0f, 0.0f});  // half extents 4 and 0.5
    frames(1);
    EXPECT_EQ(finish->entries, 1);
    parent.transform().localScale = glm::vec3(1.0f);
    moveCar({-10.0f, 0.0f, 0.0f});
    frames(1);
    moveCar({4.4f, 0.0f, 0.0f});
    frames(1);
    EXPECT_EQ(finish->entries, 1);
}

// A trigger or car destroyed with an entry queued or an overlap under way is forgotten: the next
// step never reaches it. Holds for a trigger that never woke up (its object built inactive) too.
TEST_F(PhysicsTest, DestroyedCollidersAreForgotten) {
    GameObject& asleep = engine.activeScene()->create("Asleep");
    asleep.setActive(false);
    Collider& sleeping = asleep.addComponent<Collider>();
    sleeping.isTrigger = true;
    asleep.addComponent<Volume>();
    Ref<Volume> gone = wall;

    engine.time.timeScale = 0.0f;  // the queue is kept until the next step
    engine.physics.queueEntry(sleeping, *car);
    engine.physics.queueEntry(colliderOf(*wall), *car);
    engine.destroy(asleep);
    engine.destroy(wall->gameObject());
    frames(1);
    EXPECT_FALSE(gone);
    engine.time.timeScale = 1.0f;
    moveCar(glm::vec3(0.0f));
    frames(1);
    EXPECT_EQ(finish->entries, 1);

    engine.destroy(car->gameObject());
    frames(2);
    EXPECT_EQ(engine.physics.colliders().size(), 1u);
    EXPECT_EQ(finish->entries, 1);
}

// A collider taken out of the lists and then named by a queued entry is forgotten again when it is
// destroyed: the step after never reaches it.
TEST_F(PhysicsTest, RemovedCollidersNamedAgainAreForgottenWhenDestroyed) {
    Collider& gone = colliderOf(*wall);
    engine.physics.remove(gone);
    engine.time.timeScale = 0.0f;  // the queue is kept until the next step
    engine.physics.queueEntry(gone, *car);
    engine.destroy(wall->gameObject());
    frames(1);
    engine.time.timeScale = 1.0f;
    moveCar(glm::vec3(0.0f));
    frames(1);
    EXPECT_EQ(finish->entries, 1);
    EXPECT_EQ(engine.physics.colliders().size(), 2u);
}

// A scene going takes its colliders, their queued entries and overlaps with it; a persistent
// trigger stays and hears the next scene's car, once.
TEST_F(PhysicsTest, SceneGoingForgetsItsCollidersAndKeepsPersistentOnes) {
    engine.dontDestroyOnLoad(finish->gameObject());
    moveCar(glm::vec3(0.0f));
    frames(1);
    ASSERT_EQ(finish->entries, 1);
    engine.physics.queueEntry(colliderOf(*wall), *car);
    engine.physics.queueEntry(colliderOf(*finish), *car);
    engine.registerScene(1, [](Scene& s) {
        GameObject& next = s.create("Next car");
        next.setTag("CarCollider");
        next.addComponent<Collider>();
    });
    engine.loadScene(1);
    frames(2);
    EXPECT_EQ(engine.physics.colliders().size(), 2u);
    EXPECT_EQ(finish->entries, 2);
}

// A prototyped scene: a car and two gates.
void buildPrototypedTrack(Scene& s) {
    GameObject& car = s.create("Car");
    car.setTag("CarCollider");
    car.addComponent<Collider>();
    for (const char* name : {"Gate A", "Gate B"}) {
        Collider& gate = s.create(name).addComponent<Collider>();
        gate.isTrigger = true;
    }
}

// The list of colliders holds each usable one once, in the order they woke: a collider added again
// stays where it is, one removed and added back goes to the end, one destroyed in the middle
// leaves the others in order, and a scene copied from its prototype lists its own copies at
// every load, however often the prototype was copied before.
TEST_F(PhysicsTest, CollidersAreListedOnceInTheOrderTheyWoke) {
    const auto names = [this] {
        std::vector<std::string> out;
        for (const Collider* c : engine.physics.colliders()) out.push_back(c->gameObject().name());
        return out;
    };
    using Names = std::vector<std::string>;
    ASSERT_EQ(names(), (Names{"Car", "Finish", "Wall"}));

    engine.physics.add(*car);
    EXPECT_EQ(names(), (Names{"Car", "Finish", "Wall"}));
    engine.physics.remove(*car);
    engine.physics.remove(*car);
    EXPECT_EQ(names(), (Names{"Finish", "Wall"}));
    engine.physics.add(*car);
    EXPECT_EQ(names(), (Names{"Finish", "Wall", "Car"}));
    engine.destroy(wall->gameObject());
    frames(1);
    EXPECT_EQ(names(), (Names{"Finish", "Car"}));
    moveCar(glm::vec3(0.0f));
    frames(1);
    EXPECT_EQ(finish->entries, 1);  // still heard after the moves in the list

    engine.registerPrototypedScene(1, buildPrototypedTrack);
    for (int load = 0; load < 3; ++load) {
        engine.loadScene(1);
        frames(2);
        EXPECT_EQ(names(), (Names{"Car", "Gate A", "Gate B"})) << "load " << load;
    }
}

}  // namespace
}  // namespace sd
