#include "platform/scene.hpp"

#include "platform/engine.hpp"

namespace sd {

GameObject& Scene::create(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *objects_.back();
    if (parent) {
        // A new object takes its place under the parent as given, not keeping a world position.
        object.transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&object.transform_);
        object.activeInHierarchy_ = parent->activeInHierarchy_;
    }
    if (object.activeInHierarchy_ && !engine_.building_) object.awakened_ = true;
    return object;
}

}  // namespace sd
