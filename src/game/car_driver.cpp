#include "game/car_driver.hpp"

#include <algorithm>
#include <cmath>

#include "level/car_tag.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"

namespace sd {

namespace {

// A frame longer than this (a stall) is driven as this long, so the car never jumps through a
// trigger volume.
constexpr float kMaxFrame = 0.1f;
// Ground this close under the wheels counts as touching.
constexpr float kContact = 0.05f;

float toward(float value, float target, float step) {
    if (value < target) return std::min(value + step, target);
    return std::max(value - step, target);
}

bool partOf(const GameObject& object, const GameObject& root) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (o == &root) return true;
    }
    return false;
}

bool usable(const Collider& c) {
    return c.alive() && c.enabled && c.gameObject().activeInHierarchy();
}

bool overlapsXZ(const glm::vec3& amin, const glm::vec3& amax, const glm::vec3& bmin,
                const glm::vec3& bmax) {
    return amin.x <= bmax.x && bmin.x <= amax.x && amin.z <= bmax.z && bmin.z <= amax.z;
}

bool overlaps3(const glm::vec3& amin, const glm::vec3& amax, const glm::vec3& bmin,
               const glm::vec3& bmax) {
    return overlapsXZ(amin, amax, bmin, bmax) && amin.y <= bmax.y && bmin.y <= amax.y;
}

}  // namespace

void colliderBounds(const Collider& c, glm::vec3& min, glm::vec3& max) {
    const Collider::Box box = c.worldBox();
    min = box.center - box.half;
    max = box.center + box.half;
}

const ClassInfo& CarDriver::classInfo() {
    static const ClassInfo info{"CarDriver"};
    return info;
}

Collider* CarDriver::body() const {
    if (Collider* b = body_.get()) return b;
    return nullptr;
}

float CarDriver::speed() const {
    const glm::vec3 f = gameObject().transform().forward();
    const glm::vec2 flat(f.x, f.z);
    const float len = glm::length(flat);
    if (!(len > 1e-6f)) return 0.0f;
    return (velocity_.x * flat.x + velocity_.z * flat.y) / len;
}

void CarDriver::start() {
    GameObject& self = gameObject();
    // The tagged collider: on the car object itself, else on the first descendant that has one.
    if (Collider* own = self.getComponent<Collider>(); own && !own->isTrigger) {
        body_ = own;
        return;
    }
    for (Collider* c : engine().physics.colliders()) {
        if (c->alive() && !c->isTrigger && c->gameObject().compareTag(kCarColliderTag) &&
            partOf(c->gameObject(), self)) {
            body_ = c;
            return;
        }
    }
    engine().log().error("CarDriver on \"" + self.name() +
                         "\" finds no car collider on its car; the car drives without touching "
                         "the ground or obstacles");
}

