#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/kept_blocks.hpp"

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

// Whether the 40 bytes of a node's local values at `a` and `b` are the same, bit for bit: two
// 16-byte compares and one of 8 where the processor has them, fewer instructions than a compare of
// words (a placement checks every node it reads so; rest guards compare Kept nodes instead).
[[nodiscard]] inline bool sameLocalBytes(const unsigned char* a, const unsigned char* b) {
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i low = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
    const __m128i high = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16)));
    std::uint64_t tailA, tailB;
    std::memcpy(&tailA, a + 32, sizeof(tailA));
    std::memcpy(&tailB, b + 32, sizeof(tailB));
    return _mm_movemask_epi8(_mm_and_si128(low, high)) == 0xFFFF && tailA == tailB;
#else
    return std::memcmp(a, b, 40) == 0;
#endif
}

// Whether the 80 bytes at `a` are those at `kept` (16-byte aligned), bit for bit: five 16-byte
// compares where the processor has them (a resting rig compares every node it reads every frame).
[[nodiscard]] inline bool sameKeptBytes(const unsigned char* a, const unsigned char* kept) {
#if defined(__SSE2__) || defined(_M_X64)
    const auto* x = reinterpret_cast<const __m128i*>(a);
    const auto* y = reinterpret_cast<const __m128i*>(kept);
    __m128i same = _mm_cmpeq_epi8(_mm_loadu_si128(x), _mm_load_si128(y));
    for (int k = 1; k < 5; ++k) {
        same = _mm_and_si128(same, _mm_cmpeq_epi8(_mm_loadu_si128(x + k), _mm_load_si128(y + k)));
    }
    return _mm_movemask_epi8(same) == 0xFFFF;
#else
    return std::memcmp(a, kept, 80) == 0;
#endif
}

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
    using ChildList = std::vector<Transform*, KeptBlocks<Transform*>>;
    [[nodiscard]] const ChildList& children() const { return children_; }

    // Moves this node under `parent` (or to the root); the world position and rotation stay.
    void setParent(Transform* parent);

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    // Whether the local values are, bit for bit, the 40 bytes at `kept`: a position, a rotation
    // and a scale side by side, as a node holds them (a placement checks every node it reads so).
    // Bit for bit, as a kept placement must be exactly what making it again would
    // give: a zero of the other sign, or a NaN, counts as its own value.
    [[nodiscard]] bool holdsLocals(const unsigned char* kept) const {
        const auto* self = reinterpret_cast<const unsigned char*>(&localPosition);
        if (reinterpret_cast<const unsigned char*>(&localRotation) == self + 12 &&
            reinterpret_cast<const unsigned char*>(&localScale) == self + 28) {
            return sameLocalBytes(self, kept);
        }
        return std::memcmp(&localPosition, kept, 12) == 0 &&
               std::memcmp(&localRotation, kept + 12, 16) == 0 &&
               std::memcmp(&localScale, kept + 28, 12) == 0;
    }

    // What a rest guard keeps of a node, so that one comparison tells that nothing of it a pass
    // reads has changed: the local values, the parent and the list of children, byte for byte
    // (an unchanged list has the same children). Kept the way the node holds them, they are
    // compared in five 16-byte steps where the processor has them.
    struct Kept {
        alignas(16) unsigned char bytes[80]{};
    };
    void keep(Kept& kept) const {
        if (keptInOne()) {
            std::memcpy(kept.bytes, this, sizeof kept.bytes);
            return;
        }
        std::memcpy(kept.bytes, &localPosition, 12);
        std::memcpy(kept.bytes + 12, &localRotation, 16);
        std::memcpy(kept.bytes + 28, &localScale, 12);
        std::memcpy(kept.bytes + 40, &parent_, sizeof parent_);
        const std::size_t children = children_.size();
        const Transform* const* first = children_.data();
        std::memcpy(kept.bytes + 48, &children, sizeof children);
        std::memcpy(kept.bytes + 56, &first, sizeof first);
        std::memset(kept.bytes + 64, 0, 16);
    }
    [[nodiscard]] bool holds(const Kept& kept) const {
        if (keptInOne())
            return sameKeptBytes(reinterpret_cast<const unsigned char*>(this), kept.bytes);
        Kept now;
        keep(now);
        return std::memcmp(now.bytes, kept.bytes, sizeof now.bytes) == 0;
    }

    [[nodiscard]] glm::mat4 localToWorld() const;
    // A node's own placement is made from its parent's kept one: the node itself may move every
    // frame (a rig's part) without costing its parent's chain again.
    [[nodiscard]] glm::vec3 position() const {
        if (!parent_) return localPosition;
        const World& up = parent_->world();
        return up.position + up.linear * localPosition;
    }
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

    // The world position and the product of the local scales of this node and its ancestors
    // (what a collider's box is scaled by, rotations aside), found in one walk of the chain.
    struct Placement {
        glm::vec3 position;
        glm::vec3 chainScale;
    };
    [[nodiscard]] Placement placement() const {
        if (!parent_) return {localPosition, localScale};
        const World& up = parent_->world();
        return {up.position + up.linear * localPosition, up.scale * localScale};
    }

    // Turns `a` to face `b`, then `b` to face `a`, each with its own up as the hint: what
    // a.lookAt(b.position(), a.up()) then b.lookAt(a.position(), b.up()) do, with each parent's
    // placement looked up once.
    static void faceEachOther(Transform& a, Transform& b);

    // Placements asked for many nodes in one pass in which nothing moves but what the pass itself
    // turns or scales (a physics step, a rig's frame). The parents of the last few nodes asked
    // about are remembered with their placements, checked once for the whole pass: a rig's dozens
    // of parts hang from a handful of parents, a level's triggers from its track. Made for one
    // pass and dropped; a pass that changes a node with children below it calls moved(node).
    class Batch;

  private:
    // Whether the local values, the owner, the parent and the list of children lie side by side,
    // the node's first 80 bytes, so that a rest guard keeps and compares them as one.
    [[nodiscard]] bool keptInOne() const {
        const auto* self = reinterpret_cast<const unsigned char*>(this);
        return reinterpret_cast<const unsigned char*>(&localPosition) == self &&
               reinterpret_cast<const unsigned char*>(&localRotation) == self + 12 &&
               reinterpret_cast<const unsigned char*>(&localScale) == self + 28 &&
               reinterpret_cast<const unsigned char*>(&parent_) == self + 48 &&
               reinterpret_cast<const unsigned char*>(&children_) == self + 56 &&
               sizeof(ChildList) == 24;
    }

    friend class GameObject;
    friend class Scene;
    friend class Engine;
    friend class Batch;
    void detach();

    // This node's placement in the world as its children need it, kept with the local values and
    // the parent's placement it was made from. Placements are asked for far more often than
    // nodes move (every trigger in every physics step, every part of a rig every frame): while
    // nothing up the chain has changed, asking again costs one comparison per ancestor. The local
    // values are public fields, so a change is found by comparing them, never assumed.
    // Only the stamp starts set: every other field is written by `remake` before anything reads
    // it, and a scene's hundreds of nodes that never place a child skip filling it at creation.
    struct World {
        // First: a scene copy clears it beside the node's hierarchy, in the same line.
        std::uint64_t stamp = 0;  // 0: not made yet; else unique to this making
        glm::mat3 linear;         // rotation and scale of the chain, any shear included
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
        glm::vec3 localPosition;
        glm::quat localRotation;
        glm::vec3 localScale;
        const Transform* parent;
        std::uint64_t parentStamp;
    };
    [[nodiscard]] const World& world() const {
        const World* up = parent_ ? &parent_->world() : nullptr;
        if (world_.stamp != 0 && world_.parent == parent_ &&
            (!up || up->stamp == world_.parentStamp) && holdsLocalsOf(world_)) {
            return world_;
        }
        return remake(up);
    }
    [[nodiscard]] bool holdsLocalsOf(const World& w) const {
        static_assert(offsetof(World, localRotation) == offsetof(World, localPosition) + 12 &&
                      offsetof(World, localScale) == offsetof(World, localPosition) + 28);
        return holdsLocals(reinterpret_cast<const unsigned char*>(&w.localPosition));
    }
    const World& remake(const World* up) const;
    [[nodiscard]] const World* parentWorld() const { return parent_ ? &parent_->world() : nullptr; }
    // The local rotation that turns this node's forward axis along `worldOffset` (not zero), with
    // the up hint given in the parent's space, its parent's placement being `up` (null at the
    // root). Found in the parent's space: a facing turned by the parent's rotation is the facing
    // of the turned direction and hint, so the parent's rotation is applied once, to the
    // direction, and never undone afterwards.
    [[nodiscard]] glm::quat turnedToward(const World* up, const glm::vec3& worldOffset,
                                         const glm::vec3& localHint) const;
    GameObject& owner_;
    Transform* parent_ = nullptr;
    ChildList children_;
    // The last batch of pairs that took this node as an end, so that an end met twice in one
    // batch is found in one comparison; kept beside the parent and children read with it.
    std::uint64_t pass_ = 0;
    mutable World world_;
};

