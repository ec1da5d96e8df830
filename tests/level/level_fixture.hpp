#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/scenes.hpp"
#include "platform/engine.hpp"
#include "platform/physics.hpp"
#include "platform/ui.hpp"

namespace sd::test {

// The shipped game's scenes on an in-memory profile, stepped by hand in frames of 1/60 s.
class LevelScene : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    LevelScene() : engine(Services{&store}) { registerGameScenes(engine); }

    void startLevel() { engine.startGame(kLevelScene); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(kFrame);
    }
    // Real seconds in whole frames, as a session's `wait` does.
    void wait(double seconds) { frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // The live components of class T, in scene order.
    template <class T>
    std::vector<T*> live() {
        std::vector<T*> out;
        for (Component* c : engine.componentsOf(T::classInfo())) {
            if (c->alive()) out.push_back(static_cast<T*>(c));
        }
        return out;
    }
    // The single live one of class T; fails the test when there is none or several.
    template <class T>
    T& only() {
        auto all = live<T>();
        EXPECT_EQ(all.size(), 1u) << "live " << T::classInfo().name();
        if (all.empty()) throw std::runtime_error("no live " + T::classInfo().name());
        return *all.front();
    }

    Collider& car() {
        GameObject* car = engine.findWithTag("CarCollider");
        if (!car) throw std::runtime_error("no active car");
        return *car->getComponent<Collider>();
    }
    // The car enters the trigger on `object` at the next physics step, which runs in this frame.
    void enter(Component& onTrigger) {
        engine.physics.queueEntry(*onTrigger.gameObject().getComponent<Collider>(), car());
        frames(1);
    }

    // Live objects carrying `name`.
    std::vector<GameObject*> named(std::string_view name) {
        std::vector<GameObject*> out;
        for (GameObject* o : engine.liveObjects()) {
            if (o->hasName(name)) out.push_back(o);
        }
        return out;
    }
    // The single visible object carrying `name`, as a session's `tap` and `enter` pick it.
    GameObject& visible(std::string_view name) {
        GameObject* found = nullptr;
        int count = 0;
        for (GameObject* o : named(name)) {
            if (o->activeInHierarchy()) {
                found = o;
                ++count;
            }
        }
        if (count != 1) {
            throw std::runtime_error(std::to_string(count) + " visible objects named " +
                                     std::string(name));
        }
        return *found;
    }
    void tap(std::string_view name) {
        Button* b = visible(name).getComponent<Button>();
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->pressable()) << name;
        b->click();
    }
    template <class T>
    T& text(std::string_view name) {
        return *visible(name).getComponent<T>();
    }

    bool logged(std::string_view line) { return engine.log().contains(line); }
    int timesLogged(std::string_view line) {
        int n = 0;
        for (const auto& e : engine.log().entries()) n += e.text == line ? 1 : 0;
        return n;
    }

    MemoryStore store;
    Engine engine;
};

}  // namespace sd::test
