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
// The basis (side, up, direction) is orthonormal, so the rotation read off it is a unit
// quaternion to within rounding: no normalising afterwards (a look-at is the rigs' inner loop).
bool facing(const glm::vec3& direction, const glm::vec3& up, glm::quat& out) {
    const glm::vec3 side = glm::cross(up, direction);
    const float sideSq = glm::dot(side, side);
    if (!(sideSq > kMinSineSq * glm::dot(up, up))) return false;
    glm::mat3 basis;
    basis[0] = side * (1.0f / std::sqrt(sideSq));
    basis[1] = glm::cross(direction, basis[0]);
    basis[2] = direction;
    out = glm::quat_cast(basis);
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
    const Pose here = pose();
    const glm::vec3 offset = worldTarget - here.position;
    const float lengthSq = glm::dot(offset, offset);
    if (!(lengthSq > kMinDirectionSq)) return;
    face(offset * (1.0f / std::sqrt(lengthSq)), upHint, here);
}

void Transform::face(const glm::vec3& unitDirection, const glm::vec3& upHint, const Pose& here) {
    glm::quat q;
    if (!facing(unitDirection, upHint, q)) {
        q = glm::normalize(glm::quat(here.rotation * kForwardAxis, unitDirection) * here.rotation);
    }
    if (!parent_) {
        localRotation = q;
        return;
    }
    // The inverse of the parent's rotation, one division for its four parts.
    const glm::quat& p = here.parentRotation;
    localRotation = (glm::conjugate(p) * (1.0f / glm::dot(p, p))) * q;
}

const Transform::World& Transform::remake(const World* up) const {
    World& w = world_;
    // One stamp per making, engine-wide: a child compares its parent's stamp, never its values.
    thread_local std::uint64_t stamps = 0;
    const glm::mat3 local = glm::mat3_cast(localRotation) *
                            glm::mat3(glm::vec3(localScale.x, 0, 0), glm::vec3(0, localScale.y, 0),
                                      glm::vec3(0, 0, localScale.z));
    if (up) {
        w.linear = up->linear * local;
        w.position = up->position + up->linear * localPosition;
        w.rotation = up->rotation * localRotation;
        w.scale = up->scale * localScale;
    } else {
        w.linear = local;
        w.position = localPosition;
        w.rotation = localRotation;
        w.scale = localScale;
    }
    w.localPosition = localPosition;
    w.localRotation = localRotation;
    w.localScale = localScale;
    w.parent = parent_;
    w.parentStamp = up ? up->stamp : 0;
    w.stamp = ++stamps;
    return w;
}

// A node's own placement is made from its parent's kept one: the node itself may move every frame
// (a rig's part) without costing its parent's chain again.
Transform::Pose Transform::pose() const {
    if (!parent_) {
        return {localPosition, localRotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), localScale};
    }
    const World& up = parent_->world();
    return {up.position + up.linear * localPosition, up.rotation * localRotation, up.rotation,
            up.scale * localScale};
}

glm::vec3 Transform::position() const {
    if (!parent_) return localPosition;
    const World& up = parent_->world();
    return up.position + up.linear * localPosition;
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->world().rotation * localRotation : localRotation;
}

glm::mat4 Transform::localToWorld() const {
    const World& w = world();
    glm::mat4 m(w.linear);
    m[3] = glm::vec4(w.position, 1.0f);
    return m;
}

void Transform::setPosition(const glm::vec3& world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    const World& up = parent_->world();
    localPosition = glm::inverse(up.linear) * (world - up.position);
}

void Transform::setRotation(const glm::quat& world) {
    localRotation = parent_ ? glm::inverse(parent_->world().rotation) * world : world;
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
