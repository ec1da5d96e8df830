#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/sanitizer.hpp"

namespace sd {

namespace detail {

// Freed blocks of 32, 64 and 128 bytes, per thread; plain thread-locals, never destroyed, as the
// life tokens'.
struct KeptBlock {
    KeptBlock* next;
};
inline constexpr std::size_t kKeptBlockClasses = 3;
inline constexpr std::uint32_t kKeptPerBlockClass = 4096;
inline constinit thread_local std::array<KeptBlock*, kKeptBlockClasses> keptBlocks{};
inline constinit thread_local std::array<std::uint32_t, kKeptBlockClasses> keptBlockCounts{};
#if SD_ADDRESS_SANITIZER
inline constexpr bool kKeepBlocks = false;
#else
inline constexpr bool kKeepBlocks = true;
#endif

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
        if (kKeepBlocks && at < kKeptBlockClasses) {
            if (KeptBlock* block = keptBlocks[at]) {
                keptBlocks[at] = block->next;
                --keptBlockCounts[at];
                return static_cast<T*>(static_cast<void*>(block));
            }
            // Made in its class's full size, so that any list of that class can take it later.
            return static_cast<T*>(::operator new (std::size_t{32} << at));
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        using namespace detail;
        const std::size_t at = blockClass(n * sizeof(T));
        if (kKeepBlocks && at < kKeptBlockClasses && keptBlockCounts[at] < kKeptPerBlockClass) {
            auto* kept = static_cast<KeptBlock*>(static_cast<void*>(p));
            kept->next = keptBlocks[at];
            keptBlocks[at] = kept;
            ++keptBlockCounts[at];
            return;
        }
        ::operator delete(static_cast<void*>(p));
    }

    friend bool operator==(const KeptBlocks&, const KeptBlocks&) { return true; }
};

}  // namespace sd
