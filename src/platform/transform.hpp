#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sd {

class GameObject;

// The engine's space, written down once (tests/platform/transform_rig_test.cpp holds it to this).
// Right-handed coordinates with +y up. A node faces along its local +z axis (its forward); its
// local +y is its up and its local +x is up x forward, so (x, y, z) is a right-handed basis and,
// seen from behind a node, +x lies on its left. Rotations are unit quaternions, angles radians.
inline constexpr glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 kForwardAxis{0.0f, 0.0f, 1.0f};
inline constexpr glm::vec3 kUpAxis{0.0f, 1.0f, 0.0f};

// The rotation whose forward axis points along `forward` and whose up is as close to `up` as that
// facing allows. A zero `forward` gives no direction: the identity. An `up` along `forward` leaves
// the roll free: the shortest turn from +z onto `forward`.
[[nodiscard]] glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = kWorldUp);

// Spherical interpolation along the shorter arc from `from` (t = 0) to `to` (t = 1). `t` is
// clamped to [0, 1] and the ends are returned exactly, so a factor of 1 snaps to `to`.
[[nodiscard]] glm::quat slerp(const glm::quat& from, const glm::quat& to, float t);

// Position, rotation and scale of an object relative to its parent, and its place in the
// hierarchy. Conventions: right-handed, +y up, +z forward (the direction a node faces), angles in
// radians.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    [[nodiscard]] GameObject& gameObject() const { return owner_; }
    [[nodiscard]] Transform* parent() const { return parent_; }
    [[nodiscard]] std::size_t childCount() const { return children_.size(); }
    [[nodiscard]] Transform& child(std::size_t i) const { return *children_.at(i); }
    [[nodiscard]] const std::vector<Transform*>& children() const { return children_; }

    // Moves this node under `parent` (or to the root); the world position and rotation stay.
    void setParent(Transform* parent);

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    [[nodiscard]] glm::mat4 localToWorld() const;
    [[nodiscard]] glm::vec3 position() const;
    [[nodiscard]] glm::quat rotation() const;
    void setPosition(const glm::vec3& world);
    void setRotation(const glm::quat& world);
    [[nodiscard]] glm::vec3 up() const { return rotation() * glm::vec3(0.0f, 1.0f, 0.0f); }
    [[nodiscard]] glm::vec3 forward() const { return rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }
    // Facing +z with +y up in a right-handed frame, the right hand points along -x.
    [[nodiscard]] glm::vec3 right() const { return rotation() * glm::vec3(-1.0f, 0.0f, 0.0f); }

    // Turns the node (its position stays) so that its forward axis points at `worldTarget` and
    // its up is as close to `upHint` as that facing allows. A target at the node's own position
    // gives no direction and the rotation stays; a hint along the facing turns the node by the
    // shortest arc onto the target, so its roll changes no more than the facing requires.
    void lookAt(const glm::vec3& worldTarget, const glm::vec3& upHint = kWorldUp);

  private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    void detach();

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace sd
