#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

#include "app/app_profile.hpp"

namespace sd::app {

// The interactive game as a plain text loop, until the terminal front end exists: each step
// prints the active scene's visible objects and the buttons that can be pressed, then reads a
// line: a button's name presses it (and runs a frame), `w N` runs N frames of 1/60 s, an empty
// line runs one, `q` or the end of input quits. Returns the exit code.
int playText(AppProfile& profile, std::uint64_t seed, std::istream& in, std::ostream& out);

}  // namespace sd::app
