#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/transform.hpp"

namespace sd::rig {

// Tells a rig's frame pass when it would only write again what its nodes already hold. A pass is a
// pure function of what it reads: the local values of its nodes, the placements they hang from and
// a number of its own (the time step). When the last pass wrote nothing new (its nodes read after
// it as they did before it) and everything reads as it did then, running it again gives the same
// writes to the last bit, so it is left out. A parked car (a level's wait for the next scene) poses
// its rig once or twice, then stands.
//
// A node's placement is its parent's and its own local values. A parent among the pass's nodes is
// covered by their comparison; each other parent is compared once by the stamp of its placement.
// `kMax` is the most nodes a pass reads; a pass reading more (or more than kMaxExtra numbers) is
// never left out.
template <std::size_t kMax>
class RestGuard {
  public:
    // What the pass reads now: `nodes` (null where a node is not bound) and `extra`, the numbers of
    // its own it reads (at most kMaxExtra). True when the
    // pass can be left out; else run it and call settled() with the same nodes.
    bool atRest(const Transform* const* nodes, std::size_t count, std::span<const float> extra) {
        if (count > kMax || extra.size() > kMaxExtra) {
            resting_ = false;
            watching_ = false;
            return false;
        }
        if (resting_ && count == count_ && sameExtra(extra) && unchanged(nodes)) return true;
        resting_ = false;
        // A pass that keeps changing what it reads (a car on the move) is watched in one frame of
        // kWatchEvery only, so that its frames cost little more than the pass; it is left out
        // only after a watched pass wrote nothing new.
        watching_ = busy_ < kBusyPasses || ++unwatched_ >= kWatchEvery;
        if (!watching_) return false;
        unwatched_ = 0;
        if (!sameShape(nodes, count)) relist(nodes, count);
        extraCount_ = extra.size();
        std::copy(extra.begin(), extra.end(), extra_.begin());
        Transform::Batch placements;
        for (std::size_t k = 0; k < outside_; ++k) {
            startStamp_[k] = placements.parentStamp(*child_[k]);
        }
        for (std::size_t i = 0; i < count_; ++i) {
            if (nodes[i]) nodes[i]->keep(start_[i]);
        }
        return false;
    }

    // The check at rest alone, each node read by `nodeAt(i)` (for i below `count`, in the order
    // atRest is given them) as it is compared: a resting rig's frame finds its nodes without
    // listing them first. False sends the frame on to atRest as before.
    template <class NodeAt>
    bool stillAtRest(std::size_t count, NodeAt&& nodeAt, std::span<const float> extra) const {
        if (!resting_ || count != count_ || !sameExtra(extra)) return false;
        for (std::size_t i = 0; i < count; ++i) {
            const Transform* node = nodeAt(i);
            const Seen& seen = seen_[i];
            if (node != seen.node || (node && !node->holds(seen.kept))) return false;
        }
        return outsideUnchanged();
    }

    // After the pass ran: whether it changed anything it reads, kept for the next frame.
    void settled(const Transform* const* nodes) {
        if (!watching_) return;
        bool unchanged = sameShape(nodes, count_);
        Transform::Batch placements;
        for (std::size_t k = 0; k < outside_; ++k) {
            stamp_[k] = placements.parentStamp(*child_[k]);
            unchanged = unchanged && stamp_[k] == startStamp_[k];
        }
        for (std::size_t i = 0; i < count_; ++i) {
            const Transform* node = nodes[i];
            if (!node) continue;
            unchanged = unchanged && node->holds(start_[i]);
            node->keep(seen_[i].kept);
        }
        resting_ = unchanged;
        busy_ = unchanged ? 0 : std::min(busy_ + 1, kBusyPasses);
    }

    // Passes in a row that changed something before the guard watches only now and then, and how
    // often it watches then.
    static constexpr int kBusyPasses = 4;
    static constexpr int kWatchEvery = 8;
    static constexpr std::size_t kMaxExtra = 16;

  private:
    // Word by word, bit for bit, without a branch a word: a handful of numbers, fewer
    // instructions than a call to memcmp.
    bool sameExtra(std::span<const float> extra) const {
        if (extra.size() != extraCount_) return false;
        std::uint32_t differ = 0;
        for (std::size_t i = 0; i < extra.size(); ++i) {
            std::uint32_t a, b;
            std::memcpy(&a, &extra[i], sizeof a);
            std::memcpy(&b, &extra_[i], sizeof b);
            differ |= a ^ b;
        }
        return differ == 0;
    }

    // Everything the last pass read after it ran, read again the same.
    bool unchanged(const Transform* const* nodes) const {
        for (std::size_t i = 0; i < count_; ++i) {
            const Transform* node = nodes[i];
            const Seen& seen = seen_[i];
            if (node != seen.node) return false;
            if (node && !node->holds(seen.kept)) return false;
        }
        return outsideUnchanged();
    }
    bool outsideUnchanged() const {
        Transform::Batch placements;
        for (std::size_t k = 0; k < outside_; ++k) {
            if (placements.parentStamp(*child_[k]) != stamp_[k]) return false;
        }
        return true;
    }

    // The same nodes on the same parents (the parents outside them are listed from these; whether
    // a node has children, which way a pass turns it may depend on, is kept with its values).
    bool sameShape(const Transform* const* nodes, std::size_t count) const {
        if (count != count_) return false;
        for (std::size_t i = 0; i < count; ++i) {
            const Transform* node = nodes[i];
            const Seen& seen = seen_[i];
            if (node != seen.node) return false;
            if (node && node->parent() != seen.parent) return false;
        }
        return true;
    }

    // Notes the nodes' shape and the parents outside them, each with one of its children.
    void relist(const Transform* const* nodes, std::size_t count) {
        count_ = count;
        outside_ = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const Transform* node = nodes[i];
            Seen& seen = seen_[i];
            seen.node = node;
            seen.parent = node ? node->parent() : nullptr;
            const Transform* parent = seen.parent;
            if (!parent || listed(parent, nodes, count)) continue;
            bool known = false;
            for (std::size_t k = 0; k < outside_ && !known; ++k) {
                known = child_[k]->parent() == parent;
            }
            if (!known) child_[outside_++] = node;
        }
    }
    static bool listed(const Transform* t, const Transform* const* nodes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (nodes[i] == t) return true;
        }
        return false;
    }

    // Each node as the last pass left it, kept together as the check at rest reads it.
    struct Seen {
        Transform::Kept kept;  // after the last pass
        const Transform* node = nullptr;
        const Transform* parent = nullptr;
    };
    std::array<Seen, kMax> seen_{};
    std::array<Transform::Kept, kMax> start_{};  // before it
    // Parents that are not among the nodes: one child of each, and their placements' stamps.
    std::array<const Transform*, kMax> child_{};
    std::array<std::uint64_t, kMax> stamp_{};
    std::array<std::uint64_t, kMax> startStamp_{};
    std::size_t count_ = 0;
    std::size_t outside_ = 0;
    std::array<float, kMaxExtra> extra_{};
    std::size_t extraCount_ = 0;
    bool resting_ = false;
    bool watching_ = false;  // this frame's pass is recorded
    int busy_ = 0;           // watched passes in a row that changed something
    int unwatched_ = 0;      // passes since the last watched one
};

}  // namespace sd::rig
