/*
 * Runs the command line inside the test process: arguments and typed input go to runCli, and the
 * exit code and both captured streams are checked. Calls within a test share nothing but the files
 * in the fixture's folder, so what one call leaves in a profile is what the next one finds. The
 * exit codes pinned here are 0 for success, 1 for a failed script or a key that is not there, and
 * 2 for bad arguments or a profile that cannot be used. Some tests also open SqliteStore directly,
 * to plant keys that the command refuses or to keep the file busy.
 */
#include "app/cli.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sqlite_store.hpp"

namespace sd::app {
namespace {

namespace fs = std::filesystem;

struct Result {
    int code;
    std::string out;
    std::string err;
};

// The streams are new for every call, so output never carries over from an earlier one. With the
// default empty input a command that reads meets the end of input at once instead of waiting on a
// terminal.
Result cli(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = runCli(args, in, out, err);
    return {code, out.str(), err.str()};
}

// A folder of its own per test, removed afterwards.
class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep tests running in parallel apart. The folder is cleared
        // first because a process that died before TearDown may have left one under the same name.
        dir_ = fs::temp_directory_path() /
               ("stuntdrive_cli_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string write(const std::string& name, const std::string& bytes) const {
        // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
        // closed before its path is handed to a command. Binary mode keeps the bytes exactly as
        // given.
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

    fs::path dir_;
};

// The adjacent literals join into one script line, set note str "two words". The inner quotes
// belong to the script's syntax and are not stored.
const char* kBootScript =
    "start\ntap Loading.ButtonAcceptPrivacy\nwait 2.1\nexpect scene 2\nset note str \"two "
    "words\"\n";

TEST_F(CliTest, AProfileWrittenByOneRunIsReadByTheNext) {
    const std::string profile = path("profile.db");
    const std::string script = write("boot.session", kBootScript);
    const Result first = cli({"--profile", profile, "run", script});
    EXPECT_EQ(first.code, 0) << first.out << first.err;
    EXPECT_TRUE(first.out.ends_with("1 passed, 0 failed\n")) << first.out;

    EXPECT_EQ(cli({"--profile", profile, "profile", "get", "gamesPlayed"}).out, "1\n");
    // The get command prints the bare value for use by other programs, while show below prints the
    // same string quoted.
    EXPECT_EQ(cli({"--profile", profile, "profile", "get", "note"}).out, "two words\n");
    const Result show = cli({"--profile", profile, "profile", "show"});
    EXPECT_NE(show.out.find("gamesPlayed int 1\n"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("note str \"two words\"\n"), std::string::npos);

    // The second run starts on the same file: a later start, no panel.
    const std::string later = write("later.session",
                                    "start\nexpect inactive Loading.policyCanvas\n"
                                    "expect key gamesPlayed = 2\n");
    // The option stands after the command here, so both positions must be accepted. The count
    // reaches 2 because only the two runs start the game; the profile commands in between must not
    // raise it.
    EXPECT_EQ(cli({"run", later, "--profile", profile}).code, 0);
}

TEST_F(CliTest, ProfileToolSetsGetsAndDeletesKeys) {
    const std::string profile = path("p.db");
    EXPECT_EQ(cli({"--profile", profile, "profile", "set", "MoneyAmount", "int", "-25"}).code, 0);
    EXPECT_EQ(cli({"--profile", profile, "profile", "set", "Day", "str", "2026-01-02"}).code, 0);
    EXPECT_EQ(cli({"--profile", profile, "profile", "get", "MoneyAmount"}).out, "-25\n");
    EXPECT_EQ(cli({"--profile", profile, "profile", "get", "Day"}).out, "2026-01-02\n");
    EXPECT_EQ(cli({"--profile", profile, "profile", "delete", "Day"}).code, 0);

    // A missing key leaves standard output empty and is told by exit code 1, so it can't be
    // confused with a stored empty string.
    const Result missing = cli({"--profile", profile, "profile", "get", "Day"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("Day is not in the profile " + profile), std::string::npos);

    // 4294967296 is 2^32, one past the unsigned 32-bit range: cut to 32 bits it would become 0.
    // The later get of K, ending in 1, shows that no such wrapped value was stored.
    const Result notInt = cli({"--profile", profile, "profile", "set", "K", "int", "4294967296"});
    EXPECT_EQ(notInt.code, 2);
    EXPECT_NE(notInt.err.find("nothing was written"), std::string::npos);
    EXPECT_EQ(cli({"--profile", profile, "profile", "get", "K"}).code, 1);
    EXPECT_EQ(cli({"--profile", profile, "profile", "show"}).out, "MoneyAmount int -25\n");
}

TEST_F(CliTest, ProfileSetRefusesEmptyKeysAndControlCharacters) {
    const std::string profile = path("keys.db");
    // Each message is searched for as a part of the error text, so a fragment is enough. Byte
    // positions count from zero: in "Tab\t" the tab is at byte 3. The NUL key is built with an
    // explicit length of 4, since a plain literal would end before its NUL.
    const struct {
        std::string key;
        std::string message;
    } cases[] = {
        {"", "stuntdrive profile set: a key must not be empty; nothing was written\n"},
        {"A\nB int 5",
         "stuntdrive profile set: a key must not hold control characters, got \"A\\nB int 5\" "
         "with one at byte 1; nothing was written\n"},
        {"\x1b[2J", "got \"\\x1B[2J\" with one at byte 0"},
        {"Tab\t", "with one at byte 3"},
        {std::string("Nul\0", 4), "with one at byte 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Result r = cli({"--profile", profile, "profile", "set", c.key, "int", "1"});
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_EQ(cli({"--profile", profile, "profile", "show"}).out, "");
    // The euro sign is three UTF-8 bytes, all above 0x7F. They must not be taken for control
    // characters, as a comparison on signed chars would do.
    EXPECT_EQ(cli({"--profile", profile, "profile", "set", "Geld \u20AC", "int", "1"}).code, 0);
}

// Keys written by other means (an older tool, a damaged file) are listed one line each: any key
// that could pass for another line, or for another key, is quoted with its escapes.
TEST_F(CliTest, ProfileShowPrintsEveryKeyOnALineOfItsOwn) {
    const std::string profile = path("show.db");
    {
        // The inner block closes the store before the command runs; while it was held, show would
        // be refused with exit code 2.
        auto opened = SqliteStore::open(profile);
        ASSERT_TRUE(opened.store) << opened.error;
        opened.store->setInt("Plain", 1);
        opened.store->setInt("MoneyAmount int 5\nKeyAmount", 2);
        opened.store->setInt("with space", 3);
        opened.store->setString("q\"uote\\", "line\nbreak\r\x01");
        opened.store->setInt("\x1b[2J", 4);
    }
    const Result r = cli({"--profile", profile, "profile", "show"});
    EXPECT_EQ(r.code, 0);
    // The order follows the raw key bytes, not the printed form: 0x1B, M, P, q, w. Sorted as
    // printed, every quoted key would come before Plain.
    EXPECT_EQ(r.out,
              "\"\\x1B[2J\" int 4\n"
              "\"MoneyAmount int 5\\nKeyAmount\" int 2\n"
              "Plain int 1\n"
              "\"q\\\"uote\\\\\" str \"line\\nbreak\\r\\x01\"\n"
              "\"with space\" int 3\n");
}

TEST_F(CliTest, AGarbageProfileIsMovedAsideAndTheRunGoesOnFresh) {
    const std::string garbage = "this is not a profile, just bytes \x01\x02\x03";
    const std::string profile = write("profile.db", garbage);
    // An active policy panel and a count of 1 show that the run began on an empty profile.
    const std::string script = write("fresh.session",
                                     "start\nexpect active Loading.policyCanvas\n"
                                     "expect key gamesPlayed = 1\n");
    const Result r = cli({"--profile", profile, "run", script});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_FALSE(r.err.empty()) << "the player must be told the profile was moved aside";

    int moved = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("profile.db.corrupt-", 0) != 0) continue;
        // SQLite's side files may be moved along with the database, so they are left out and the
        // count covers the database alone.
        if (name.find("-wal") != std::string::npos || name.find("-shm") != std::string::npos) {
            continue;
        }
        ++moved;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(bytes.str(), garbage);
        EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
    }
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(cli({"--profile", profile, "profile", "get", "gamesPlayed"}).out, "1\n");
}

TEST_F(CliTest, AProfileInUseOrUnwritableIsRefusedWithExitCode2) {
    const std::string profile = path("busy.db");
    {
        auto held = SqliteStore::open(profile);
        ASSERT_TRUE(held.store) << held.error;
        // The store held above stays open to the end of the block, so both this call and the run
        // below meet a busy file.
        const Result r = cli({"--profile", profile, "profile", "show"});
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(profile), std::string::npos) << r.err;
        const std::string script = write("a.session", "start\n");
        EXPECT_EQ(cli({"--profile", profile, "run", script}).code, 2);
    }
    if (::geteuid() != 0) {  // root writes anywhere
        fs::create_directories(path("locked"));
        // Read and execute allow entering the folder but not creating a file in it, so the
        // database cannot be made.
        fs::permissions(path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
        const Result r = cli({"--profile", path("locked/p.db"), "profile", "show"});
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("locked/p.db"), std::string::npos) << r.err;
        // Write access is given back so that TearDown can delete whatever the folder holds.
        fs::permissions(path("locked"), fs::perms::owner_all);
    }
}

TEST_F(CliTest, RunReportsFailuresWithExitCode1AndUsageErrorsWith2) {
    const std::string good = write("good.session", "start\nexpect scene 0\n");
    const std::string bad = write("bad.session", "start\nexpect scene 2\n");
    // A script file that does not exist counts as a failed script, giving 1 passed and 2 failed,
    // and does not stop the others or turn the exit code into 2.
    const Result r = cli({"run", good, bad, path("none.session")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find(bad + ":2: expected scene 2, got scene 0\n"), std::string::npos) << r.out;
    EXPECT_TRUE(r.out.ends_with("1 passed, 2 failed\n")) << r.out;

    EXPECT_EQ(cli({"run"}).code, 2);
    EXPECT_EQ(cli({"frobnicate"}).code, 2);
    // The script itself passes, so the exit code 2 can only come from the seed.
    EXPECT_EQ(cli({"--seed", "many", "run", good}).code, 2);
    EXPECT_EQ(cli({"profile"}).code, 2);
    EXPECT_EQ(cli({"profile", "set", "k", "float", "1"}).code, 2);
    const Result culture = cli({"--culture", "no_such-culture!", "run", good});
    EXPECT_EQ(culture.code, 2);
    EXPECT_NE(culture.err.find("--culture"), std::string::npos);
    EXPECT_EQ(cli({"--help"}).code, 0);
    const Result list = cli({"run", "--list-commands"});
    EXPECT_EQ(list.code, 0);
    EXPECT_NE(list.out.find("expect key KEY OP N"), std::string::npos);
}

TEST_F(CliTest, PlayTextIsALoopOverTheButtons) {
    // The unknown button name is answered with a message and the loop goes on: the wait after it
    // still reaches scene 2, and q ends the loop with exit code 0.
    const Result r = cli({"--profile", ":memory:", "--seed", "1", "play", "--text"},
                         "Loading.ButtonAcceptPrivacy\nNoSuchButton\nw 130\nq\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("buttons:  Loading.URLManager(https://"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("No button named \"NoSuchButton\" can be pressed now"), std::string::npos);
    EXPECT_NE(r.out.find("scene 2, frame"), std::string::npos);
    EXPECT_TRUE(r.out.ends_with("Bye.\n"));
}

}  // namespace
}  // namespace sd::app
