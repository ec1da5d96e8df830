#pragma once

#include <cstdint>

// Counts the heap allocations a test program makes: a test binary that links
// tests/support/allocation_counter.cpp has operator new replaced for the whole program, so a test
// can show that a steady frame makes none.
namespace sd::testing {

// Allocations made so far by the whole program.
[[nodiscard]] std::uint64_t allocationCount();

// Allocations made while `body` runs.
template <class F>
[[nodiscard]] std::uint64_t allocationsIn(F&& body) {
    const std::uint64_t before = allocationCount();
    body();
    return allocationCount() - before;
}

}  // namespace sd::testing
