#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/sanitizer.hpp"

namespace sd {

namespace detail {

// Freed blocks kept for reuse, by size class: a list of them per class and its length. Plain
// thread-locals of this kind are never destroyed, as the life tokens' are.
template <std::size_t Classes>
struct KeptLists {
    struct Block {
        Block* next;
    };
    std::array<Block*, Classes> heads{};
    std::array<std::uint32_t, Classes> counts{};

    // A kept block of class `at`, or null.
    void* take(std::size_t at) {
        Block* block = heads[at];
        if (!block) return nullptr;
        heads[at] = block->next;
        --counts[at];
        return block;
    }
    // Keeps `block` in class `at` unless that class holds `limit` already.
    bool keep(std::size_t at, void* block, std::uint32_t limit) {
        if (counts[at] >= limit) return false;
        auto* kept = static_cast<Block*>(block);
        kept->next = heads[at];
        heads[at] = kept;
        ++counts[at];
        return true;
    }
};

// Freed blocks of 32, 64 and 128 bytes, per thread.
inline constexpr std::size_t kKeptBlockClasses = 3;
inline constexpr std::uint32_t kKeptPerBlockClass = 4096;
inline constinit thread_local KeptLists<kKeptBlockClasses> keptBlocks{};
// Under the address sanitizer nothing freed is kept: it then sees every use of a freed block.
inline constexpr bool kKeepFreed = !SD_ADDRESS_SANITIZER;

// The class of a block of `bytes`: 0 up to 32 bytes, 1 up to 64, 2 up to 128, else none.
constexpr std::size_t blockClass(std::size_t bytes) {
    return bytes <= 32 ? 0 : bytes <= 64 ? 1 : bytes <= 128 ? 2 : kKeptBlockClasses;
}

}  // namespace detail

// An allocator for the small lists every scene load makes and frees by the hundred (a transform's
// children): blocks of up to 128 bytes are kept per thread for reuse, larger ones come from the
// heap (all of them under the address sanitizer, which then sees every use of a freed block).
template <class T>
struct KeptBlocks {
    using value_type = T;
    static_assert(alignof(T) <= alignof(std::max_align_t));

    KeptBlocks() = default;
    template <class U>
    KeptBlocks(const KeptBlocks<U>&) noexcept {}

    T* allocate(std::size_t n) {
        using namespace detail;
        const std::size_t at = blockClass(n * sizeof(T));
        if (kKeepFreed && at < kKeptBlockClasses) {
            if (void* block = keptBlocks.take(at)) return static_cast<T*>(block);
            // Made in its class's full size, so that any list of that class can take it later.
            return static_cast<T*>(::operator new (std::size_t{32} << at));
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        using namespace detail;
        const std::size_t at = blockClass(n * sizeof(T));
        if (kKeepFreed && at < kKeptBlockClasses &&
            keptBlocks.keep(at, static_cast<void*>(p), kKeptPerBlockClass)) {
            return;
        }
        ::operator delete(static_cast<void*>(p));
    }

    friend bool operator==(const KeptBlocks&, const KeptBlocks&) { return true; }
};

}  // namespace sd
