#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text_hash.hpp"

namespace sd {

// Values by text, filled once and then looked up many times, mostly for texts it does not hold (an
// operation's name while a scene binds its buttons, every name of a scene's objects): open
// addressing over a power of two kept at most a quarter full, so that a search ends within a probe
// or two. It keeps views: the texts added must outlive it. Of two values added under one text, the
// first is the one found.
template <class V>
class TextTable {
  public:
    // Room for `count` texts before it grows.
    explicit TextTable(std::size_t count = 0) : slots_(roomFor(count)), mask_(slots_.size() - 1) {}

    void add(std::string_view text, V value) {
        const std::uint64_t hash = hashText(text);
        std::size_t i = startOf(hash);
        for (; slots_[i].used; i = next(i)) {
            if (slots_[i].hash == hash && slots_[i].text == text) return;
        }
        slots_[i] = {hash, text, std::move(value), true};
        if (++used_ * 4 > slots_.size()) grow();
    }

    [[nodiscard]] const V* find(std::string_view text) const {
        const std::uint64_t hash = hashText(text);
        for (std::size_t i = startOf(hash); slots_[i].used; i = next(i)) {
            const Slot& slot = slots_[i];
            if (slot.hash == hash && slot.text == text) return &slot.value;
        }
        return nullptr;
    }

  private:
    struct Slot {
        std::uint64_t hash = 0;
        std::string_view text;
        V value{};
        bool used = false;
    };

    static std::size_t roomFor(std::size_t count) {
        return std::bit_ceil(std::max<std::size_t>(8, 4 * count));
    }
    [[nodiscard]] std::size_t startOf(std::uint64_t hash) const {
        return static_cast<std::size_t>(hash) & mask_;
    }
    [[nodiscard]] std::size_t next(std::size_t i) const { return (i + 1) & mask_; }

    void grow() {
        std::vector<Slot> old(2 * slots_.size());
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        for (Slot& slot : old) {
            if (!slot.used) continue;
            std::size_t i = startOf(slot.hash);
            while (slots_[i].used) i = next(i);
            slots_[i] = std::move(slot);
        }
    }

    std::vector<Slot> slots_;
    std::size_t mask_;  // the slots' count less one
    std::size_t used_ = 0;
};

}  // namespace sd
