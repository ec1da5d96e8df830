/*
 * Replaces the program's global operator new and delete with versions over malloc and free that
 * keep two atomic tallies. Each new adds one to the allocation count, while the byte tally moves
 * only once trackLiveBytes() has set the flag. Relaxed order is enough, as no other data is
 * published through these counters.
 */
#include "alloc_counter.hpp"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::int64_t> bytes{0};
std::atomic<bool> tracking{false};

// A block made before tracking began may be freed after it: the count may dip below zero by those.
void* counted(void* p) {
    if (p && tracking.load(std::memory_order_relaxed)) {
        bytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p)),
                        std::memory_order_relaxed);
    }
    return p;
}
void release(void* p) {
    if (!p) return;
    if (tracking.load(std::memory_order_relaxed)) {
        // The size has to be read before the free below ends the block's life. It is the figure
        // counted() added, so a tracked block nets to zero.
        bytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)),
                        std::memory_order_relaxed);
    }
    std::free(p);
}
}  // namespace

std::uint64_t sd::bench::allocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

void sd::bench::trackLiveBytes() {
    tracking.store(true, std::memory_order_relaxed);
}

std::int64_t sd::bench::liveBytes() {
    return bytes.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for a failure here, so a zero size asks for one
    // byte.
    if (void* p = counted(std::malloc(size ? size : 1))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return counted(std::malloc(size ? size : 1));
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
