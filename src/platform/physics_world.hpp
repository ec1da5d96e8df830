#pragma once

// The physics world behind Physics and Vehicle, in Bullet's types. Only the engine layer's own
// sources include this header.

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sd {

class Collider;
class MeshCollider;
class Physics;
class Vehicle;

// The wheels' rays: the nearest surface that answers contacts, never the car's own chassis (the
// rays start inside it).
class WheelRaycaster final : public btVehicleRaycaster {
  public:
    WheelRaycaster(btDynamicsWorld& world, const btCollisionObject& chassis)
        : world_(world), chassis_(chassis) {}
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override;

  private:
    btDynamicsWorld& world_;
    const btCollisionObject& chassis_;
};

// One vehicle's bodies in the world.
struct VehicleBody {
    btBoxShape box;
    std::unique_ptr<btRigidBody> chassis;
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btDiscreteDynamicsWorld* world = nullptr;
    float comLift = 0.0f;  // the body's origin (its centre of mass) above the object's origin

    explicit VehicleBody(const btVector3& half) : box(half) {}
    ~VehicleBody();
};

struct PhysicsWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    struct Mesh {
        MeshCollider* owner;
        std::unique_ptr<btTriangleIndexVertexArray> triangles;
        std::unique_ptr<btBvhTriangleMeshShape> shape;
        std::unique_ptr<btRigidBody> body;
    };
    // A solid box collider that is no vehicle's: an obstacle, kept where its object is.
    struct Box {
        Collider* owner;
        std::unique_ptr<btBoxShape> shape;
        std::unique_ptr<btRigidBody> body;
        bool inWorld = false;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{0.0f};
    };
    std::vector<Mesh> meshes;
    std::vector<Box> boxes;

    explicit PhysicsWorld(float gravity);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void prime();
    // Brings the world up to the scene: new meshes, obstacles and vehicles in, obstacles where
    // their objects now are.
    void sync(Physics& physics);
    void forget(const Collider* collider);
    void forget(const MeshCollider* mesh);
    void addVehicle(Vehicle& vehicle);
    static void applyControls(Vehicle& vehicle);
    static void readBack(Vehicle& vehicle);
};

}  // namespace sd
