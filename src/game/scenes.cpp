#include "game/scenes.hpp"

namespace sd {

void registerGameScenes(Engine& engine) {
    engine.registerScene(kBootScene, buildBootScene);
    // The menu is loaded again and again and built alike every time: copied from a prototype.
    engine.registerPrototypedScene(kMenuScene, buildMenuScene);
    engine.registerScene(kLevelScene, buildLevelScene);
}

}  // namespace sd
