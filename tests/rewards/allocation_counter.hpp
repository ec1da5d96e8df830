#pragma once

namespace sd::testing {

// Allocations made by this test program so far (operator new is replaced to count them), so that
// a test can show a frame makes none.
[[nodiscard]] long allocationCount();

}  // namespace sd::testing
