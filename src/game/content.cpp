/*
 * Creates scene objects, fills in their components and returns references, so that calls can be
 * nested, as in binding a node while it is made. The longer button() builds on the shorter one and
 * then adds the click action.
 */
#include "game/content.hpp"

namespace sd::content {

GameObject& bind(GameObject& object, std::string_view cls, std::string_view field, int index) {
    object.bind(cls, field, index);
    return object;
}

GameObject& node(Scene& scene, std::string name, GameObject* parent, bool active) {
    GameObject& object = scene.create(std::move(name), parent);
    if (!active) object.setActive(false);
    return object;
}

GameObject& node(Scene& scene, std::string_view name, GameObject* parent, bool active) {
    GameObject& object = scene.create(name, parent);
    if (!active) object.setActive(false);
    return object;
}

Text& label(Scene& scene, std::string name, GameObject* parent, std::string text) {
    // The caller gets the component, and reaches the new object through its gameObject().
    Text& t = scene.create(std::move(name), parent).addComponent<Text>();
    t.text = std::move(text);
    return t;
}

Button& button(Scene& scene, std::string name, GameObject* parent, std::string caption) {
    GameObject& object = scene.create(std::move(name), parent);
    Button& b = object.addComponent<Button>();
    // The caption sits on the button's own object, where caption() looks for it; on a child it
    // would not be found.
    object.addComponent<Text>().text = std::move(caption);
    return b;
}

Button& button(Scene& scene, std::string name, GameObject* parent, std::string caption,
               Component& target, std::string_view operation, OpArg arg) {
    Button& b = button(scene, std::move(name), parent, std::move(caption));
    b.addClick(target, operation, std::move(arg));
    return b;
}

Text* caption(const Button& button) {
    return button.gameObject().getComponent<Text>();
}

}  // namespace sd::content
