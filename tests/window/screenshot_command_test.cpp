// The session command `screenshot FILE.png`, headless: the game drawn offscreen into a PNG.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "session/session_runner.hpp"
#include "window/gl_window.hpp"

namespace sd::session {
namespace {

// Tries a small offscreen window and keeps only whether it opened; on failure the callers print
// why in their skip message.
bool canRender(std::string& why) {
    window::WindowOptions options;
    options.offscreen = true;
    options.width = 320;
    options.height = 320;
    return window::GlWindow::open(options, why) != nullptr;
}

TEST(ScreenshotCommand, WritesThePngOfTheRunningGame) {
    std::string why;
    if (!canRender(why)) GTEST_SKIP() << "no OpenGL context could be made offscreen: " << why;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("sd-shot-" + std::to_string(::getpid()) + ".png");
    SessionScript script{"shot.session",
                         "start 0\nframes 2\nscreenshot \"" + path.string() + "\"\n", ""};
    std::string output;
    ASSERT_TRUE(runSessionScript(script, SessionConfig{}, output)) << output;
    std::ifstream in(path, std::ios::binary);
    // Zero-filled, so a file that cannot be opened fails the comparison below instead of leaving
    // unset bytes to be read.
    char magic[8] = {};
    in.read(magic, sizeof magic);
    // A PNG file starts with one non-text byte, then the letters P, N, G, hence the offset of 1.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::filesystem::remove(path);
}

TEST(ScreenshotCommand, RefusesANameThatIsNotAPngAndAPlaceThatCannotBeWritten) {
    std::string output;
    // This refusal is checked ahead of the canRender skip, so it is still tested on a machine with
    // no OpenGL context.
    EXPECT_FALSE(runSessionScript({"a.session", "start 0\nscreenshot shot.jpg\n", ""}, {}, output));
    EXPECT_NE(output.find("must end in .png"), std::string::npos) << output;

    std::string why;
    if (!canRender(why)) GTEST_SKIP() << "no OpenGL context could be made offscreen: " << why;
    // Drops the first script's messages so the last search sees only what the second run wrote.
    output.clear();
    // The name ends properly in .png here, so the failure has to come from the missing directory.
    EXPECT_FALSE(runSessionScript(
        {"b.session", "start 0\nscreenshot /nonexistent-dir/shot.png\n", ""}, {}, output));
    EXPECT_NE(output.find("cannot write /nonexistent-dir/shot.png"), std::string::npos) << output;
}

}  // namespace
}  // namespace sd::session
