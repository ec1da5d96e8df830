#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sd {

namespace {

// Below these, a direction is no direction and an up hint gives no roll (sine of about 1e-5).
constexpr float kMinDirectionSq = 1e-12f;
constexpr float kMinSineSq = 1e-10f;

// The facing along `direction` (unit length) with `up` as the roll, or false when `up` leaves the
// roll free (zero or along the direction).
bool facing(const glm::vec3& direction, const glm::vec3& up, glm::quat& out) {
    const glm::vec3 side = glm::cross(up, direction);
    if (!(glm::dot(side, side) > kMinSineSq * glm::dot(up, up))) return false;
    out = glm::normalize(glm::quatLookAtLH(direction, up));
    return true;
}

}  // namespace

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float lengthSq = glm::dot(forward, forward);
    if (!(lengthSq > kMinDirectionSq)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 direction = forward / std::sqrt(lengthSq);
    glm::quat q;
    if (facing(direction, up, q)) return q;
    return glm::quat(kForwardAxis, direction);
}

glm::quat slerp(const glm::quat& from, const glm::quat& to, float t) {
    if (!(t > 0.0f)) return from;
    if (t >= 1.0f) return to;
    return glm::normalize(glm::slerp(from, to, t));
}

void Transform::lookAt(const glm::vec3& worldTarget, const glm::vec3& upHint) {
    // One walk up the chain gives both this node's world position and its parent's rotation.
    glm::vec3 from = localPosition;
    glm::quat parentRotation(1.0f, 0.0f, 0.0f, 0.0f);
    for (const Transform* t = parent_; t; t = t->parent_) {
        from = t->localPosition + t->localRotation * (t->localScale * from);
        parentRotation = t->localRotation * parentRotation;
    }
    const glm::vec3 offset = worldTarget - from;
    const float lengthSq = glm::dot(offset, offset);
    if (!(lengthSq > kMinDirectionSq)) return;
    const glm::vec3 direction = offset / std::sqrt(lengthSq);
    glm::quat q;
    if (!facing(direction, upHint, q)) {
        const glm::quat world = parentRotation * localRotation;
        q = glm::normalize(glm::quat(world * kForwardAxis, direction) * world);
    }
    localRotation = parent_ ? glm::inverse(parentRotation) * q : q;
}

glm::mat4 Transform::localToWorld() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) *
                      glm::mat4_cast(localRotation) * glm::scale(glm::mat4(1.0f), localScale);
    return parent_ ? parent_->localToWorld() * local : local;
}

// The world placement is the chain of translate-rotate-scale steps up to the root, applied to the
// point one parent at a time: no matrix is built (the physics step asks this of every trigger in
// every frame, and the rigs of dozens of parts).
glm::vec3 Transform::position() const {
    glm::vec3 p = localPosition;
    for (const Transform* t = parent_; t; t = t->parent_) {
        p = t->localPosition + t->localRotation * (t->localScale * p);
    }
    return p;
}

glm::quat Transform::rotation() const {
    glm::quat r = localRotation;
    for (const Transform* t = parent_; t; t = t->parent_) r = t->localRotation * r;
    return r;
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
