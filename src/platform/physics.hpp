#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.hpp"

namespace sd {

// A box-shaped collider: a trigger volume, or a solid body such as the car's collider (tag
// "CarCollider"). For trigger volumes it is axis-aligned in world space: its centre and size follow
// the object's position and scale. In the physics world a solid one that is no vehicle's is an
// obstacle, a box that also turns with its object (a raised wall); keep such boxes to tens of
// metres (the wheels' rays lose precision on boxes hundreds of metres across: ground is a
// MeshCollider).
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
    friend class Physics;
    void awake();

    // Whether the engine's physics lists this collider now, so that adding and forgetting it need
    // not search a level's hundred colliders, and whether any of its lists of pairs and bodies may
    // name it (only a listed or queued collider gets there), so that forgetting one that none
    // names, as every collider of a released scene is twice, searches nothing. A copy (a scene
    // made from its prototype) is listed and named nowhere until it wakes, whatever its original
    // was.
    struct Listed {
        bool on = false;
        bool named = false;
        Listed() = default;
        Listed(const Listed&) {}
        Listed& operator=(const Listed&) { return *this; }
    };
    mutable Listed listed_;
};

// Solid ground of triangles for the physics world (a track's surfaces): three indices a
// triangle, in the object's frame at the time the world is made. Set before the scene starts; the
// arrays are shared, not copied (a level's track is built once and loaded many times).
class MeshCollider final : public Component {
    SD_COMPONENT(MeshCollider)
  public:
    std::shared_ptr<const std::vector<glm::vec3>> vertices;
    std::shared_ptr<const std::vector<std::uint32_t>> indices;

    ~MeshCollider() override;

  private:
    void awake();
    void onDestroy();
};

class Vehicle;
struct PhysicsWorld;

// Finds when a body begins to overlap an enabled trigger. Entries are collected during the step and
// dispatched after it, so a reaction that changes the world never runs inside the overlap test.
class Physics {
  public:
    Physics();
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;
    void add(Collider& collider);
    void remove(Collider& collider);
    // The body enters the trigger at the next step, wherever it is (scripts and tests).
    void queueEntry(Collider& trigger, Collider& body) {
        trigger.listed_.named = true;
        body.listed_.named = true;
        forced_.push_back({&trigger, &body});
    }
    // One step of `seconds` of game time: the vehicles move (in fixed steps of kFixedStep, as
    // many as the time holds, at most four a call), then the entries found, to be dispatched by
    // the engine.
    const std::vector<std::pair<Collider*, Collider*>>& step(float seconds = kFixedStep);
    static constexpr float kFixedStep = 1.0f / 60.0f;

    // The physics world's gravity, m/s^2 downwards; from the next world made.
    float gravity = 9.81f;
    void add(Vehicle& vehicle);
    void remove(Vehicle& vehicle);
    void add(MeshCollider& mesh);
    void remove(MeshCollider& mesh);
    [[nodiscard]] const std::vector<Vehicle*>& vehicles() const { return vehicles_; }
    // Whether the physics world exists (it is made on the first driven step of a vehicle and
    // dropped when the last vehicle goes).
    [[nodiscard]] bool worldMade() const { return world_ != nullptr; }
    void forget(const Collider* collider);
    // Drops every collider destroyed already (a released scene's, all at once) from the lists
    // forget searches, so that each one's own forget later finds it gone; the physics world still
    // hears of each from that forget.
    void forgetDead();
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
    friend struct PhysicsWorld;
    static bool usable(const Collider& c);
    void stepWorld(float seconds);
    std::unique_ptr<PhysicsWorld> world_;
    float accumulated_ = 0.0f;
    std::vector<Vehicle*> vehicles_;
    std::vector<MeshCollider*> meshes_;
    std::vector<Body> bodies_;
    std::vector<Collider*> triggers_;  // the usable triggers of the step running now
    std::vector<Collider*> colliders_;
    std::vector<std::pair<Collider*, Collider*>> forced_;
    std::vector<std::pair<Collider*, Collider*>> entries_;
    std::vector<std::pair<Collider*, Collider*>> overlaps_;
    std::vector<std::pair<Collider*, Collider*>> nextOverlaps_;
};

}  // namespace sd
