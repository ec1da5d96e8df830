#include "platform/physics_world.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/physics.hpp"
#include "platform/vehicle.hpp"

namespace sd {

namespace {

// Bullet allocates through the C++ allocator like the rest of the game, so that the allocation
// counts of tests and benchmarks see its allocations too.
void* bulletAllocate(std::size_t size) {
    return ::operator new(size);
}
void bulletFree(void* p) {
    ::operator delete(p);
}

btVector3 bt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion bt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::quat toGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

bool usable(const Collider& c) {
    return c.alive() && c.enabled && c.gameObject().activeInHierarchy();
}

// A car held by its brakes alone stands where it is: no world needed for it yet.
bool driven(const Vehicle& v) {
    return v.engineForce != 0.0f || v.steering != 0.0f || v.handbrake;
}

bool live(const Vehicle& v) {
    return v.alive() && v.gameObject().activeInHierarchy();
}

// A collider that moves with a vehicle: the car's own, not an obstacle.
bool vehicles(const Collider& c) {
    for (const GameObject* o = &c.gameObject(); o; o = o->parent()) {
        if (o->getComponent<Vehicle>()) return true;
    }
    return false;
}

constexpr int kMaxSteps = 4;

}  // namespace

// --- the wheels' rays ---------------------------------------------------------------------------

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to,
                              btVehicleRaycasterResult& result) {
    struct Nearest final : btCollisionWorld::ClosestRayResultCallback {
        Nearest(const btVector3& a, const btVector3& b, const btCollisionObject& own)
            : ClosestRayResultCallback(a, b), self(own) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return proxy->m_clientObject != &self &&
                   ClosestRayResultCallback::needsCollision(proxy);
        }
        const btCollisionObject& self;
    };
    Nearest ray(from, to, chassis_);
    world_.rayTest(from, to, ray);
    if (!ray.hasHit()) return nullptr;
    const btRigidBody* body = btRigidBody::upcast(ray.m_collisionObject);
    if (!body || !body->hasContactResponse()) return nullptr;
    result.m_hitPointInWorld = ray.m_hitPointWorld;
    result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
    result.m_distFraction = ray.m_closestHitFraction;
    return const_cast<btRigidBody*>(body);
}

// --- the world -----------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(float gravity) {
    world.setGravity(btVector3(0.0f, -gravity, 0.0f));
    meshes.reserve(4);
    boxes.reserve(8);
    prime();
}

// Bullet's working arrays (contact manifolds, islands, the solver's pools) grow the first time a
// step needs more of them and keep their room afterwards. One step of a heap of boxes touching
// each other, far more contacts than a car on its track ever has, gives them that room before the
// first frame, so that a car meeting a wall for the first time allocates nothing; the boxes are
// gone before the scene's bodies come in.
void PhysicsWorld::prime() {
    constexpr int kBoxes = 12;
    btBoxShape shape(btVector3(0.5f, 0.5f, 0.5f));
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    shape.calculateLocalInertia(1.0f, inertia);
    btBoxShape floorShape(btVector3(20.0f, 0.5f, 20.0f));
    const btVector3 far(0.0f, -10000.0f, 0.0f);
    btRigidBody floor(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &floorShape));
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), far));
    world.addRigidBody(&floor);
    std::vector<std::unique_ptr<btRigidBody>> heap;
    heap.reserve(kBoxes);
    for (int i = 0; i < kBoxes; ++i) {
        auto b = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &shape, inertia));
        const float x = static_cast<float>(i % 4) * 0.9f, z = static_cast<float>(i / 4) * 0.9f;
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), far + btVector3(x, 0.9f, z)));
        world.addRigidBody(b.get());
        heap.push_back(std::move(b));
    }
    world.stepSimulation(Physics::kFixedStep, 0, Physics::kFixedStep);
    for (auto& b : heap) world.removeRigidBody(b.get());
    world.removeRigidBody(&floor);
}

