#include "platform/game_object.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/scene.hpp"

namespace sd {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const {
    return scene_->engine();
}

void GameObject::addName(std::string name) {
    if (!hasName(name)) names_.push_back(std::move(name));
}

bool GameObject::hasName(std::string_view name) const {
    return name_ == name || std::find(names_.begin(), names_.end(), name) != names_.end();
}

GameObject* GameObject::parent() const {
    return transform_.parent() ? &transform_.parent()->gameObject() : nullptr;
}

void GameObject::setActive(bool active) {
    if (!alive()) return;
    activeSelf_ = active;
    GameObject* p = parent();
    refreshHierarchy(p ? p->activeInHierarchy_ : true);
}

void GameObject::setParent(GameObject* parent) {
    if (!alive()) return;
    transform_.setParent(parent ? &parent->transform_ : nullptr);
    GameObject* p = this->parent();
    refreshHierarchy(p ? p->activeInHierarchy_ : true);
}

void GameObject::refreshHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_ && alive();
    if (now == activeInHierarchy_) return;  // nothing changes below
    activeInHierarchy_ = now;
    Engine& e = engine();
    if (now && !awakened_ && !e.building_) e.awaken(*this);
    // A reaction may re-parent children; walk by index over the live list.
    for (std::size_t i = 0; i < transform_.children_.size(); ++i) {
        transform_.children_[i]->gameObject().refreshHierarchy(activeInHierarchy_);
    }
}

void GameObject::attach(std::unique_ptr<Component> component, const Hooks* hooks) {
    Component& c = *component;
    c.object_ = this;
    c.hooks_ = hooks;
    components_.push_back(std::move(component));
    Engine& e = engine();
    e.registerComponent(c);
    if (awakened_ && activeInHierarchy_ && !e.building_) e.awakenComponent(c);
}

void GameObject::kill() {
    if (!alive()) return;
    markDead();
    activeInHierarchy_ = false;
    for (auto& c : components_) c->markDead();
    for (Transform* child : transform_.children_) child->gameObject().kill();
}

}  // namespace sd
