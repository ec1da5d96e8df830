// The game's scenes copied from their prototypes are the scenes their builders build: every
// object, name, activity, hierarchy and component state alike, after the start hooks and frames.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unordered_map>

#include "game/scenes.hpp"
#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "profile/keys.hpp"

namespace sd {
namespace {

// Everything of a scene that a player, a script or a front end reads, one line per object.
std::string describe(const Engine& engine) {
    const Scene& scene = *engine.activeScene();
    std::unordered_map<const GameObject*, std::size_t> index;
    for (std::size_t i = 0; i < scene.objects().size(); ++i) index[scene.objects()[i].get()] = i;
    auto at = [&](const GameObject* o) {
        return o && index.count(o) ? std::to_string(index[o]) : "-";
    };
    std::ostringstream out;
    for (const auto& object : scene.objects()) {
        const GameObject& o = *object;
        out << o.name() << " parent=" << at(o.parent()) << " tag=" << o.tag()
            << " active=" << o.activeSelf() << o.activeInHierarchy() << " alive=" << o.alive();
        const Transform& t = o.transform();
        out << " at=" << t.localPosition.x << "," << t.localPosition.y << "," << t.localPosition.z;
        for (const std::string& name : o.names()) out << " [" << name << "]";
        for (const auto& c : o.components()) {
            out << " {" << c->info().name();
            if (const auto* text = dynamic_cast<const Text*>(c.get()))
                out << " \"" << text->text << "\"";
            if (const auto* button = dynamic_cast<const Button*>(c.get())) {
                out << " interactable=" << button->interactable;
                for (const ClickAction& click : button->clicks()) {
                    const Component* target = click.target.get();
                    out << " ->" << (target ? at(&target->gameObject()) : "-");
                }
            }
            out << "}";
        }
        out << "\n";
    }
    return out.str();
}

struct CopiedScene {
    const char* name;
    int index;
    void (*build)(Scene&);
    void (*frame)(Scene&);
    void (*eachLoad)(Scene&);
    void (*profile)(PreferenceStore&);
};

void freshProfile(PreferenceStore&) {}

// A later level, a chosen car and camera angle: the level scene keeps other roots.
void playedProfile(PreferenceStore& store) {
    store.setInt(keys::levelActual, 7);
    store.setInt(keys::cocheIndex, 5);
    store.setInt(keys::CarAngle, 2);
}

class SceneCopyTest : public testing::TestWithParam<CopiedScene> {};

TEST_P(SceneCopyTest, TheCopiedSceneIsTheBuiltScene) {
    const CopiedScene& scene = GetParam();
    MemoryStore builtStore, copiedStore;
    scene.profile(builtStore);
    scene.profile(copiedStore);
    Engine built(Services{&builtStore});
    Engine copied(Services{&copiedStore});
    built.registerScene(scene.index, scene.build);
    copied.registerPrototypedScene(scene.index, scene.frame, scene.eachLoad);
    built.startGame(scene.index);
    copied.startGame(scene.index);
    EXPECT_EQ(describe(copied), describe(built));
    for (int i = 0; i < 90; ++i) {
        built.tick(1.0 / 60.0);
        copied.tick(1.0 / 60.0);
    }
    EXPECT_EQ(describe(copied), describe(built));
    EXPECT_EQ(copied.log().errorCount(), built.log().errorCount());
    EXPECT_EQ(copied.physics.gravity, built.physics.gravity);
    // A second load copies again: a scene of its own, as the builder's second run would give.
    built.loadScene(scene.index);
    copied.loadScene(scene.index);
    built.tick(1.0 / 60.0);
    copied.tick(1.0 / 60.0);
    EXPECT_EQ(describe(copied), describe(built));
    EXPECT_EQ(builtStore.entries(), copiedStore.entries());
}

INSTANTIATE_TEST_SUITE_P(
    GameScenes, SceneCopyTest,
    testing::Values(CopiedScene{"Menu", kMenuScene, buildMenuScene, buildMenuScene, nullptr,
                                freshProfile},
                    CopiedScene{"Level", kLevelScene, buildLevelScene, buildLevelSceneFrame,
                                finishLevelSceneLoad, freshProfile},
                    CopiedScene{"PlayedLevel", kLevelScene, buildLevelScene, buildLevelSceneFrame,
                                finishLevelSceneLoad, playedProfile}),
    [](const testing::TestParamInfo<CopiedScene>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sd
