#include "platform/game_object.hpp"

#include <algorithm>
#include <exception>

#include "platform/engine.hpp"
#include "platform/scene.hpp"

namespace sd {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const {
    return scene_->engine();
}

void GameObject::addName(std::string name) {
    if (hasName(name)) return;
    names_.push_back(std::move(name));
}

bool GameObject::hasName(std::string_view name) const {
    if (name_ == name || std::find(names_.begin(), names_.end(), name) != names_.end()) return true;
    if (!derivedNames_) return false;
    for (const auto& c : components_) {
        if (c->derivesName(name)) return true;
    }
    return false;
}

std::vector<std::string> GameObject::names() const {
    std::vector<std::string> out;
    forEachName([&out](std::string_view name) { out.emplace_back(name); });
    return out;
}

void GameObject::visitNames(NameSink& sink) const {
    if (!derivedNames_) {
        for (const std::string& name : names_) sink(name);
        return;
    }
    // A derived name that repeats the object's name or a given one is that one.
    struct Derived final : NameSink {
        Derived(const GameObject& object, NameSink& out) : object(object), out(out) {}
        void operator()(std::string_view name) override {
            const auto& given = object.names_;
            if (name != object.name_ && std::find(given.begin(), given.end(), name) == given.end())
                out(name);
        }
        const GameObject& object;
        NameSink& out;
    } derived(*this, sink);
    for (std::size_t place = 0; place <= names_.size(); ++place) {
        for (const auto& c : components_) c->deriveNames(place, derived);
        if (place < names_.size()) sink(names_[place]);
    }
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
    Engine& e = engine();
    if (parent && !parent->alive()) {
        e.log().error("\"" + name_ + "\" cannot be placed under \"" + parent->name_ +
                      "\", which is destroyed; it stays where it was");
        return;
    }
    for (const GameObject* p = parent; p; p = p->parent()) {
        if (p == this) {
            e.log().error("\"" + name_ + "\" cannot be placed under \"" + parent->name_ +
                          "\", its own descendant; it stays where it was");
            return;
        }
    }
    transform_.setParent(parent ? &parent->transform_ : nullptr);
    // A child lives in its root's scene: it is unloaded, or kept alive, with it.
    if (parent && &parent->scene() != scene_) e.moveTree(*this, parent->scene());
    GameObject* p = this->parent();
    refreshHierarchy(p ? p->activeInHierarchy_ : true);
}

void GameObject::buildWhenShown(std::function<void(GameObject&)> builder) {
    if (!alive() || !builder) return;
    pendingContent_ = std::move(builder);
    if (activeInHierarchy_) buildPendingContent();
}

void GameObject::buildPendingContent() {
    // Taken first: the builder may activate this object again.
    auto build = std::move(pendingContent_);
    pendingContent_ = nullptr;
    Scene& scene = *scene_;
    const std::size_t first = scene.objects().size();
    try {
        build(*this);
    } catch (const std::exception& e) {
        engine().log().error("Building the content of \"" + name_ + "\" failed: " + e.what() +
                             "; it shows what was built before the failure");
    }
    if (scene_ == &scene) engine().placeContent(*this, first);
}

void GameObject::refreshHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_ && alive();
    if (now == activeInHierarchy_) return;  // nothing changes below
    if (now && pendingContent_) {
        // Built while still hidden, so that what it makes wakes up below as if it had been there.
        buildPendingContent();
        now = parentActive && activeSelf_ && alive();
        if (now == activeInHierarchy_) return;
    }
    activeInHierarchy_ = now;
    Engine& e = engine();
    // Components added while the object was hidden awake now (awaken skips those already awake).
    if (now && !e.building_) e.awaken(*this);
    // A reaction may re-parent children; walk by index over the live list.
    for (std::size_t i = 0; i < transform_.children_.size(); ++i) {
        transform_.children_[i]->gameObject().refreshHierarchy(activeInHierarchy_);
    }
}

void GameObject::attach(std::unique_ptr<Component> component, const Hooks* hooks) {
    Component& c = *component;
    c.object_ = this;
    c.hooks_ = hooks;
    if (components_.empty()) components_.reserve(2);  // a widget and its caption, most often
    components_.push_back(std::move(component));
    if (!alive()) c.markDead();  // added to a destroyed object: it goes with it
    Engine& e = engine();
    e.registerComponent(c);
    if (awakened_ && activeInHierarchy_ && !e.building_) e.awakenComponent(c);
}

void GameObject::kill() {
    if (!alive()) return;
    markDead();
    activeInHierarchy_ = false;
    pendingContent_ = nullptr;
    for (auto& c : components_) c->markDead();
    for (Transform* child : transform_.children_) child->gameObject().kill();
}

}  // namespace sd
