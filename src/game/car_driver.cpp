/*
 * Turns the driver's controls into engine force, brake force and wheel angle on the car's Vehicle
 * each frame. awake() finds or adds the Vehicle, which start() then tunes from `handling` and
 * update() drives. With the autopilot on, pilot() overwrites the public control fields first, so
 * both kinds of driving take the same path. Two timers in update() lead to fallReset(), which
 * needs the collider start() looked up.
 */
#include "game/car_driver.hpp"

#include <algorithm>
#include <cmath>

#include "game/track_model.hpp"
#include "level/car_tag.hpp"
#include "level/reset_collider.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"

namespace sd {

namespace {

// The min and max stop the move at the target: 0.9 towards 1 by 0.2 gives 1, not 1.1.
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

// The pull of an engine at `speed` out of `top`: full from standstill, none at the top.
float pull(float speed, float top) {
    // The clamp gives full pull to a car still rolling the other way and none above `top`; at half
    // of it, 1 - 0.25 leaves 0.75.
    const float r = std::clamp(speed / top, 0.0f, 1.0f);
    return 1.0f - r * r;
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
    return body_.get();
}

float CarDriver::speed() const {
    const Vehicle* v = vehicle_.get();
    return v ? v->forwardSpeed() : 0.0f;
}

glm::vec3 CarDriver::velocity() const {
    const Vehicle* v = vehicle_.get();
    return v ? v->velocity() : glm::vec3(0.0f);
}

bool CarDriver::grounded() const {
    const Vehicle* v = vehicle_.get();
    return !v || v->wheelsOnGround() > 0;
}

float CarDriver::wheelAngle() const {
    const float ratio = std::abs(speed()) / handling.steerFalloff;
    return handling.steerAngle * wheel_ / (1.0f + ratio * ratio);
}

void CarDriver::awake() {
    GameObject& self = gameObject();
    Vehicle* v = self.getComponent<Vehicle>();
    if (!v) v = &self.addComponent<Vehicle>();
    vehicle_ = v;
}

void CarDriver::start() {
    GameObject& self = gameObject();
    if (Vehicle* v = vehicle_.get()) {
        VehicleTuning& k = v->tuning;
        k.mass = handling.mass;
        k.frontGrip = handling.frontGrip;
        k.rearGrip = handling.rearGrip;
        k.suspensionStiffness = handling.stiffness;
        k.dampingRelaxation = handling.damping * 1.8f;
        k.dampingCompression = handling.damping * 1.5f;
        k.suspensionTravel = handling.travel;
        k.rollInfluence = handling.rollInfluence;
        k.drive = handling.drive;
        k.maxSuspensionForce = handling.mass * 40.0f;
    }
    // The tagged collider: on the car object itself, else on the first descendant that has one.
    if (Collider* own = self.getComponent<Collider>(); own && !own->isTrigger) {
        body_ = own;
        return;
    }
    for (Collider* c : engine().physics.colliders()) {
        // Other cars in the scene can carry the same tag, so the parent chain must also lead to
        // this one.
        if (c->alive() && !c->isTrigger && c->gameObject().compareTag(kCarColliderTag) &&
            partOf(c->gameObject(), self)) {
            body_ = c;
            return;
        }
    }
    engine().log().error("CarDriver on \"" + self.name() +
                         "\" finds no car collider on its car; no trigger volume sees it");
}

void CarDriver::update() {
    const float dt = engine().time.deltaTime;
    Vehicle* v = vehicle_.get();
    // With no time passing, the controls, wheel and timers stay as they are; written this way, the
    // test also turns away a NaN.
    if (!(dt > 0.0f) || !v) return;

    if (autopilot) pilot();
    const float vf = v->forwardSpeed();
    const float t = std::clamp(throttle, -1.0f, 1.0f);
    const float held = std::clamp(brake, 0.0f, 1.0f);
    float force = 0.0f;
    float braking = held * handling.brake;
    if (t > 0.0f) {
        // Throttle against the roll only brakes until the car is within 0.5 m/s of standstill;
        // then the engine pushes.
        if (vf < -0.5f) {
            braking = std::max(braking, handling.brake * t);
        } else {
            force = handling.power * t * pull(vf, handling.topSpeed);
        }
    } else if (t < 0.0f) {
        // Back on the throttle: a brake while the car rolls forward, then reverse.
        if (vf > 0.5f) {
            braking = std::max(braking, handling.brake * -t);
        } else {
            // `t` is negative here, so the force points backward: with the default handling, full
            // reverse from standstill is 9000 * 0.6 * -1 = -5400 N.
            force = handling.power * 0.6f * t * pull(-vf, handling.reverseSpeed);
        }
    } else {
        braking = std::max(braking, handling.mass * 0.8f);  // a rolling car slows
    }
    if (held > 0.0f) force *= 1.0f - held;
    v->engineForce = force;
    v->brakeForce = braking;
    v->handbrake = handbrake;

    // The wheel follows the control; full lock narrows with speed.
    wheel_ = toward(wheel_, std::clamp(steer, -1.0f, 1.0f), handling.steerRate * dt);
    v->steering = wheelAngle();

    // On its roof, or stuck: the level's fall reset.
    const glm::vec3 up = gameObject().transform().up();
    // 0.3 is a tilt of about 73 degrees, so a car lying on its side counts too. One frame back
    // above it clears the count.
    roof_ = up.y < 0.3f ? roof_ + dt : 0.0f;
    const bool pushing = std::abs(t) > 0.5f && std::abs(vf) < 0.5f;
    stuck_ = pushing && v->simulated() ? stuck_ + dt : 0.0f;
    if (roof_ >= roofSeconds) {
        fallReset("is on its roof");
    } else if (stuck_ >= stuckSeconds) {
        fallReset("is stuck");
    }
}

void CarDriver::pilot() {
    // The shape is looked up once and then held; until a shown track gives one, the search repeats
    // each frame and the controls stay untouched.
    if (!track_) {
        for (Component* c : engine().componentsOf(TrackModel::classInfo())) {
            if (c->alive() && c->gameObject().activeInHierarchy()) {
                track_ = static_cast<TrackModel*>(c)->shape;
                pilot_.reset();
                break;
            }
        }
        if (!track_) return;
    }
    const Vehicle* v = vehicle_.get();
    const Transform& t = gameObject().transform();
    // The falloff of wheelAngle() without the wheel's position: the autopilot divides the angle it
    // wants by this full lock to get `steer`.
    const float ratio = std::abs(v->forwardSpeed()) / handling.steerFalloff;
    const Autopilot::Car car{t.position(),
                             t.rotation(),
                             v->forwardSpeed(),
                             v->wheelsOnGround() > 0,
                             handling.steerAngle / (1.0f + ratio * ratio),
                             handling.topSpeed};
    const DriveControls c = pilot_.drive(track_->line, car);
    throttle = c.throttle;
    steer = c.steer;
    brake = c.brake;
    handbrake = c.handbrake;
}

void CarDriver::fallReset(const char* why) {
    // A car that stays on its roof or stuck brings update() here every frame; the flag lets one
    // entry through. It is set only once both colliders are known, so a failed search is tried
    // again.
    if (resetAsked_) return;
    Collider* car = body();
    for (Component* c : engine().componentsOf(ResetCollider::classInfo())) {
        if (!c->alive() || !c->gameObject().activeInHierarchy()) continue;
        Collider* volume = c->gameObject().getComponent<Collider>();
        if (!volume || !car) continue;
        resetAsked_ = true;
        engine().log().info(std::string("The car ") + why + ": the level starts again");
        engine().physics.queueEntry(*volume, *car);
        return;
    }
}

}  // namespace sd
