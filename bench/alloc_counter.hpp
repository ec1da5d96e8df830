#pragma once

#include <cstdint>

// Counts heap allocations made by the whole process, so a benchmark can report how many one frame
// makes (the target for a steady frame is 0). Defined once for the benchmark binary.
namespace sd::bench {

[[nodiscard]] std::uint64_t allocationCount();
// Bytes the process's C++ allocations made since trackLiveBytes() hold now, as the allocator sized
// their blocks: whichever allocator the binary runs on. Off unless asked for (the soak run): the
// size lookup would weigh on every other benchmark's allocations.
void trackLiveBytes();
[[nodiscard]] std::int64_t liveBytes();

}  // namespace sd::bench
