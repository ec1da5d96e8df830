// The profile on a disk that fills up: a small tmpfs of its own, filled to a chosen free space,
// under the profile tool and under a session that buys car after car. Mounting needs root (or
// CAP_SYS_ADMIN); where the machine refuses it the tests are skipped and say why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.hpp"
#include "durability_fixture.hpp"
#include "platform/sqlite_store.hpp"
#include "purchase_session.hpp"

namespace sd {
namespace {

namespace fs = std::filesystem;
using durability::TempFolder;

constexpr std::int32_t kStartMoney = durability::PurchaseSession::kStartMoney;

struct Result {
    int code;
    std::string out;
    std::string err;
};

Result cli(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out, err;
    const int code = app::runCli(args, in, out, err);
    return {code, out.str(), err.str()};
}

class FullDiskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(disk_);
        if (::mount("tmpfs", disk_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0700") !=
            0) {
            GTEST_SKIP() << "a small tmpfs cannot be mounted here (" << std::strerror(errno)
                         << "); the full-disk tests need root or CAP_SYS_ADMIN";
        }
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) ::umount2(disk_.c_str(), MNT_DETACH);
    }

    // Empties the disk and seeds a profile on it, past the privacy panel, with money to spend.
    void freshProfile() {
        for (const auto& entry : fs::directory_iterator(disk_)) fs::remove_all(entry.path());
        auto opened = SqliteStore::open(profile_);
        ASSERT_TRUE(opened.store) << opened.error;
        opened.store->setInt("hasntPrivacyButtonAccepted", 1);
        opened.store->setInt("isInit", 1);
        opened.store->setInt("MoneyAmount", kStartMoney);
    }

    // Fills the disk until `free` bytes are left (rounded down to whole pages by tmpfs).
    void fill(std::size_t free) {
        struct statvfs st {};
        ASSERT_EQ(::statvfs(disk_.c_str(), &st), 0);
        const std::size_t avail = static_cast<std::size_t>(st.f_bavail) * st.f_frsize;
        const std::size_t size = avail > free ? avail - free : 0;
        const int fd = ::open(filler().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::vector<char> chunk(64 * 1024, 'f');
        for (std::size_t done = 0; done < size;) {
            const std::size_t n = std::min(chunk.size(), size - done);
            const ssize_t wrote = ::write(fd, chunk.data(), n);
            if (wrote <= 0) break;
            done += static_cast<std::size_t>(wrote);
        }
        ::close(fd);
    }
    void unfill() { fs::remove(filler()); }
    std::string filler() const { return disk_ + "/filler"; }

    TempFolder folder_{"stuntdrive-full-disk"};
    std::string disk_ = folder_.file("disk");
    std::string profile_ = disk_ + "/profile.db";
    bool mounted_ = false;
};

TEST_F(FullDiskTest, TheProfileToolSaysWhatHappenedAndReadsWithoutWriting) {
    struct Case {
        const char* what;
        bool logLeft;  // a killed game left its log beside the file
    };
    for (const Case c : {Case{"a profile closed cleanly", false},
                         Case{"a profile a killed game left with its log", true}}) {
        SCOPED_TRACE(c.what);
        unfill();
        freshProfile();
        if (c.logLeft) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                auto opened = SqliteStore::open(profile_);
                if (!opened.store) ::_exit(2);
                opened.store->setInt("MoneyAmount", 7);
                ::_exit(0);  // no close: the write stays in the log
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            ASSERT_GT(fs::file_size(profile_ + "-wal"), 0u);
        }
        const std::string money = c.logLeft ? "7\n" : std::to_string(kStartMoney) + "\n";
        fill(0);

        // Bigger than any room the profile's own files may still hold.
        const Result set = cli({"--profile", profile_, "profile", "set", "MoneyAmount", "str",
                                std::string(256 * 1024, 'x')});
        EXPECT_NE(set.code, 0) << set.err;
        EXPECT_NE(set.err.find("full"), std::string::npos) << set.err;

        const Result get = cli({"--profile", profile_, "profile", "get", "MoneyAmount"});
        EXPECT_EQ(get.code, 0) << get.err;
        EXPECT_EQ(get.out, money);
        const Result show = cli({"--profile", profile_, "profile", "show"});
        EXPECT_EQ(show.code, 0) << show.err;
        EXPECT_NE(show.out.find("MoneyAmount int " + money), std::string::npos) << show.out;

        unfill();
        const Result after = cli({"--profile", profile_, "profile", "get", "MoneyAmount"});
        EXPECT_EQ(after.out, money) << "the failed set changed the profile";
    }
}

