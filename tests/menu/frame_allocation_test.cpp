// Steady-state menu frames must not touch the heap: this binary counts every allocation made
// while a measured stretch of frames runs.
#include <gtest/gtest.h>

#include "game/scenes.hpp"
#include "platform/engine.hpp"
#include "profile/keys.hpp"
#include "support/allocation_counter.hpp"

// The sanitizers bring their own allocator; the count is taken in the plain builds.
#if defined(__SANITIZE_ADDRESS__)
#define SD_COUNTS_ALLOCATIONS 0
#else
#define SD_COUNTS_ALLOCATIONS 1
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

    // Balances changing, drags and releases on every carousel.
    const std::uint64_t allocations = testing::allocationsIn([&] {
        for (int round = 0; round < 4; ++round) {
            store.setInt(keys::MoneyAmount, 1000 * round + 1234567);
            engine.input.pointerHeld = round % 2 == 0;
            frames(30);
        }
    });
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace sd
