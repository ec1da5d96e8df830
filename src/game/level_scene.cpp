#include "game/content.hpp"
#include "game/scenes.hpp"

namespace sd {

// Placeholder level scene until the levels are built.
void buildLevelScene(Scene& scene) {
    GameObject& root = content::node(scene, "Level");
    content::label(scene, "LevelTitle", &root, "Level");
}

}  // namespace sd
