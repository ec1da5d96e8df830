#include "game/content.hpp"
#include "game/scenes.hpp"

namespace sd {

// Placeholder menu until the garage is built.
void buildMenuScene(Scene& scene) {
    GameObject& root = content::node(scene, "Menu");
    content::label(scene, "MenuTitle", &root, "Menu");
}

}  // namespace sd
