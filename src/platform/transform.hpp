#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sd {

class GameObject;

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
    [[nodiscard]] glm::vec3 right() const { return rotation() * glm::vec3(1.0f, 0.0f, 0.0f); }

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
