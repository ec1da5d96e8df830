#pragma once

#include <string>

namespace sd::rewards {

// Writes a countdown of `seconds` as hours, minutes and seconds ("{0:00}:{1:00}:{2:00}") into
// `out`, reusing its storage: the label is rewritten every frame and must not allocate. A time
// already run out shows as 00:00:00.
void writeCountdown(std::string& out, double seconds);

}  // namespace sd::rewards
