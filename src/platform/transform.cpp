#include "platform/transform.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace sd {

glm::mat4 Transform::localToWorld() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) *
                      glm::mat4_cast(localRotation) * glm::scale(glm::mat4(1.0f), localScale);
    return parent_ ? parent_->localToWorld() * local : local;
}

glm::vec3 Transform::position() const {
    return parent_ ? glm::vec3(parent_->localToWorld() * glm::vec4(localPosition, 1.0f))
                   : localPosition;
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::setPosition(const glm::vec3& world) {
    localPosition =
        parent_ ? glm::vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(world, 1.0f)) : world;
}

void Transform::setRotation(const glm::quat& world) {
    localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

void Transform::detach() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::setParent(Transform* parent) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_) {
        if (p == this) return;  // a node cannot become its own descendant
    }
    const glm::vec3 worldPosition = position();
    const glm::quat worldRotation = rotation();
    detach();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    setPosition(worldPosition);
    setRotation(worldRotation);
}

}  // namespace sd