class Transform::Batch {
  public:
    [[nodiscard]] Placement placement(const Transform& node) {
        const World* up = parentWorld(node);
        if (!up) return {node.localPosition, node.localScale};
        return {up->position + up->linear * node.localPosition, up->scale * node.localScale};
    }
    [[nodiscard]] glm::vec3 position(const Transform& node) {
        const World* up = parentWorld(node);
        return up ? up->position + up->linear * node.localPosition : node.localPosition;
    }
#if defined(__SSE2__) || defined(_M_X64)
    // placement(node) with the three axes side by side in the low lanes (the fourth is never to
    // be read): each lane the very operations, in the same order, of the placement found one
    // number at a time (a physics step places every trigger of a level so).
    void placement(const Transform& node, __m128& position, __m128& chainScale) {
        const World* up = parentWorld(node);
        const __m128 local = lanes(node.localPosition);
        const __m128 scale = lanes(node.localScale);
        if (!up) {
            position = local;
            chainScale = scale;
            return;
        }
        const __m128 x = _mm_shuffle_ps(local, local, 0x00);
        const __m128 y = _mm_shuffle_ps(local, local, 0x55);
        const __m128 z = _mm_shuffle_ps(local, local, 0xAA);
        __m128 turned = _mm_mul_ps(lanes(up->linear[0]), x);
        turned = _mm_add_ps(turned, _mm_mul_ps(lanes(up->linear[1]), y));
        turned = _mm_add_ps(turned, _mm_mul_ps(lanes(up->linear[2]), z));
        position = _mm_add_ps(lanes(up->position), turned);
        chainScale = _mm_mul_ps(lanes(up->scale), scale);
    }
    // The three numbers in the low lanes, read without reaching past them.
    static __m128 lanes(const glm::vec3& v) {
        double xy;  // x and y as one word: a vec3 need not be aligned for a double
        std::memcpy(&xy, &v.x, sizeof xy);
        return _mm_movelh_ps(_mm_castpd_ps(_mm_set_sd(xy)), _mm_load_ss(&v.z));
    }
#endif
    // Transform::faceEachOther within the pass.
    void faceEachOther(Transform& a, Transform& b);
    // faceEachOther(firsts[i], seconds[i]) for each i in turn. While the ends are all different
    // nodes with nothing hung below them, no turn moves another end or changes its up hint, so
    // the turns are found side by side, four at a time, with the results the pairs turned one
    // after the other give; otherwise the pairs are turned one after the other.
    void faceEachOther(Transform* const* firsts, Transform* const* seconds, std::size_t count);
    // The pass changed `node`'s local values: what hangs below it is looked up afresh.
    void moved(const Transform& node) {
        if (!node.children_.empty()) forget();
    }
    // Which making of `node`'s parent's placement the node hangs from now (0 at the root): two
    // equal stamps are one placement, to the last bit, so a pass can tell that nothing above a
    // node has moved since it last looked.
    [[nodiscard]] std::uint64_t parentStamp(const Transform& node) {
        const World* up = parentWorld(node);
        return up ? up->stamp : 0;
    }

  private:
    const World* parentWorld(const Transform& node) {
        const Transform* parent = node.parent_;
        if (!parent) return nullptr;
        for (std::size_t i = 0; i < kSlots; ++i) {
            if (parents_[i] == parent) return worlds_[i];
        }
        const World* world = &parent->world();
        parents_[next_] = parent;
        worlds_[next_] = world;
        next_ = (next_ + 1) % kSlots;
        return world;
    }
    void forget() {
        parents_ = {};
        next_ = 0;
    }

    static constexpr std::size_t kSlots = 4;
    std::array<const Transform*, kSlots> parents_{};
    std::array<const World*, kSlots> worlds_{};
    std::size_t next_ = 0;
};

}  // namespace sd