TEST_F(FullDiskTest, ASetWhoseWriteFailsExitsNonZeroAndKeepsTheSavedValue) {
    freshProfile();
    // Room to open the profile, not for a text of half a megabyte.
    const Result first = cli({"--profile", profile_, "profile", "set", "note", "str", "saved"});
    ASSERT_EQ(first.code, 0) << first.err;
    fill(64 * 1024);
    const Result big =
        cli({"--profile", profile_, "profile", "set", "note", "str", std::string(512 * 1024, 'x')});
    EXPECT_EQ(big.code, 1) << big.err;
    EXPECT_NE(big.err.find("could not save the profile key 'note'"), std::string::npos) << big.err;
    unfill();
    EXPECT_EQ(cli({"--profile", profile_, "profile", "get", "note"}).out, "saved\n");
}

// A session buys car after car on a disk filled to a little less free space each run, so that the
// disk fills at every point of the flow in turn. Each run must stop at the purchase whose save
// failed, say so and exit 1; the file keeps every purchase made before it, each with its money,
// and none after.
TEST_F(FullDiskTest, ASessionOnAFillingDiskKeepsEveryPurchaseWholeAndStopsAtTheFirstUnsaved) {
    const durability::PurchaseSession session(folder_.file("buy.session"));
    int positions = 0;
    int stoppedAtOpen = 0;
    int stoppedInFlow = 0;
    int half = 0;
    int lost = 0;
    bool passedWhole = false;
    for (std::size_t free = 0; free <= 512 * 1024 && !passedWhole; free += 4096) {
        SCOPED_TRACE("free bytes " + std::to_string(free));
        for (const auto& entry : fs::directory_iterator(disk_)) fs::remove_all(entry.path());
        ASSERT_TRUE(durability::PurchaseSession::seed(profile_));
        fill(free);
        const auto run = session.run(profile_);
        unfill();
        ++positions;
        if (run.code == 2) {
            ++stoppedAtOpen;  // the profile could not be opened at all
            EXPECT_NE(run.err.find("full"), std::string::npos) << run.err;
        } else if (run.code == 1) {
            ++stoppedInFlow;
            EXPECT_NE(run.out.find(":" + std::to_string(run.stoppedAt) +
                                   ": Could not save: the disk is full. Your last action was "
                                   "not kept.\n"),
                      std::string::npos)
                << run.out;
        } else {
            EXPECT_EQ(run.code, 0) << run.out << run.err;
            passedWhole = true;
        }
        const auto found = session.judge(run, profile_);
        EXPECT_EQ(found.problem, "");
        half += found.half;
        lost += found.lost;
    }
    std::printf(
        "full-disk walk: %d free-space positions tried, %d runs refused at open, %d stopped by an "
        "unsaved purchase, %d half occasions, %d completed occasions lost\n",
        positions, stoppedAtOpen, stoppedInFlow, half, lost);
    EXPECT_TRUE(passedWhole) << "the walk never reached a disk with room for the whole flow";
    EXPECT_GT(stoppedInFlow, 0);
    EXPECT_EQ(half, 0);
    EXPECT_EQ(lost, 0);
}

}  // namespace
}  // namespace sd
