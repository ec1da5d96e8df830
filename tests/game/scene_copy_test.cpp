// The game's scenes copied from their prototypes are the scenes their builders build: every
// object, name, activity, hierarchy and component state alike, after the start hooks and frames.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unordered_map>

#include "game/scenes.hpp"
#include "platform/engine.hpp"
#include "platform/ui.hpp"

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

TEST(SceneCopyTest, TheCopiedMenuIsTheBuiltMenu) {
    MemoryStore builtStore, copiedStore;
    Engine built(Services{&builtStore});
    Engine copied(Services{&copiedStore});
    built.registerScene(kMenuScene, buildMenuScene);
    copied.registerPrototypedScene(kMenuScene, buildMenuScene);
    built.startGame(kMenuScene);
    copied.startGame(kMenuScene);
    EXPECT_EQ(describe(copied), describe(built));
    for (int i = 0; i < 90; ++i) {
        built.tick(1.0 / 60.0);
        copied.tick(1.0 / 60.0);
    }
    EXPECT_EQ(describe(copied), describe(built));
    EXPECT_EQ(copied.log().errorCount(), built.log().errorCount());
    // A second load copies again: a scene of its own, as the builder's second run would give.
    built.loadScene(kMenuScene);
    copied.loadScene(kMenuScene);
    built.tick(1.0 / 60.0);
    copied.tick(1.0 / 60.0);
    EXPECT_EQ(describe(copied), describe(built));
}

}  // namespace
}  // namespace sd
