#include "game/scenes.hpp"

namespace sd {

void registerGameScenes(Engine& engine) {
    engine.registerScene(kBootScene, buildBootScene);
    // The menu is loaded again and again and built alike every time: copied from a prototype.
    engine.registerPrototypedScene(kMenuScene, buildMenuScene);
    // So is the level's frame; the level and car it shows depend on the profile and are built.
    engine.registerPrototypedScene(kLevelScene, buildLevelSceneFrame, finishLevelSceneLoad);
}

}  // namespace sd
