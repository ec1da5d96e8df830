#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ads/admobpru.hpp"
#include "ads/rate_manager.hpp"
#include "ads/ui_manager.hpp"
#include "game/ads_content.hpp"
#include "game/rewards_content.hpp"
#include "game/scenes.hpp"
#include "menu/menu_manager.hpp"
#include "platform/ads.hpp"
#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "rewards/reward_display_manager.hpp"

namespace sd::adstest {

// The shipped scenes with the advertising content placed as the scene builders place it, on
// simulated ad and consent services that the test configures, stepped in frames of 1/60 s.
class AdsGame : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    MemoryStore store;
    RecordingBrowser browser;
    SimulatedAdService ads;
    SimulatedConsentService consent;
    std::unique_ptr<Engine> engine;

    template <class T>
    static bool holds(const Scene& scene) {
        for (const auto& o : scene.objects()) {
            if (o->getComponent<T>()) return true;
        }
        return false;
    }

    static void registerScenes(Engine& e) {
        // The content is added only where the shipped builders do not place it yet.
        e.registerScene(kBootScene, [](Scene& scene) {
            buildBootScene(scene);
            if (!holds<Admobpru>(scene)) buildAdService(scene);
        });
        e.registerScene(kMenuScene, [](Scene& scene) {
            buildMenuScene(scene);
            GameObject* canvas = nullptr;
            for (const auto& o : scene.objects()) {
                if (o->name() == "MenuCanvas") canvas = o.get();
            }
            if (!canvas) throw std::runtime_error("the menu scene has no MenuCanvas");
            if (!holds<RewardDisplayManager>(scene)) buildRewardsContent(scene, *canvas);
            if (!holds<UIManager>(scene)) buildAdsSettings(scene, *canvas);
            if (!holds<RateManager>(scene)) buildRatePrompt(scene, *canvas);
        });
        e.registerScene(kLevelScene, buildLevelScene);
    }

    // A new game (the app opened again) on the same profile and services; start hooks have run.
    Engine& open(int scene = kBootScene) {
        engine.reset();
        ads.reset();
        consent.reset();
        Services services;
        services.store = &store;
        services.browser = &browser;
        services.ads = &ads;
        services.consent = &consent;
        engine = std::make_unique<Engine>(services);
        registerScenes(*engine);
        engine->startGame(scene);
        return *engine;
    }

    // Boot with the policy accepted, then the menu after its one-second delay.
    void openToMenu() {
        store.setInt("hasntPrivacyButtonAccepted", 1);
        store.setInt("isInit", 1);
        open();
        frames(70);
        ASSERT_EQ(engine->activeSceneIndex(), kMenuScene);
    }

    // From the menu into the level scene, through the menu's transition.
    void menuToLevel() {
        engine->findObjectOfType<MenuManager>()->loadScene(kLevelScene);
        wait(1.0);
        frames(2);
        ASSERT_EQ(engine->activeSceneIndex(), kLevelScene);
    }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine->tick(kFrame);
    }
    void wait(double seconds) { frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    Admobpru& service() {
        Admobpru* s = Admobpru::include.get();
        if (!s) throw std::runtime_error("no live advertising service");
        return *s;
    }

    std::vector<GameObject*> named(std::string_view name) {
        std::vector<GameObject*> out;
        for (GameObject* o : engine->liveObjects()) {
            if (o->hasName(name)) out.push_back(o);
        }
        return out;
    }
    // The one object of that name, or the one visible among several.
    GameObject& obj(std::string_view name) {
        auto all = named(name);
        if (all.size() == 1) return *all.front();
        GameObject* found = nullptr;
        int visible = 0;
        for (GameObject* o : all) {
            if (o->activeInHierarchy()) {
                found = o;
                ++visible;
            }
        }
        if (visible != 1) {
            throw std::runtime_error(std::to_string(all.size()) + " objects named " +
                                     std::string(name) + ", " + std::to_string(visible) +
                                     " visible");
        }
        return *found;
    }
    void tap(std::string_view name) {
        Button* b = obj(name).getComponent<Button>();
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->pressable()) << name << " is not pressable";
        b->click();
    }
    template <class T>
    T& component() {
        T* c = engine->findObjectOfType<T>();
        if (!c) throw std::runtime_error("no active " + T::classInfo().name());
        return *c;
    }

    [[nodiscard]] std::size_t count(std::string_view line) const {
        std::size_t n = 0;
        for (const auto& e : engine->log().entries()) n += e.text == line;
        return n;
    }
    [[nodiscard]] std::size_t countAt(LogLevel level, std::string_view line) const {
        std::size_t n = 0;
        for (const auto& e : engine->log().entries()) n += e.text == line && e.level == level;
        return n;
    }
    // Log lines that start with `prefix`, at any level.
    [[nodiscard]] std::size_t countStarting(std::string_view prefix) const {
        std::size_t n = 0;
        for (const auto& e : engine->log().entries()) n += e.text.starts_with(prefix);
        return n;
    }
    [[nodiscard]] int key(std::string_view k) const { return store.getInt(k); }
};

}  // namespace sd::adstest
