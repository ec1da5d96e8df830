// The game killed with SIGKILL while it writes the profile: a child `stuntdrive run` plays a
// session of purchases, chest openings, coin runs, finishes and rewarded ads on a profile file and
// reports each unit of profile work it completes; the parent kills it at random moments. The same
// session replayed in this process on a profile in memory gives every state the profile may hold:
// after a kill the file must pass SQLite's integrity check and hold exactly the state after the
// last reported unit (or the one after it, committed but not yet reported), never a state in
// between two units.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "durability_fixture.hpp"
#include "platform/sqlite_store.hpp"
#include "profile/app_profile.hpp"
#include "session/session_runner.hpp"

extern char** environ;

namespace sd {
namespace {

using durability::integrityCheck;
using durability::TempFolder;
using Entries = std::vector<std::pair<std::string, StoredValue>>;

constexpr std::uint64_t kSeed = 7;

// What the parent writes into every fresh profile before the child starts: past the privacy
// panel, with money and keys for the whole session.
const std::vector<std::pair<std::string, std::int32_t>> kSeeded = {
    {"hasntPrivacyButtonAccepted", 1},
    {"isInit", 1},
    {"MoneyAmount", 100'000'000},
    {"KeyAmount", 10'000},
};

std::string prologue() {
    return "durability report\n"
           "ads fill interstitial off\n"
           "start\n"
           "wait 1.1\n"
           "expect scene 2\n";
}

// Round after round of menu and level: a car bought, three chests opened (their draws forced),
// a level with a coin run entered from the menu, its countdown started, seven coins taken, the
// finish line crossed, a key earned from a rewarded ad, and back to the menu.
std::string workload(int visits) {
    static const char* const kLevels[] = {"SR_3", "SR_7", "SR_11", "PL_3", "PL_7"};
    static const int kDraws[] = {665000, 239999, 240000};  // +100 coins, a key back, +10 coins
    std::string s = prologue();
    for (int v = 0; v < visits; ++v) {
        s += "tap MenuManager.BuyButtons[" + std::to_string(v) + "]\nframes 1\n";
        for (int c = 0; c < 3; ++c) {
            const int draw = kDraws[(v + c) % 3];
            s += "random " + std::to_string(draw) + "\ntap ChestManager.openChestButton\n";
            s += draw == 240000 ? "tap RewardDisplayManager.AcceptWithAdButton\n"
                                : "tap RewardDisplayManager.AcceptNoAdButton\n";
            s += "frames 1\n";
        }
        s += "tap MenuManager.SetPD_" + std::string(kLevels[v % 5]) + "\nwait 1.1\n";
        s += "expect scene 3\nenter TimerTrigger#0\nframes 1\n";
        for (int i = 0; i < 7; ++i) s += "enter Coin#" + std::to_string(i) + "\nframes 1\n";
        s += "enter FinishLine\nframes 1\n";
        s += "tap GameController.KeyRewardAd\nad reward\nad close\nframes 1\n";
        s += "tap GameController.goMenu(2)\nwait 1.1\nexpect scene 2\n";
    }
    return s;
}

struct Replay {
    bool passed = false;
    std::string output;
    std::vector<Entries> states;  // states[n]: the profile after unit n (states[0]: as seeded)
    std::vector<int> unitWrites;  // unitWrites[n]: the writes of unit n (index 0 unused)
};

// Runs the script in this process on a seeded profile in memory, keeping the profile's state at
// each unit the script reports.
Replay replay(const std::string& text) {
    Replay r;
    auto profile = AppProfile::inMemory();
    for (const auto& [key, value] : kSeeded) profile->store().setInt(key, value);
    r.states.push_back(profile->entries());
    r.unitWrites.push_back(0);
    session::SessionConfig config;
    config.seed = kSeed;
    config.profile = profile.get();
    config.echo = [&](std::string_view line) {
        if (!line.starts_with("done ")) return;
        r.states.push_back(profile->entries());
        r.unitWrites.push_back(std::stoi(std::string(line.substr(line.rfind(' ') + 1))));
    };
    r.passed = session::runSessionScript({"replay.session", text, ""}, config, r.output);
    return r;
}

void seedProfile(const std::string& path) {
    auto opened = SqliteStore::open(path);
    ASSERT_TRUE(opened.store) << opened.error;
    for (const auto& [key, value] : kSeeded) opened.store->setInt(key, value);
}

// A running child `stuntdrive run` whose standard output comes through a pipe.
class Child {
  public:
    Child(const std::string& profile, const std::string& script) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string seed = std::to_string(kSeed);
        std::vector<std::string> args = {"stuntdrive", "--profile", profile, "--seed",
                                         seed,         "run",       script};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, STUNTDRIVE_EXE, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        if (out_ >= 0) ::close(out_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    [[nodiscard]] bool started() const { return pid_ > 0 && out_ >= 0; }

    // The next whole line of output; false at its end, or after `timeout` without one.
    bool line(std::string& text, std::chrono::milliseconds timeout) {
        for (;;) {
            if (const auto nl = buffer_.find('\n'); nl != std::string::npos) {
                text = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return true;
            }
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
            char chunk[4096];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    void kill() { ::kill(pid_, SIGKILL); }
    // The exit status once the child has ended.
    int wait() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

// The unit number of a "done N writes W" line, or -1.
int unitOf(const std::string& line) {
    if (!line.starts_with("done ")) return -1;
    return std::stoi(line.substr(5));
}

std::string describe(const Entries& entries) {
    std::string out;
    for (const auto& [key, value] : entries) out += key + " " + describeValue(value) + "; ";
    return out;
}

// Which of the replay's states a profile holds, or -1.
int stateIndex(const std::vector<Entries>& states, const Entries& found, int from) {
    for (int n = from; n < static_cast<int>(states.size()) && n <= from + 1; ++n) {
        if (states[static_cast<std::size_t>(n)] == found) return n;
    }
    return -1;
}

TEST(CrashTest, AGameKilledAtRandomMomentsKeepsEveryReportedUnitAndNoHalfOfOne) {
    TempFolder folder("stuntdrive-crash");
    const std::string text = workload(6);
    const std::string script = folder.file("workload.session");
    std::ofstream(script) << text;
    const Replay r = replay(text);
    ASSERT_TRUE(r.passed) << r.output;
    const int units = static_cast<int>(r.states.size()) - 1;
    ASSERT_GT(units, 60);

    std::mt19937 rng(20240611);
    constexpr int kRounds = 110;
    int kills = 0;
    int unreported = 0;  // kills that landed after a commit and before its report
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string profile = folder.file("profile-" + std::to_string(round) + ".db");
        seedProfile(profile);
        const int target = std::uniform_int_distribution<int>(0, units)(rng);
        const auto delay =
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 400)(rng));

        Child child(profile, script);
        ASSERT_TRUE(child.started());
        int reported = 0;
        std::string line;
        bool open = true;
        while (reported < target && (open = child.line(line, std::chrono::seconds(60)))) {
            reported = std::max(reported, unitOf(line));
        }
        std::this_thread::sleep_for(delay);
        child.kill();
        while (open && (open = child.line(line, std::chrono::seconds(60)))) {
            reported = std::max(reported, unitOf(line));
        }
        const int status = child.wait();
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (killed) {
            ++kills;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            ASSERT_EQ(reported, units) << "the child ended before its session did";
        }

        ASSERT_EQ(integrityCheck(profile), "ok");
        auto reopened = SqliteStore::open(profile);
        ASSERT_TRUE(reopened.store) << reopened.error;
        ASSERT_EQ(reopened.notice, "") << "the profile was taken for damaged";
        const Entries found = reopened.store->entries();
        const int at = stateIndex(r.states, found, reported);
        ASSERT_GE(at, 0) << "after unit " << reported << " of " << units
                         << " the profile holds neither that state nor the next:\n  found    "
                         << describe(found) << "\n  expected "
                         << describe(r.states[static_cast<std::size_t>(reported)]);
        if (at > reported) ++unreported;
    }
    EXPECT_GE(kills, 100);
    std::printf(
        "%d rounds, %d killed, %d of them after a commit and before its report, %d units "
        "in the session\n",
        kRounds, kills, unreported, units);
}

// Kills placed exactly: after each write of a purchase, a chest opening and a finish, before the
// unit ends. None of the unit may reach the file.
TEST(CrashTest, AUnitKilledBetweenItsWritesCannotBeObserved) {
    TempFolder folder("stuntdrive-cut");
    struct Case {
        const char* what;
        std::string before;  // the session up to the unit
        std::string unit;    // the commands that make it
    };
    const std::string level = "tap MenuManager.SetPD_SR_3\nwait 1.1\nexpect scene 3\n";
    const std::vector<Case> cases = {
        {"a purchase", prologue(), "tap MenuManager.BuyButtons[4]\n"},
        {"a chest opening that pays a car", prologue() + "frames 1\n",
         "random 997500\ntap ChestManager.openChestButton\n"},
        {"a finish", prologue() + level, "enter FinishLine\nframes 1\n"},
    };
    int runs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Replay before = replay(c.before);
        ASSERT_TRUE(before.passed) << before.output;
        const Replay after = replay(c.before + c.unit);
        ASSERT_TRUE(after.passed) << after.output;
        const std::size_t unit = before.states.size();  // the unit's number
        ASSERT_LT(unit, after.states.size());
        const int writes = after.unitWrites[unit];
        ASSERT_GE(writes, 2) << "a unit of one write proves nothing here";

        for (int k = 1; k <= writes; ++k) {
            SCOPED_TRACE("killed after write " + std::to_string(k));
            const std::string profile = folder.file("p" + std::to_string(++runs) + ".db");
            seedProfile(profile);
            const std::string script = folder.file("s" + std::to_string(runs) + ".session");
            std::ofstream(script) << c.before << "durability kill-after-write " << k << "\n"
                                  << c.unit;
            Child child(profile, script);
            ASSERT_TRUE(child.started());
            std::string line;
            while (child.line(line, std::chrono::seconds(60))) {
            }
            const int status = child.wait();
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            ASSERT_EQ(integrityCheck(profile), "ok");
            auto reopened = SqliteStore::open(profile);
            ASSERT_TRUE(reopened.store) << reopened.error;
            EXPECT_EQ(describe(reopened.store->entries()), describe(before.states.back()));
        }
    }
}

}  // namespace
}  // namespace sd
