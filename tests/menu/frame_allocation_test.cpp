// Steady-state menu frames must not touch the heap: this binary counts every allocation made
// while a measured stretch of frames runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "game/scenes.hpp"
#include "platform/engine.hpp"
#include "profile/keys.hpp"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// The sanitizers bring their own allocator; the count is taken in the plain builds.
#if defined(__SANITIZE_ADDRESS__)
#define SD_COUNTS_ALLOCATIONS 0
#else
#define SD_COUNTS_ALLOCATIONS 1
// GCC cannot see that these replacements pair malloc with free throughout.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace sd {
namespace {

TEST(MenuFrames, SteadyStateFramesAllocateNothing) {
    if (!SD_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocations are counted without the sanitizers";
    MemoryStore store;
    Engine engine(Services{&store, nullptr, nullptr});
    registerGameScenes(engine);
    engine.startGame(kMenuScene);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) engine.tick(1.0 / 60.0);
    };
    store.setInt(keys::MoneyAmount, 0);  // the key exists before the measured frames
    frames(3);

    allocations = 0;
    counting = true;
    // Balances changing, drags and releases on every carousel.
    for (int round = 0; round < 4; ++round) {
        store.setInt(keys::MoneyAmount, 1000 * round + 1234567);
        engine.input.pointerHeld = round % 2 == 0;
        frames(30);
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
}  // namespace sd
