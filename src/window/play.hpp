#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "profile/app_profile.hpp"
#include "window/gl_window.hpp"

namespace sd::window {

struct WindowPlayArgs {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string script;  // a session script to play in the window instead of the player
};

// "WxH" (such as 1280x720), each from 320 to 16384; false when it is not.
bool parseWindowSize(const std::string& text, int& width, int& height);

// Whether `play` without --window or --terminal opens a window: a display is there.
bool windowAvailable();

// The game in a window (SDL2, OpenGL, Dear ImGui) on the wall clock. Returns the exit code (2
// when no window can be opened).
int playWindow(AppProfile& profile, std::uint64_t seed, const std::string& culture, bool adsFill,
               const WindowPlayArgs& args, std::ostream& err);

// Plays `args.script` in a window, frame by frame at 60 frames a second, for demonstrations and
// for screenshots of chosen moments; its lines go to `out` as `stuntdrive run` prints them.
// `profile` may be null (a fresh profile in memory). Returns 0 when the script passed.
int playWindowScript(const WindowPlayArgs& args, AppProfile* profile, std::uint64_t seed,
                     const std::string& culture, std::ostream& out, std::ostream& err);

}  // namespace sd::window
