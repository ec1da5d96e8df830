#include "platform/physics.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_world.hpp"
#include "platform/vehicle.hpp"

namespace sd {

const ClassInfo& Collider::classInfo() {
    static const ClassInfo info{"Collider"};
    return info;
}

namespace {

// A collider's physics, reached through its object's scene in place: a level's load wakes and its
// release forgets dozens of colliders.
Physics& physicsOf(const Component& c) {
    return c.gameObject().scene().engine().physics;
}

}  // namespace

void Collider::awake() {
    physicsOf(*this).add(*this);
}

// Forgotten when freed, not in an onDestroy of its own: a destroyed collider is freed at the end
// of the same frame, before any step could meet it, and a level's release then has no reset or
// coin volume to walk down to for its farewell. A collider that never woke (its object was built
// inactive) is forgotten the same way, as a queued entry may name it.
Collider::~Collider() {
    physicsOf(*this).forget(this);
}

namespace {

// |v| per component by clearing the sign (glm's abs compares and branches, and the offsets between
// boxes change sign from one trigger to the next).
glm::vec3 magnitude(const glm::vec3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// World-space box of a collider placed at `at`: centre and half extents, scaled by every
// ancestor's scale.
inline void boxAt(const Collider& c, const Transform::Placement& at, glm::vec3& center,
                  glm::vec3& half) {
    const glm::vec3 scale = magnitude(at.chainScale);
    center = at.position + c.center * scale;
    half = magnitude(c.size * scale) * 0.5f;
}

// The same with its parents' placements looked up through the pass's batch.
[[gnu::always_inline]] inline void batchedBox(Transform::Batch& placements, const Collider& c,
                                              glm::vec3& center, glm::vec3& half) {
    boxAt(c, placements.placement(c.gameObject().transform()), center, half);
}

bool boxesOverlap(const glm::vec3& ca, const glm::vec3& ha, const glm::vec3& cb,
                  const glm::vec3& hb) {
    const glm::vec3 d = magnitude(ca - cb);
    // All three tests, no early way out: which one fails differs from trigger to trigger.
    return (d.x <= ha.x + hb.x) & (d.y <= ha.y + hb.y) & (d.z <= ha.z + hb.z);
}

#if defined(__SSE2__)
// A step tests every usable trigger of a level against its car: the box and the test of each are
// found with the three axes side by side, each lane the very operations, in the same order, of
// boxAt and boxesOverlap (the fourth lane is never read).
struct TriggerBox {
    __m128 center;
    __m128 half;
};

// The three numbers in the low lanes, read without reaching past them.
inline __m128 lanes(const glm::vec3& v) {
    return Transform::Batch::lanes(v);
}

inline __m128 magnitude(__m128 v) {
    return _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
}

[[gnu::always_inline]] inline TriggerBox triggerBox(Transform::Batch& placements,
                                                    const Collider& c) {
    __m128 position, chainScale;
    placements.placement(c.gameObject().transform(), position, chainScale);
    const __m128 scale = magnitude(chainScale);
    return {_mm_add_ps(position, _mm_mul_ps(lanes(c.center), scale)),
            _mm_mul_ps(magnitude(_mm_mul_ps(lanes(c.size), scale)), _mm_set1_ps(0.5f))};
}

inline bool overlaps(const TriggerBox& a, const glm::vec3& cb, const glm::vec3& hb) {
    const __m128 d = magnitude(_mm_sub_ps(a.center, lanes(cb)));
    const __m128 within = _mm_cmple_ps(d, _mm_add_ps(a.half, lanes(hb)));
    return (_mm_movemask_ps(within) & 0x7) == 0x7;
}
#else
struct TriggerBox {
    glm::vec3 center;
    glm::vec3 half;
};

inline TriggerBox triggerBox(Transform::Batch& placements, const Collider& c) {
    TriggerBox box;
    batchedBox(placements, c, box.center, box.half);
    return box;
}

inline bool overlaps(const TriggerBox& a, const glm::vec3& cb, const glm::vec3& hb) {
    return boxesOverlap(a.center, a.half, cb, hb);
}
#endif

}  // namespace

Collider::Box Collider::worldBox() const {
    Box box;
    boxAt(*this, gameObject().transform().placement(), box.center, box.half);
    return box;
}

bool Collider::overlaps(const Collider& other) const {
    glm::vec3 ca, ha, cb, hb;
    Transform::Batch placements;
    batchedBox(placements, *this, ca, ha);
    batchedBox(placements, other, cb, hb);
    return boxesOverlap(ca, ha, cb, hb);
}

Physics::Physics() {
    entries_.reserve(16);
    overlaps_.reserve(64);
    nextOverlaps_.reserve(64);
    bodies_.reserve(16);
    triggers_.reserve(64);
    vehicles_.reserve(4);
    meshes_.reserve(4);
}

Physics::~Physics() = default;

void Physics::add(Collider& collider) {
    if (collider.listed_.on) return;
    colliders_.push_back(&collider);
    collider.listed_.on = true;
    collider.listed_.named = true;
}

void Physics::remove(Collider& collider) {
    forget(&collider);
}

void Physics::forget(const Collider* collider) {
    if (!collider->listed_.named) {
        if (world_) world_->forget(collider);
        return;
    }
    auto involves = [collider](const std::pair<Collider*, Collider*>& p) {
        return p.first == collider || p.second == collider;
    };
    if (collider->listed_.on) {
        // A scene's colliders go in the order they came or the reverse: the last is tried first.
        if (colliders_.back() == collider) {
            colliders_.pop_back();
        } else if (const auto at = std::find(colliders_.begin(), colliders_.end(), collider);
                   at != colliders_.end()) {
            colliders_.erase(at);
        }
        collider->listed_.on = false;
    }
    std::erase_if(forced_, involves);
    std::erase_if(overlaps_, involves);
    std::erase_if(entries_, involves);
    std::erase_if(bodies_, [collider](const Body& b) { return b.collider == collider; });
    collider->listed_.named = false;
    if (world_) world_->forget(collider);
}

void Physics::forgetDead() {
    // The lists hold no freed collider: a collider's destructor forgets it.
    auto dead = [](const Collider* c) {
        if (c->alive()) return false;
        c->listed_.on = false;
        c->listed_.named = false;  // dropped from every list below
        return true;
    };
    auto involvesDead = [](const std::pair<Collider*, Collider*>& p) {
        return !p.first->alive() || !p.second->alive();
    };
    std::erase_if(colliders_, dead);
    std::erase_if(forced_, involvesDead);
    std::erase_if(overlaps_, involvesDead);
    std::erase_if(entries_, involvesDead);
    std::erase_if(bodies_, [](const Body& b) { return !b.collider->alive(); });
}

bool Physics::usable(const Collider& c) {
    return c.alive() && c.enabled && c.gameObject().activeInHierarchy();
}

const std::vector<std::pair<Collider*, Collider*>>& Physics::step(float seconds) {
    stepWorld(seconds);
    entries_.clear();
    nextOverlaps_.clear();
    for (const auto& entry : forced_) {
        if (entry.first->isTrigger && usable(*entry.first) && entry.second->alive()) {
            entries_.push_back(entry);
        }
    }
    forced_.clear();
    if (colliders_.empty()) {
        // A menu's frames: nothing listed, so nothing overlaps.
        bodies_.clear();
        overlaps_.clear();
        return entries_;
    }
    // Each box once per step: every trigger is tested against the few solid bodies. Nothing moves
    // during the step, so a parent's placement is checked once for all its colliders.
    // One walk of the list sorts the usable colliders (most of a level's are switched off).
    Transform::Batch placements;
    bodies_.clear();
    triggers_.clear();
    for (Collider* c : colliders_) {
        if (!usable(*c)) continue;
        if (c->isTrigger) {
            triggers_.push_back(c);
            continue;
        }
        Body& body = bodies_.emplace_back(Body{c, {}, {}});
        batchedBox(placements, *c, body.center, body.half);
    }
    if (bodies_.empty()) triggers_.clear();  // nothing solid: no trigger can be entered
    for (Collider* trigger : triggers_) {
        const TriggerBox box = triggerBox(placements, *trigger);
        for (const Body& b : bodies_) {
            if (!overlaps(box, b.center, b.half)) continue;
            Collider* body = b.collider;
            const std::pair<Collider*, Collider*> pair{trigger, body};
            nextOverlaps_.push_back(pair);
            const bool wasOverlapping =
                std::find(overlaps_.begin(), overlaps_.end(), pair) != overlaps_.end();
            const bool alreadyEntered =
                std::find(entries_.begin(), entries_.end(), pair) != entries_.end();
            if (!wasOverlapping && !alreadyEntered) entries_.push_back(pair);
        }
    }
    std::swap(overlaps_, nextOverlaps_);
    return entries_;
}

}  // namespace sd