PhysicsWorld::~PhysicsWorld() {
    for (Box& b : boxes) {
        if (b.inWorld) world.removeRigidBody(b.body.get());
    }
    for (Mesh& m : meshes) world.removeRigidBody(m.body.get());
}

VehicleBody::~VehicleBody() {
    if (world) {
        world->removeAction(vehicle.get());
        world->removeRigidBody(chassis.get());
    }
}

void PhysicsWorld::forget(const Collider* collider) {
    for (auto it = boxes.begin(); it != boxes.end(); ++it) {
        if (it->owner != collider) continue;
        if (it->inWorld) world.removeRigidBody(it->body.get());
        boxes.erase(it);
        return;
    }
}

void PhysicsWorld::forget(const MeshCollider* mesh) {
    for (auto it = meshes.begin(); it != meshes.end(); ++it) {
        if (it->owner != mesh) continue;
        world.removeRigidBody(it->body.get());
        meshes.erase(it);
        return;
    }
}

void PhysicsWorld::sync(Physics& physics) {
    // Ground: each mesh once, where its object stands.
    for (MeshCollider* m : physics.meshes_) {
        const bool known =
            std::any_of(meshes.begin(), meshes.end(), [m](const Mesh& k) { return k.owner == m; });
        if (known || !m->indices || !m->vertices || m->indices->size() < 3 || m->vertices->empty())
            continue;
        Mesh mesh{m, nullptr, nullptr, nullptr};
        // Bullet reads the arrays through non-const pointers but never writes them.
        mesh.triangles = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(m->indices->size() / 3),
            reinterpret_cast<int*>(const_cast<std::uint32_t*>(m->indices->data())),
            static_cast<int>(3 * sizeof(std::uint32_t)), static_cast<int>(m->vertices->size()),
            reinterpret_cast<btScalar*>(const_cast<glm::vec3*>(m->vertices->data())),
            static_cast<int>(sizeof(glm::vec3)));
        mesh.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.triangles.get(), true);
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, mesh.shape.get());
        info.m_friction = 1.0f;
        mesh.body = std::make_unique<btRigidBody>(info);
        const Transform& t = m->gameObject().transform();
        mesh.body->setWorldTransform(btTransform(bt(t.rotation()), bt(t.position())));
        world.addRigidBody(mesh.body.get());
        meshes.push_back(std::move(mesh));
    }

    // Obstacles: every usable solid box that is no vehicle's, where its object now is.
    for (Collider* c : physics.colliders_) {
        if (c->isTrigger) continue;
        auto it =
            std::find_if(boxes.begin(), boxes.end(), [c](const Box& b) { return b.owner == c; });
        if (it == boxes.end()) {
            if (!usable(*c) || vehicles(*c)) continue;
            Box box{c, std::make_unique<btBoxShape>(bt(c->size * 0.5f)), nullptr};
            btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, box.shape.get());
            info.m_friction = 1.0f;
            box.body = std::make_unique<btRigidBody>(info);
            box.body->setCollisionFlags(box.body->getCollisionFlags() |
                                        btCollisionObject::CF_KINEMATIC_OBJECT);
            box.body->setActivationState(DISABLE_DEACTIVATION);
            boxes.push_back(std::move(box));
            it = boxes.end() - 1;
        }
        Box& b = *it;
        const bool want = usable(*c);
        if (want != b.inWorld) {
            if (want) {
                world.addRigidBody(b.body.get());
            } else {
                world.removeRigidBody(b.body.get());
            }
            b.inWorld = want;
        }
        if (!want) continue;
        const Transform& t = c->gameObject().transform();
        const Transform::Placement at = t.placement();
        const glm::quat rotation = t.rotation();
        if (at.position == b.position && rotation == b.rotation && at.chainScale == b.scale) {
            continue;
        }
        b.position = at.position;
        b.rotation = rotation;
        b.scale = at.chainScale;
        const glm::vec3 scale = glm::abs(at.chainScale);
        b.shape->setLocalScaling(bt(glm::max(scale, glm::vec3(1e-3f))));
        const glm::vec3 centre = at.position + rotation * (c->center * scale);
        b.body->setWorldTransform(btTransform(bt(rotation), bt(centre)));
        world.updateSingleAabb(b.body.get());
    }

    for (Vehicle* v : physics.vehicles_) {
        if (!v->body_ && live(*v)) addVehicle(*v);
    }
}

