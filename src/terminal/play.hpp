#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "profile/app_profile.hpp"

namespace sd::term {

// The game in this terminal (ncurses), on the wall clock; `adsFill` says whether the simulated
// advertising service has ads to show. Returns the exit code (2 when this is no usable terminal).
int playTerminal(AppProfile& profile, std::uint64_t seed, const std::string& culture, bool adsFill,
                 std::ostream& err);

// The interactive game as a plain text loop, for a screen reader or a pipe: each step
// prints the active scene's visible objects and the buttons that can be pressed, then reads a
// line: a button's name presses it (and runs a frame), `w N` runs N frames of 1/60 s, an empty
// line runs one, `q` or the end of input quits. Returns the exit code.
int playText(AppProfile& profile, std::uint64_t seed, std::istream& in, std::ostream& out);

}  // namespace sd::term
