#include "rewards/allocation_counter.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

// In a file of its own: the replaced operators must not be inlined into the tests' code.
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace sd::testing {

long allocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

}  // namespace sd::testing
