#include "game/scenes.hpp"

namespace sd {

void registerGameScenes(Engine& engine) {
    engine.registerScene(kBootScene, buildBootScene);
    engine.registerScene(kMenuScene, buildMenuScene);
    engine.registerScene(kLevelScene, buildLevelScene);
}

}  // namespace sd
