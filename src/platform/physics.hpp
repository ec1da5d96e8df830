#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.hpp"

namespace sd {

// A box-shaped collider: a trigger volume, or a solid body such as the car's collider (tag
// "CarCollider"). Axis-aligned in world space: its centre and size follow the object's position and
// scale.
class Collider final : public Component {
    SD_COMPONENT(Collider)
  public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    bool isTrigger = false;
    bool enabled = true;

    ~Collider() override;

    [[nodiscard]] bool overlaps(const Collider& other) const;

    // The box in world space, scaled by every ancestor's scale: its centre and half extents.
    struct Box {
        glm::vec3 center;
        glm::vec3 half;
    };
    [[nodiscard]] Box worldBox() const;

  private:
    void awake();
    void onDestroy();
};

// Finds when a body begins to overlap an enabled trigger. Entries are collected during the step and
// dispatched after it, so a reaction that changes the world never runs inside the overlap test.
class Physics {
  public:
    Physics() {
        entries_.reserve(16);
        overlaps_.reserve(64);
        nextOverlaps_.reserve(64);
        bodies_.reserve(16);
    }
    void add(Collider& collider);
    void remove(Collider& collider);
    // The body enters the trigger at the next step, wherever it is (scripts and tests).
    void queueEntry(Collider& trigger, Collider& body) { forced_.push_back({&trigger, &body}); }
    // One step: the entries it found, to be dispatched by the engine.
    const std::vector<std::pair<Collider*, Collider*>>& step();
    void forget(const Collider* collider);
    [[nodiscard]] const std::vector<Collider*>& colliders() const { return colliders_; }

    // A usable solid collider and its world box (centre, half extents), found once per step.
    struct Body {
        Collider* collider;
        glm::vec3 center;
        glm::vec3 half;
    };
    // The solid colliders the last step found usable, in collider order: a driver moving in the
    // same frame tests against these rather than every trigger (each is checked again at use; a
    // collider shown since then counts from the next step).
    [[nodiscard]] const std::vector<Body>& solidBodies() const { return bodies_; }

  private:
    static bool usable(const Collider& c);
    std::vector<Body> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<std::pair<Collider*, Collider*>> forced_;
    std::vector<std::pair<Collider*, Collider*>> entries_;
    std::vector<std::pair<Collider*, Collider*>> overlaps_;
    std::vector<std::pair<Collider*, Collider*>> nextOverlaps_;
};

}  // namespace sd
