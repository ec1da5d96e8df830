#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/content.hpp"
#include "game/rewards_content.hpp"
#include "platform/clock.hpp"
#include "platform/culture.hpp"
#include "platform/engine.hpp"
#include "platform/preference_store.hpp"
#include "profile/car_catalogue.hpp"

namespace sd::testing {

// Stands in for the menu's controller: the reward-car family by the catalogue's names, each
// noting the car and making it owned, as the real one does.
class FakeMenuManager final : public Component {
    SD_COMPONENT(FakeMenuManager)
  public:
    std::vector<int> granted;
};

inline const ClassInfo& FakeMenuManager::classInfo() {
    static const ClassInfo info = [] {
        std::vector<Operation> ops;
        for (const auto& row : kCarCatalogue) {
            if (row.reward.empty()) continue;
            ops.push_back(Operation::row<FakeMenuManager>(std::string(row.reward),
                                                          [&row](FakeMenuManager& m) {
                                                              m.granted.push_back(row.car);
                                                              m.engine().prefs().setInt(row.key, 1);
                                                          }));
        }
        return ClassInfo{"MenuManager", std::move(ops)};
    }();
    return info;
}

// A menu scene holding the shipped rewards content, on a profile, clock and culture that outlive
// restarts of the game (a player closing and reopening the app).
class RewardsMenu : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr int kMenu = 2;

    MemoryStore store;
    Random random{7};
    FakeClock clock;
    Culture culture{"en-US"};
    bool withMenuManager = true;
    std::unique_ptr<Engine> engine;

    // Starts (or restarts) the game straight in the menu scene; start hooks have run.
    Engine& startMenu() {
        engine.reset();
        engine = std::make_unique<Engine>(Services{&store, &random, nullptr, &clock, &culture});
        const bool menu = withMenuManager;
        engine->registerScene(kMenu, [menu](Scene& scene) {
            GameObject& canvas = content::node(scene, "MenuCanvas");
            if (menu) content::node(scene, "Menu").addComponent<FakeMenuManager>();
            buildRewardsContent(scene, canvas);
        });
        engine->startGame(kMenu);
        return *engine;
    }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine->tick(kFrame);
    }

    // The one live object carrying `name`; with several, the one visible.
    GameObject& obj(std::string_view name) {
        GameObject* found = nullptr;
        int visible = 0;
        std::vector<GameObject*> all;
        for (GameObject* o : engine->liveObjects()) {
            if (o->hasName(name)) all.push_back(o);
        }
        if (all.size() == 1) return *all.front();
        for (GameObject* o : all) {
            if (o->activeInHierarchy()) {
                found = o;
                ++visible;
            }
        }
        if (visible != 1) {
            ADD_FAILURE() << name << ": " << all.size() << " objects, " << visible << " visible";
            throw std::runtime_error("no single object named " + std::string(name));
        }
        return *found;
    }
    bool active(std::string_view name) { return obj(name).activeSelf(); }
    bool visible(std::string_view name) { return obj(name).activeInHierarchy(); }
    const std::string& text(std::string_view name) { return obj(name).getComponent<Text>()->text; }
    bool interactable(std::string_view name) {
        return obj(name).getComponent<Button>()->interactable;
    }

    // Presses a button the way a player can: only when it is visible and interactable.
    void tap(std::string_view name) {
        Button* b = obj(name).getComponent<Button>();
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->pressable()) << name << " is not pressable";
        b->click();
    }

    template <class T>
    T& component() {
        T* c = engine->findObjectOfType<T>();
        if (!c) throw std::runtime_error("no active component");
        return *c;
    }
    FakeMenuManager& menu() { return component<FakeMenuManager>(); }

    bool logged(std::string_view line) const { return engine->log().contains(line); }
    std::size_t countLogged(std::string_view line) const {
        std::size_t n = 0;
        for (const auto& e : engine->log().entries()) n += e.text == line;
        return n;
    }

    int key(std::string_view k) const { return store.getInt(k); }
};

}  // namespace sd::testing