void PhysicsWorld::addVehicle(Vehicle& v) {
    const VehicleTuning& k = v.tuning;
    auto body = std::make_unique<VehicleBody>(bt(k.chassisHalf));
    // The body is the chassis box alone, its origin the box's centre (a compound shape could set
    // the centre of mass lower, but it makes and frees child collision state whenever the car
    // comes near another box, allocating in the frame; the low roll influence of the wheels keeps
    // the car upright instead).
    body->comLift = k.chassisLift;
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    body->box.calculateLocalInertia(k.mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(k.mass, nullptr, &body->box, inertia);
    // A body that scrapes the road slides on: what stops a car is its tyres, not its floor.
    info.m_friction = 0.1f;
    info.m_linearDamping = k.linearDamping;
    info.m_angularDamping = k.angularDamping;
    body->chassis = std::make_unique<btRigidBody>(info);
    body->chassis->setActivationState(DISABLE_DEACTIVATION);
    const Transform& t = v.gameObject().transform();
    const glm::quat rotation = t.rotation();
    const glm::vec3 origin = t.position() + rotation * glm::vec3(0.0f, body->comLift, 0.0f);
    body->chassis->setWorldTransform(btTransform(bt(rotation), bt(origin)));
    world.addRigidBody(body->chassis.get());

    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = k.suspensionStiffness;
    tuning.m_suspensionCompression = k.dampingCompression;
    tuning.m_suspensionDamping = k.dampingRelaxation;
    tuning.m_maxSuspensionTravelCm = k.suspensionTravel * 100.0f;
    tuning.m_frictionSlip = k.frontGrip;
    tuning.m_maxSuspensionForce = k.maxSuspensionForce;
    body->raycaster = std::make_unique<WheelRaycaster>(world, *body->chassis);
    body->vehicle =
        std::make_unique<btRaycastVehicle>(tuning, body->chassis.get(), body->raycaster.get());
    body->vehicle->setCoordinateSystem(0, 1, 2);
    const float y = k.connectionHeight - body->comLift;
    const btVector3 down(0.0f, -1.0f, 0.0f), axle(-1.0f, 0.0f, 0.0f);
    // Front left, front right, rear left, rear right; left is +x.
    const float xs[4] = {k.wheelTrack, -k.wheelTrack, k.wheelTrack, -k.wheelTrack};
    const float zs[4] = {k.frontAxle, k.frontAxle, k.rearAxle, k.rearAxle};
    for (int i = 0; i < 4; ++i) {
        tuning.m_frictionSlip = i < 2 ? k.frontGrip : k.rearGrip;
        btWheelInfo& w = body->vehicle->addWheel(btVector3(xs[i], y, zs[i]), down, axle,
                                                 k.suspensionRest, k.wheelRadius, tuning, i < 2);
        w.m_rollInfluence = k.rollInfluence;
        w.m_wheelsDampingCompression = k.dampingCompression;
        w.m_wheelsDampingRelaxation = k.dampingRelaxation;
    }
    world.addAction(body->vehicle.get());
    body->world = &world;
    v.body_ = std::move(body);
}

void PhysicsWorld::applyControls(Vehicle& v) {
    btRaycastVehicle& car = *v.body_->vehicle;
    const VehicleTuning& k = v.tuning;
    if (k.airLevelling > 0.0f && v.wheelsOnGround() == 0) {
        // Airborne: the turn about the vertical stays, the tilt eases toward level.
        btRigidBody& body = *v.body_->chassis;
        const btVector3 up = body.getWorldTransform().getBasis().getColumn(1);
        const btVector3 worldUp(0.0f, 1.0f, 0.0f);
        const btVector3 spin = body.getAngularVelocity();
        const btVector3 yaw = worldUp * spin.dot(worldUp);
        const btVector3 toLevel = up.cross(worldUp) * k.airLevelling;
        body.setAngularVelocity(yaw + (spin - yaw) * 0.9f + toLevel * 0.1f);
    }
    // Bullet's steering turns the wheel to the left for a positive angle.
    car.setSteeringValue(-v.steering, 0);
    car.setSteeringValue(-v.steering, 1);
    const bool driveFront = k.drive != VehicleTuning::Drive::Rear;
    const bool driveRear = k.drive != VehicleTuning::Drive::Front;
    const float share = v.engineForce / ((driveFront && driveRear) ? 4.0f : 2.0f);
    // A brake is a bound on each wheel's rolling impulse over one step.
    const float brake = std::max(v.brakeForce, 0.0f) * 0.25f * Physics::kFixedStep;
    const float lock = k.mass * 1.5f * Physics::kFixedStep;
    for (int i = 0; i < 4; ++i) {
        const bool front = i < 2;
        const bool locked = v.handbrake && !front;
        car.applyEngineForce((front ? driveFront : driveRear) && !locked ? share : 0.0f, i);
        car.setBrake(locked ? lock : brake, i);
        car.getWheelInfo(i).m_frictionSlip =
            front ? k.frontGrip : (locked ? k.rearGrip * 0.45f : k.rearGrip);
    }
}

void PhysicsWorld::readBack(Vehicle& v) {
    VehicleBody& b = *v.body_;
    const btTransform& at = b.chassis->getWorldTransform();
    const glm::quat rotation = toGlm(at.getRotation());
    Transform& t = v.gameObject().transform();
    t.setPosition(toGlm(at.getOrigin()) - rotation * glm::vec3(0.0f, b.comLift, 0.0f));
    t.setRotation(rotation);
    v.velocity_ = toGlm(b.chassis->getLinearVelocity());
    v.forwardSpeed_ = glm::dot(v.velocity_, rotation * glm::vec3(0.0f, 0.0f, 1.0f));
    for (int i = 0; i < 4; ++i) {
        // Read before the wheel's placement is brought up to date, which clears the contact.
        v.contact_[static_cast<std::size_t>(i)] =
            b.vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
        b.vehicle->updateWheelTransform(i, true);
        const btWheelInfo& w = b.vehicle->getWheelInfo(i);
        v.wheelPos_[static_cast<std::size_t>(i)] = toGlm(w.m_worldTransform.getOrigin());
        v.wheelRot_[static_cast<std::size_t>(i)] = toGlm(w.m_worldTransform.getRotation());
    }
}

// --- Physics' side -------------------------------------------------------------------------------

void Physics::add(Vehicle& vehicle) {
    if (std::find(vehicles_.begin(), vehicles_.end(), &vehicle) == vehicles_.end()) {
        vehicles_.push_back(&vehicle);
    }
}

void Physics::remove(Vehicle& vehicle) {
    vehicles_.erase(std::remove(vehicles_.begin(), vehicles_.end(), &vehicle), vehicles_.end());
    vehicle.body_.reset();
}

void Physics::add(MeshCollider& mesh) {
    if (std::find(meshes_.begin(), meshes_.end(), &mesh) == meshes_.end()) {
        meshes_.push_back(&mesh);
    }
}

void Physics::remove(MeshCollider& mesh) {
    meshes_.erase(std::remove(meshes_.begin(), meshes_.end(), &mesh), meshes_.end());
    if (world_) world_->forget(&mesh);
}

void Physics::stepWorld(float seconds) {
    if (!world_ && vehicles_.empty()) return;  // a menu's frames: no car, no world to make
    // A world none of whose vehicles is in it any more belongs to a scene that is gone: the next
    // scene's car starts a fresh one, so a reloaded level runs as it did the first time.
    if (world_ && std::none_of(vehicles_.begin(), vehicles_.end(),
                               [](const Vehicle* v) { return v->body_ != nullptr; })) {
        world_.reset();
    }
    if (!world_) {
        const bool any = std::any_of(vehicles_.begin(), vehicles_.end(),
                                     [](const Vehicle* v) { return live(*v) && driven(*v); });
        if (!any) return;
        static std::once_flag allocator;
        std::call_once(allocator, [] { btAlignedAllocSetCustom(bulletAllocate, bulletFree); });
        world_ = std::make_unique<PhysicsWorld>(gravity);
        accumulated_ = 0.0f;
    }
    if (vehicles_.empty()) {
        // The scene's car is gone: so is its world, and the next scene starts a fresh one.
        world_.reset();
        return;
    }
    world_->sync(*this);
    accumulated_ += seconds;
    int steps = 0;
    // A frame a hair short of a step (float time) still takes it.
    while (accumulated_ >= kFixedStep * 0.999f && steps < kMaxSteps) {
        for (Vehicle* v : vehicles_) {
            if (v->body_ && live(*v)) PhysicsWorld::applyControls(*v);
        }
        world_->world.stepSimulation(kFixedStep, 0, kFixedStep);
        accumulated_ -= kFixedStep;
        ++steps;
    }
    if (steps == kMaxSteps) accumulated_ = std::min(accumulated_, kFixedStep);
    accumulated_ = std::max(accumulated_, 0.0f);
    if (steps == 0) return;
    for (Vehicle* v : vehicles_) {
        if (v->body_ && live(*v)) PhysicsWorld::readBack(*v);
    }
}

// --- the components ------------------------------------------------------------------------------

const ClassInfo& MeshCollider::classInfo() {
    static const ClassInfo info{"MeshCollider"};
    return info;
}

void MeshCollider::awake() {
    engine().physics.add(*this);
}

void MeshCollider::onDestroy() {
    engine().physics.remove(*this);
}

MeshCollider::~MeshCollider() {
    engine().physics.remove(*this);
}

const ClassInfo& Vehicle::classInfo() {
    static const ClassInfo info{"Vehicle"};
    return info;
}

Vehicle::Vehicle() = default;

Vehicle::~Vehicle() {
    engine().physics.remove(*this);
}

void Vehicle::awake() {
    engine().physics.add(*this);
    restWheels();
}

void Vehicle::start() {
    restWheels();
}

void Vehicle::onDestroy() {
    engine().physics.remove(*this);
}

int Vehicle::wheelsOnGround() const {
    return static_cast<int>(std::count(contact_.begin(), contact_.end(), true));
}

void Vehicle::restWheels() {
    // Before the world is made, the wheels stand on the ground under their springs at rest.
    const Transform& t = gameObject().transform();
    const glm::quat r = t.rotation();
    const glm::vec3 p = t.position();
    const float xs[4] = {tuning.wheelTrack, -tuning.wheelTrack, tuning.wheelTrack,
                         -tuning.wheelTrack};
    const float zs[4] = {tuning.frontAxle, tuning.frontAxle, tuning.rearAxle, tuning.rearAxle};
    for (std::size_t i = 0; i < 4; ++i) {
        // At the spring's full length, as a wheel hangs before the car settles on it.
        wheelPos_[i] =
            p + r * glm::vec3(xs[i], tuning.connectionHeight - tuning.suspensionRest, zs[i]);
        wheelRot_[i] = r;
    }
}

void Vehicle::place(const glm::vec3& position, const glm::quat& rotation) {
    Transform& t = gameObject().transform();
    t.setPosition(position);
    t.setRotation(rotation);
    velocity_ = glm::vec3(0.0f);
    forwardSpeed_ = 0.0f;
    if (VehicleBody* b = body_.get()) {
        const glm::vec3 origin = position + rotation * glm::vec3(0.0f, b->comLift, 0.0f);
        b->chassis->setWorldTransform(btTransform(bt(rotation), bt(origin)));
        b->chassis->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        b->chassis->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        b->vehicle->resetSuspension();
    }
    restWheels();
}

}  // namespace sd