void CarDriver::update() {
    float dt = engine().time.deltaTime;
    if (!(dt > 0.0f)) return;
    dt = std::min(dt, kMaxFrame);

    Transform& t = gameObject().transform();
    glm::vec3 forward = t.forward();
    forward.y = 0.0f;
    if (!(glm::length(forward) > 1e-6f)) forward = glm::vec3(0.0f, 0.0f, 1.0f);
    forward = glm::normalize(forward);

    float bottom = t.position().y;
    if (const Collider* b = body()) {
        glm::vec3 mn, mx;
        colliderBounds(*b, mn, mx);
        bottom = mn.y;
    }
    float groundTop = 0.0f;
    bool anyGround = false;
    const bool hasGround = groundUnder(bottom, groundTop, anyGround);
    grounded_ = !anyGround || (hasGround && groundTop >= bottom - kContact);

    if (grounded_) {
        drive(dt, forward);
    } else {
        wheel_ = toward(wheel_, 0.0f, steerRate * dt);
    }

    move(glm::vec3(velocity_.x * dt, 0.0f, velocity_.z * dt));

    if (anyGround) {
        if (grounded_) {
            velocity_.y = 0.0f;
            move(glm::vec3(0.0f, groundTop - bottom, 0.0f));
        } else {
            velocity_.y -= gravity * dt;
            float dy = velocity_.y * dt;
            // Landing: the fall stops on the ground it reaches in this frame.
            if (hasGround && bottom + dy < groundTop) {
                dy = groundTop - bottom;
                velocity_.y = 0.0f;
            }
            t.setPosition(t.position() + glm::vec3(0.0f, dy, 0.0f));
        }
    }

    const float yaw = std::atan2(forward.x, forward.z);
    t.setRotation(glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
}

void CarDriver::drive(float dt, glm::vec3& forward) {
    const glm::vec3 side(forward.z, 0.0f, -forward.x);
    float vf = glm::dot(velocity_, forward);
    float vl = glm::dot(velocity_, side);

    const float t = std::clamp(throttle, -1.0f, 1.0f);
    if (t > 0.0f) {
        vf = vf < 0.0f ? toward(vf, 0.0f, braking * t * dt)
                       : std::min(vf + acceleration * t * dt, maxSpeed);
    } else if (t < 0.0f) {
        vf = vf > 0.1f ? toward(vf, 0.0f, braking * -t * dt)
                       : std::max(vf + acceleration * 0.6f * t * dt, -maxReverseSpeed);
    }
    if (brake) vf = toward(vf, 0.0f, braking * dt);
    vf = toward(vf, 0.0f, (rollingDrag + airDrag * vf * vf) * dt);
    vl *= std::exp(-grip * dt);

    // The wheel follows the control; full lock narrows with speed, and a car that does not roll
    // does not turn.
    wheel_ = toward(wheel_, std::clamp(steer, -1.0f, 1.0f), steerRate * dt);
    const float ratio = std::abs(vf) / steerFalloffSpeed;
    const float angle = maxSteerAngle * wheel_ / (1.0f + ratio * ratio);
    const float yawRate = vf * std::tan(angle) / wheelbase;
    // Steering right turns the heading clockwise seen from above (+y): the yaw about +y falls.
    const float yaw = std::atan2(forward.x, forward.z) - yawRate * dt;

    // The velocity keeps the old heading: the turn shows as a slide that the grip takes away.
    velocity_ = forward * vf + side * vl + glm::vec3(0.0f, velocity_.y, 0.0f);
    forward = glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw));
}

void CarDriver::move(const glm::vec3& delta) {
    Transform& t = gameObject().transform();
    const glm::vec3 from = t.position();
    glm::vec3 oldMin(0.0f), oldMax(0.0f);
    if (const Collider* b = body()) colliderBounds(*b, oldMin, oldMax);
    t.setPosition(from + delta);
    if (!blocked(oldMin, oldMax)) return;
    // Slide along the obstacle: keep the part of the move that stays clear.
    const glm::vec3 parts[2] = {{delta.x, delta.y, 0.0f}, {0.0f, delta.y, delta.z}};
    for (const glm::vec3& part : parts) {
        t.setPosition(from + part);
        if (!blocked(oldMin, oldMax)) {
            if (part.x == 0.0f) velocity_.x = 0.0f;
            if (part.z == 0.0f) velocity_.z = 0.0f;
            return;
        }
    }
    t.setPosition(from);
    velocity_.x = 0.0f;
    velocity_.z = 0.0f;
}

template <class Visit>
bool CarDriver::anyOtherSolid(Visit visit) const {
    const Collider* b = body();
    for (const Physics::Body& solid : engine().physics.solidBodies()) {
        const Collider* c = solid.collider;
        if (c == b || c->isTrigger || !usable(*c) || partOf(c->gameObject(), gameObject()))
            continue;
        glm::vec3 omn, omx;
        colliderBounds(*c, omn, omx);
        if (visit(omn, omx)) return true;
    }
    return false;
}

bool CarDriver::blocked(const glm::vec3& oldMin, const glm::vec3& oldMax) const {
    const Collider* b = body();
    if (!b) return false;
    glm::vec3 mn, mx;
    colliderBounds(*b, mn, mx);
    return anyOtherSolid([&](const glm::vec3& omn, const glm::vec3& omx) {
        if (omx.y <= mn.y + stepHeight) return false;  // ground or a kerb: driven over
        // An obstacle the car already touched does not hold it: it can always back out.
        return overlaps3(mn, mx, omn, omx) && !overlaps3(oldMin, oldMax, omn, omx);
    });
}

bool CarDriver::groundUnder(float bottom, float& top, bool& anyGround) const {
    const Collider* b = body();
    anyGround = false;
    if (!b) return false;
    glm::vec3 mn, mx;
    colliderBounds(*b, mn, mx);
    bool found = false;
    anyOtherSolid([&](const glm::vec3& omn, const glm::vec3& omx) {
        anyGround = true;
        if (omx.y > bottom + stepHeight) return false;  // an obstacle, not ground
        if (!overlapsXZ(mn, mx, omn, omx)) return false;
        if (!found || omx.y > top) top = omx.y;
        found = true;
        return false;
    });
    return found;
}

}  // namespace sd
