/*
 * Checks the services the engine leans on: random draws, the test for web addresses, and the
 * opening of such addresses through an external program. The address rule is tried first on its
 * own, then through the engine, where a recording browser shows what gets past it. The last test
 * starts real child processes from small scripts, waits for them to end, and lets one engine tick
 * turn their exit status into log lines. It counts on the test process having no other children.
 */
#include "platform/services.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine.hpp"

namespace sd {
namespace {

TEST(Random, ForcedDrawsComeFirstInOrderThenTheSeededStream) {
    // Equal seeds make b the reference: its draws match a's only if the two forced draws took
    // nothing from a's seeded stream.
    Random a(42), b(42);
    a.force(239999);
    a.force(0);
    EXPECT_EQ(a.range(0, 240000), 239999);
    EXPECT_EQ(a.range(0, 3), 0);
    for (int i = 0; i < 20; ++i) {
        const int v = a.range(-5, 5);
        EXPECT_EQ(v, b.range(-5, 5));
        EXPECT_GE(v, -5);
        EXPECT_LT(v, 5);
    }
    EXPECT_FALSE(a.takeError());
    EXPECT_EQ(a.range(7, 7), 7);  // an empty range gives its bound
}

TEST(Random, ForcedValueOutsideTheRangeIsReportedAndGivesTheLowerBound) {
    struct Case {
        int forced, lo, hi;
        bool fits;
    };
    // The range is half open: with bounds 0 and 3, a forced 2 fits, while 3 is reported and gives
    // 0. For 5 in [5, 5) the result equals the forced value either way, so only the error shows
    // the misfit.
    const std::vector<Case> cases = {
        {0, 0, 3, true},   {2, 0, 3, true},  {3, 0, 3, false},
        {-1, 0, 3, false}, {5, 5, 5, false}, {-3, -3, 0, true},
    };
    for (const auto& c : cases) {
        Random r;
        r.force(c.forced);
        const int got = r.range(c.lo, c.hi);
        const auto error = r.takeError();
        EXPECT_EQ(got, c.fits ? c.forced : c.lo) << c.forced;
        EXPECT_EQ(error.has_value(), !c.fits) << c.forced;
        if (!c.fits) {
            EXPECT_EQ(*error, "forced draw " + std::to_string(c.forced) +
                                  " lies outside the draw's range [" + std::to_string(c.lo) + ", " +
                                  std::to_string(c.hi) + ")");
        }
        // Taking the error clears it, so one misfit is reported once.
        EXPECT_FALSE(r.takeError());
    }
}

TEST(WebAddress, OnlyHttpAndHttpsAddressesAreOpened) {
    struct Case {
        const char* url;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"https://stuntdrive.example/privacy", true},
        {"http://stuntdrive.example", true},
        {"https://example.org/a?b=c#d", true},
        {"http://", false},
        {"https://", false},
        {"http:///etc/passwd", false},
        {"https://?q=1", false},
        {"https://#top", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.org", false},
        {"mailto:someone@example.org", false},
        {"example.org", false},
        {"", false},
        {" https://example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n", false},
        {"https://example.org/\t", false},
        {"https://example.org/\x7f", false},
        {"httpsx://example.org", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isWebAddress(c.url), c.accepted) << c.url;
}

TEST(WebAddress, EngineOpensAcceptedAddressesAndLogsRefusals) {
    RecordingBrowser browser;
    Engine engine(Services{.browser = &browser});
    engine.openUrl("https://stuntdrive.example/terms");
    engine.openUrl("javascript:alert(1)");
    EXPECT_EQ(browser.opened, (std::vector<std::string>{"https://stuntdrive.example/terms"}));
    EXPECT_TRUE(engine.log().contains(
        "Refused to open \"javascript:alert(1)\": only http and https addresses are opened"));
}

// An opener of our own in place of xdg-open: a shell script that ends with `status`.
std::string fakeOpener(const std::string& name, int status) {
    // The process id keeps test processes running side by side from overwriting each other's
    // scripts.
    const std::string path = ::testing::TempDir() + name + "-" + std::to_string(::getpid());
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it runs; Linux refuses to execute a file still open for writing.
    std::ofstream(path) << "#!/bin/sh\nexit " << status << "\n";
    ::chmod(path.c_str(), 0700);
    return path;
}

// Waits until a child of this process has ended, leaving it to be reaped.
void awaitChildEnd() {
    siginfo_t info{};
    // WNOWAIT leaves the ended child waitable, so the browser can still collect its status. Only
    // an interrupting signal repeats the wait; any other failure, such as having no child, ends
    // it.
    while (::waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
}

TEST(SystemBrowser, OpenersAreReapedAndTheirFailuresGoToTheGamesLog) {
    struct Case {
        const char* what;
        std::string opener;
        std::string logged;  // the engine's error line; empty for none
    };
    const std::string ok = fakeOpener("opener-ok", 0);
    const std::string fails = fakeOpener("opener-fails", 3);
    const std::string missing = ::testing::TempDir() + "no-such-opener";
    const std::vector<Case> cases = {
        {"an opener that opened it", ok, ""},
        {"an opener that failed", fails,
         "Could not open https://example.org/: " + fails + " ended with status 3"},
        {"an opener that cannot be started", missing,
         "Could not open https://example.org/: " + missing +
             " could not be started (No such file or directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the engine, which is given a pointer to it, so that it is destroyed
        // after the engine.
        SystemBrowser browser(c.opener);
        Services services;
        services.browser = &browser;
        Engine engine(services);
        engine.openUrl("https://example.org/");
        // Without this wait the single tick below could run before the script has ended, and its
        // failure would not be logged yet.
        if (c.opener != missing) awaitChildEnd();
        engine.tick(1.0 / 60.0);
        std::vector<std::string> errors;
        for (const LogEntry& e : engine.log().entries()) {
            if (e.level == LogLevel::Error) errors.push_back(e.text);
        }
        EXPECT_EQ(errors, c.logged.empty() ? std::vector<std::string>{}
                                           : std::vector<std::string>{c.logged});
        // No child is left behind, ended or not.
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
        // A result of 0 would mean a child still running, and a positive one a child ended but not
        // reaped; -1 with ECHILD means there is none.
        EXPECT_EQ(errno, ECHILD);
    }
    std::remove(ok.c_str());
    std::remove(fails.c_str());
}

}  // namespace
}  // namespace sd
