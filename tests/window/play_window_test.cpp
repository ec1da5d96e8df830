// `stuntdrive play`'s window options, and a session script played in a window (offscreen).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/cli.hpp"
#include "window/gl_window.hpp"
#include "window/play.hpp"

namespace sd::window {
namespace {

namespace fs = std::filesystem;

// The accepted sizes sit on the limits and the refused ones just past them: 320 and 16384 pass as
// widths, 319 and 16385 do not. A missing number, another separator, a sign or a third part
// refuses the whole text.
TEST(WindowSize, ReadsWidthByHeightWithinBounds) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    } cases[] = {
        {"1280x720", true, 1280, 720}, {"320x320", true, 320, 320}, {"16384x400", true, 16384, 400},
        {"319x720", false, 0, 0},      {"1280x", false, 0, 0},      {"x720", false, 0, 0},
        {"1280*720", false, 0, 0},     {"16385x720", false, 0, 0},  {"-1280x720", false, 0, 0},
        {"1280x720x3", false, 0, 0},   {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(parseWindowSize(c.text, w, h), c.ok) << c.text;
        // The numbers are compared only for accepted text, so the test does not fix what a refused
        // parse leaves in w and h.
        if (c.ok) {
            EXPECT_EQ(w, c.w) << c.text;
            EXPECT_EQ(h, c.h) << c.text;
        }
    }
}

struct Result {
    int code;
    std::string out, err;
};

// Runs the command line inside the test process with empty input, keeping the exit code and both
// output streams for the checks.
Result cli(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out, err;
    const int code = app::runCli(args, in, out, err);
    return {code, out.str(), err.str()};
}

TEST(PlayOptions, RefusesConflictingOrMalformedChoicesBeforeAnythingStarts) {
    const std::string profile = (fs::temp_directory_path() / "sd-window-options.db").string();
    // A profile left by an earlier run would make the last check fail, so it is removed before any
    // command runs.
    fs::remove(profile);
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--profile", profile, "play", "--window", "--terminal"}, "choose one of"},
        {{"--profile", profile, "play", "--size", "10x10"}, "--size takes"},
        {{"--profile", profile, "play", "--terminal", "--script", "a.session"},
         "plays in a window"},
    };
    for (const Case& c : cases) {
        const Result r = cli(c.args);
        EXPECT_EQ(r.code, 2) << c.says;
        // A fragment of the message is enough, so the rest of its wording can change without
        // breaking the test.
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(profile)) << "a refused command opened the profile";
}

TEST(PlayScript, PlaysASessionScriptInTheWindowAndTakesItsScreenshots) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string why;
    {
        window::WindowOptions o;
        o.offscreen = true;
        // Skipping leaves the test here, before the directory is made, so there is nothing to tidy
        // up.
        if (!window::GlWindow::open(o, why)) GTEST_SKIP() << "no OpenGL context offscreen: " << why;
    }
    // The process id keeps test runs going on at the same time out of each other's files.
    const fs::path dir =
        fs::temp_directory_path() / ("sd-play-script-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path shot = dir / "finish.png";
    const fs::path script = dir / "win.session";
    // The stream is a temporary, closed at the end of this statement, so the script is fully on
    // disk before the command reads it.
    std::ofstream(script) << "set levelActual int 16\nstart 3\nframes 5\nenter FinishLine\n"
                             "frames 2\nexpect timescale 0\nscreenshot \""
                          << shot.string() << "\"\n";
    const Result r = cli({"play", "--window", "--size", "640x360", "--script", script.string()});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("win.session: passed"), std::string::npos) << r.out;
    // A missing screenshot counts as 0 bytes and fails the comparison, where file_size alone would
    // throw.
    EXPECT_GT(fs::exists(shot) ? fs::file_size(shot) : 0u, 1000u);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sd::window
