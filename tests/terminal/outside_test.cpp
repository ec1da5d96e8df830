// Standard error and the browser opener while the terminal game is on screen: what they write
// never reaches the screen, and what becomes of a link is told in the player's words.
#include "terminal/outside.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace sd::term {
namespace {

// Copies what one poll hands over into strings, so the lines can be compared after the callback
// has returned.
std::vector<std::string> drain(StderrCapture& capture) {
    std::vector<std::string> lines;
    capture.poll([&](std::string_view l) { lines.emplace_back(l); });
    return lines;
}

TEST(StderrCapture, LinesWrittenToFd2AreReadByTheGameAndFd2IsGivenBack) {
    StderrCapture capture;
    ASSERT_TRUE(capture.start());
    // Ends in the middle of a word: "libfoo: warn" has to be held back until the next write brings
    // its newline.
    const std::string first = "libfoo: warning one\nlibfoo: warn";
    ASSERT_EQ(write(STDERR_FILENO, first.data(), first.size()), static_cast<ssize_t>(first.size()));
    std::fprintf(stderr, "ing two\r\n");
    EXPECT_EQ(drain(capture),
              (std::vector<std::string>{"libfoo: warning one", "libfoo: warning two"}))
        << "a line is handed over once it is complete, a CR before its newline dropped";
    EXPECT_TRUE(drain(capture).empty()) << "nothing new, and no wait for it";

    for (int i = 0; i < 30; ++i) std::fprintf(stderr, "line %d\n", i);
    std::fprintf(stderr, "no newline at the end");
    capture.stop();
    const std::vector<std::string> left = drain(capture);
    ASSERT_EQ(left.size(), 31u) << "what was left in the pipe is read at the stop";
    EXPECT_EQ(left.back(), "no newline at the end");
    // The total runs over the whole capture: 2 lines before, 30 numbered ones and the unfinished
    // one.
    EXPECT_EQ(capture.lineCount(), 33u) << "the unfinished last line counts once the pipe closes";
    EXPECT_EQ(capture.kept().size(), StderrCapture::kKeep);
    // The first line is still there with the list at its limit, so it is later lines that are not
    // kept.
    EXPECT_EQ(capture.kept().front(), "libfoo: warning one");
    EXPECT_FALSE(capture.active());
}

// A directory on PATH with a fake opener that exits with `code`, or none at all.
struct FakePath {
    explicit FakePath(int code) {
        // The process id and the exit code in the name keep test processes and cases out of each
        // other's directories.
        dir = std::filesystem::temp_directory_path() /
              ("sd-opener-" + std::to_string(getpid()) + "-" + std::to_string(code));
        std::filesystem::create_directories(dir);
        if (code >= 0) {
            const auto opener = dir / "xdg-open";
            // The temporary stream closes at the end of this statement, so the script is complete
            // before it is made executable and run.
            std::ofstream(opener) << "#!/bin/sh\necho 'xdg-open: no method available' >&2\nexit "
                                  << code << "\n";
            std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        }
        const char* path = std::getenv("PATH");
        saved = path ? path : "";
        // PATH is replaced, not extended, so a real xdg-open on the machine cannot be found; the
        // script still runs because it names /bin/sh in full.
        setenv("PATH", dir.c_str(), 1);
    }
    ~FakePath() {
        // PATH is restored before the directory it points to is deleted.
        setenv("PATH", saved.c_str(), 1);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::string saved;
};

TEST(TerminalBrowser, ALinkThatCannotOpenIsSaidSoAndOneThatOpensSaysNothing) {
    const struct {
        int opener;  // the fake opener's exit code; -1: no opener on PATH
        std::string_view message;
    } cases[] = {
        {-1, TerminalBrowser::kNoOpener},
        {3, TerminalBrowser::kNoBrowser},
        {0, ""},
    };
    for (const auto& c : cases) {
        // Declared before the browser and so destroyed after it: the fake PATH stays in force for
        // as long as the browser lives.
        FakePath path(c.opener);
        TerminalBrowser browser;
        browser.open("https://stuntdrive.example/privacy");
        // The opener is a separate process; its exit code decides the message, so it must have
        // ended before messages are taken.
        browser.waitForOpeners();
        std::vector<std::string> messages;
        browser.takeMessages([&](std::string_view m) { messages.emplace_back(m); });
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty()) << "opener exit " << c.opener;
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{std::string(c.message)})
                << "opener exit " << c.opener;
        }
    }
}

}  // namespace
}  // namespace sd::term
