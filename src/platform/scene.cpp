#include "platform/scene.hpp"

#include "platform/engine.hpp"

namespace sd {

GameObject& Scene::create(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    return place(*objects_.back(), parent);
}

GameObject& Scene::create(std::string_view name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, name));
    return place(*objects_.back(), parent);
}

GameObject& Scene::place(GameObject& object, GameObject* parent) {
    object.serial_ = ++engine_.nextSerial_;
    if (parent && !parent->alive()) {
        engine_.log().error("\"" + object.name() + "\" cannot be created under \"" +
                            parent->name() + "\", which is destroyed; it is created at the root");
        parent = nullptr;
    }
    if (closing_) {
        engine_.log().error("\"" + object.name() +
                            "\" was created while its scene unloads; it goes with the scene");
        engine_.markDestroyed(object);
        return object;
    }
    if (parent) {
        // A new object takes its place under the parent as given, not keeping a world position.
        object.transform_.parent_ = &parent->transform_;
        auto& siblings = parent->transform_.children_;
        if (siblings.empty()) siblings.reserve(4);  // panels hold several, rarely just one
        siblings.push_back(&object.transform_);
        object.activeInHierarchy_ = parent->activeInHierarchy_;
    }
    if (object.activeInHierarchy_ && !engine_.building_) object.awakened_ = true;
    // A child lives in its root's scene.
    if (parent && &parent->scene() != this) engine_.moveTree(object, parent->scene());
    return object;
}

}  // namespace sd
