/*
 * Checks SqliteStore against real files on disk: values kept over a reopen, file modes, invalid
 * profiles moved aside, refused opens, and writes under a kill or a size limit. The fixture gives
 * a test its own empty folder with path_ inside it, and the helpers read or alter the files
 * without going through the store, by raw bytes or by SQLite itself. A store holds its profile
 * until it is destroyed, so the tests end one store, by a block or reset(), before they expect the
 * next open to work. Tests that fork let the child leave through _exit and judge it by its exit
 * status, its signal or what it sent down a pipe.
 */
#include "platform/sqlite_store.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace sd {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// the same here.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The stream is a temporary, so it is flushed and closed by the end of the statement and the bytes
// can be read back at once.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A failed stat gives 0, which matches neither 0600 nor 0700, so a missing file fails the mode
// checks.
unsigned modeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

// Runs SQL on a file directly, as another program or a user's tool would.
void runSql(const std::string& path, const std::string& sql, bool keepLog = false) {
    sqlite3* db = nullptr;
    // A fatal assertion returns from this helper only; the test that called it goes on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Closing the last connection normally copies the write-ahead log into the database and
    // deletes it. This setting leaves the -wal file on disk for the test to find.
    if (keepLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Gives "ok" for a sound file, otherwise the first problem SQLite lists or its error message.
std::string integrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string answer = "could not open";
    // Without SQLITE_OPEN_CREATE a missing file is an error here; with it, a new empty database
    // would be made and pass the check.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
        // The text belongs to the statement, so it has to be copied into answer before the
        // statement is finalized.
        answer = sqlite3_step(stmt) == SQLITE_ROW
                     ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                     : sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
    }
    // SQLite usually hands out a handle even when opening fails, so the close is needed on both
    // paths.
    sqlite3_close(db);
    return answer;
}

// profile.db.corrupt-YYYYMMDDTHHMMSSZ, with -N when that name was taken.
bool isMovedAsideName(std::string_view name) {
    constexpr std::string_view kPrefix = "profile.db.corrupt-";
    constexpr std::string_view kStamp = "ddddddddTddddddZ";  // d: a digit
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    if (name.substr(0, kPrefix.size()) != kPrefix) return false;
    name.remove_prefix(kPrefix.size());
    // This length check is what keeps name[i] within range in the loop below.
    if (name.size() < kStamp.size()) return false;
    for (std::size_t i = 0; i < kStamp.size(); ++i) {
        if (kStamp[i] == 'd' ? !digit(name[i]) : name[i] != kStamp[i]) return false;
    }
    name.remove_prefix(kStamp.size());
    // After the stamp, nothing or "-2" is accepted. A lone "-" is too short, and "-wal" fails on
    // its letters, which keeps the logs of a moved file out of the count.
    return name.empty() ||
           (name.size() >= 2 && name[0] == '-' && std::all_of(name.begin() + 1, name.end(), digit));
}

class SqliteStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The counter separates the tests of one process and the process id separates test
        // programs running at the same time.
        static int counter = 0;
        dir_ = ::testing::TempDir() + "sqlite_store_" + std::to_string(::getpid()) + "_" +
               std::to_string(counter++);
        // A folder left by an earlier run that had the same process id would otherwise leak its
        // files into this test.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = dir_ + "/profile.db";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // For opens that should go smoothly: an error or a notice fails the test. The checks here are
    // non-fatal because a function that returns a value cannot use ASSERT, so callers test the
    // pointer themselves.
    std::unique_ptr<SqliteStore> openStore() {
        auto result = SqliteStore::open(path_);
        EXPECT_TRUE(result.store) << result.error;
        EXPECT_EQ(result.notice, "");
        return std::move(result.store);
    }

    // Files beside the profile whose names mark a damaged profile moved aside (not their logs).
    std::vector<std::string> movedAside() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (isMovedAsideName(name)) names.push_back(dir_ + "/" + name);
        }
        // A directory is listed in no particular order; sorting makes the result repeatable.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir_;
    // A test may point this elsewhere before calling openStore(), as the file mode test does.
    std::string path_;
};

TEST_F(SqliteStoreTest, ValuesSurviveReopenWithTheirTypes) {
    // The length is given because a plain C string would end at the NUL and leave just "a".
    const std::string nul("a\0b", 3);
    const std::string longText(5000, 'x');  // longer than a page
    {
        auto store = openStore();
        ASSERT_TRUE(store);
        store->setInt("MoneyAmount", 250);
        store->setInt("low", INT32_MIN);
        store->setInt("high", INT32_MAX);
        store->setInt("zero", 0);
        store->setString("LastGiftDate", "2026-12-29");
        store->setString("empty", "");
        store->setString("utf8", "Año 🚗");
        store->setString(nul, nul);
        store->setString("long", longText);
        store->setString("rewritten", "text first");
        store->setInt("rewritten", 7);
        store->setInt("becomesText", 3);
        store->setString("becomesText", "now text");
        store->setInt("MoneyAmount", 300);
    }
    // The first store ended with its block, so what follows is read back from the file.
    auto store = openStore();
    ASSERT_TRUE(store);
    // Listed in byte order of the keys, capitals before small letters, because the comparison
    // covers order as well as content. "rewritten" and "becomesText" were stored under both types,
    // and the later type has to win.
    const std::vector<std::pair<std::string, StoredValue>> expected = {
        {"LastGiftDate", std::string("2026-12-29")},
        {"MoneyAmount", 300},
        {nul, nul},
        {"becomesText", std::string("now text")},
        {"empty", std::string()},
        {"high", INT32_MAX},
        {"long", longText},
        {"low", INT32_MIN},
        {"rewritten", 7},
        {"utf8", std::string("Año 🚗")},
        {"zero", 0},
    };
    EXPECT_EQ(store->entries(), expected);

    // A read of the other type gives the missing value, and the key still exists.
    EXPECT_EQ(store->getString("MoneyAmount"), "");
    EXPECT_EQ(store->getInt("LastGiftDate"), 0);
    EXPECT_EQ(store->getInt("becomesText"), 0);
    EXPECT_EQ(store->getString("rewritten"), "");
    EXPECT_EQ(store->getInt("rewritten"), 7);
    // Zero and the empty string equal what a missing key reads as, so hasKey is what tells a
    // stored one from an absent one.
    EXPECT_TRUE(store->hasKey("zero"));
    EXPECT_TRUE(store->hasKey("empty"));
}

TEST_F(SqliteStoreTest, MissingAndDeletedKeys) {
    int errors = 0;
    {
        auto store = openStore();
        ASSERT_TRUE(store);
        // Counts reports, so that reading a missing key or deleting one that was not written shows
        // up if it is treated as an error.
        store->setErrorSink([&](std::string_view) { ++errors; });
        EXPECT_EQ(store->getInt("KeyAmount"), 0);
        EXPECT_EQ(store->getString("LastMissionTime"), "");
        EXPECT_FALSE(store->hasKey("npa"));
        store->setInt("npa", -1);
        store->setString("kept", "yes");
        store->deleteKey("npa");
        store->deleteKey("never written");
        EXPECT_FALSE(store->hasKey("npa"));
        EXPECT_EQ(store->getInt("npa"), 0);
    }
    // Opening again shows that the deletion reached the file and was not just forgotten in memory.
    auto store = openStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->hasKey("npa"));
    EXPECT_EQ(store->getString("kept"), "yes");
    EXPECT_EQ(errors, 0);
}

TEST_F(SqliteStoreTest, FilesAreForTheOwnerOnly) {
    const mode_t old = ::umask(0);  // what the store does must not depend on the caller's umask
    // Neither folder exists yet, so open has to create both, and their modes are checked below.
    path_ = dir_ + "/new/nested/profile.db";
    {
        auto store = openStore();
        ASSERT_TRUE(store);
        store->setInt("MoneyAmount", 1);
        // Looked at while the store is open, since SQLite removes the -wal and -shm files when the
        // last connection closes cleanly.
        for (const char* suffix : {"", "-wal", "-shm", ".lock"}) {
            EXPECT_EQ(modeOf(path_ + suffix), 0600u) << suffix;
        }
        EXPECT_EQ(modeOf(dir_ + "/new"), 0700u);
        EXPECT_EQ(modeOf(dir_ + "/new/nested"), 0700u);
    }
    // A profile left readable by others is closed up again when opened.
    ASSERT_EQ(::chmod(path_.c_str(), 0644), 0);
    {
        auto store = openStore();
        ASSERT_TRUE(store);
        EXPECT_EQ(modeOf(path_), 0600u);
        EXPECT_EQ(store->getInt("MoneyAmount"), 1);
    }
    ::umask(old);
}

TEST_F(SqliteStoreTest, ARelativePathGetsItsFoldersToo) {
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process, so it is put back below, after the store
    // has closed and its relative path is no longer in use.
    fs::current_path(dir_);
    {
        auto result = SqliteStore::open("a/b/profile.db");
        EXPECT_TRUE(result.store) << result.error;
    }
    fs::current_path(before);
    EXPECT_TRUE(fs::is_regular_file(dir_ + "/a/b/profile.db"));
}

// One way to spoil a profile: make writes the file at the given path, and reason is a piece of
// text the notice must contain.
struct InvalidCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* reason;
};

void makeProfile(const std::string& path) {
    auto result = SqliteStore::open(path);
    ASSERT_TRUE(result.store) << result.error;
    // Five hundred keys spread the table over several pages, which the cases that damage a single
    // page depend on. The store closes on return, so the file can then be edited directly.
    for (int i = 0; i < 500; ++i) result.store->setString("key" + std::to_string(i), "some text");
}

TEST_F(SqliteStoreTest, InvalidFileIsMovedAsideWithItsBytesAndAFreshProfileStarts) {
    const std::vector<InvalidCase> cases = {
        {"garbage",
         [](const std::string& path) {
             std::string bytes(5000, '\0');
             // The bytes run 0, 31, 62 and so on, wrapping at 256. The first is 0, so the file
             // cannot begin with SQLite's header text.
             for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
             writeFile(path, bytes);
         },
         "not a SQLite database"},
        {"short text", [](const std::string& path) { writeFile(path, "hello\n"); },
         "not a SQLite database"},
        {"foreign database",
         [](const std::string& path) {
             runSql(path, "CREATE TABLE notes(x); INSERT INTO notes VALUES ('mine');");
         },
         "did not write"},
        {"foreign database with its log",
         [](const std::string& path) {
             runSql(path,
                    "PRAGMA journal_mode=WAL; CREATE TABLE notes(x); "
                    "INSERT INTO notes VALUES ('mine');",
                    /*keepLog=*/true);
             // Makes sure the log is really there; without it this case would repeat the one
             // before.
             ASSERT_TRUE(fs::exists(path + "-wal"));
         },
         "did not write"},
        {"foreign database with a pending journal",
         [](const std::string& path) {
             // A copy taken in the middle of a write, as a crash leaves it: opening it with SQLite
             // would roll the journal back into the file and delete the journal.
             const std::string source = path + ".source";
             // Twenty rows of 3000 random bytes make about 60,000 bytes, far more than the
             // one-page cache set below can hold.
             runSql(source,
                    "CREATE TABLE notes(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
                    "i + 1 FROM n WHERE i < 20) INSERT INTO notes SELECT randomblob(3000) FROM n;");
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(source.c_str(), &db), SQLITE_OK);
             // With so small a cache, SQLite must write changed pages into the file before the
             // commit, after saving the old ones in the journal. The file is then half changed and
             // needs its journal.
             ASSERT_EQ(sqlite3_exec(db,
                                    "PRAGMA cache_size=1; BEGIN; UPDATE notes SET x = "
                                    "randomblob(3000);",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             // Both files are copied while the transaction is open, because the rollback below
             // undoes the changes and removes the source's journal.
             fs::copy_file(source, path);
             fs::copy_file(source + "-journal", path + "-journal");
             sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close(db);
             fs::remove(source);
         },
         "did not write"},
        {"another program's id",
         [](const std::string& path) {
             // 305419896 is 0x12345678, the form the notice uses. The table is named prefs as in a
             // profile, so the name alone must not be enough to accept the file.
             runSql(path,
                    "PRAGMA journal_mode=WAL; PRAGMA application_id=305419896; "
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);");
         },
         "another program (application id 0x12345678)"},
        {"unknown format version",
         [](const std::string& path) {
             // Starting from a real profile leaves the version number as the one thing wrong with
             // it.
             makeProfile(path);
             runSql(path, "PRAGMA user_version=99;");
         },
         "format version 99"},
        {"extra trigger",
         [](const std::string& path) {
             makeProfile(path);
             // The table itself is untouched here; the added trigger, which would empty prefs at
             // the next insert, has to be enough for a refusal.
             runSql(path, "CREATE TRIGGER spy AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END;");
         },
         "tables are not those of a profile"},
        {"damaged page",
         [](const std::string& path) {
             makeProfile(path);
             std::string bytes = readFile(path);
             ASSERT_GE(bytes.size(), 3u * 4096u);
             // Overwrites bytes 4096 to 8191, the second page. The first page with the header
             // stays intact, so the damage has to be found by the consistency check.
             for (std::size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
             writeFile(path, bytes);
         },
         "it failed its consistency check: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty folder for each case keeps the count of moved files at one.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(path_);
        // The bytes and logs are recorded before the open, which moves the files away from these
        // names.
        const std::string bytes = readFile(path_);
        std::map<std::string, std::string> logs;
        for (const char* suffix : {"-wal", "-journal"}) {
            if (fs::exists(path_ + suffix)) logs[suffix] = readFile(path_ + suffix);
        }

        auto result = SqliteStore::open(path_);
        ASSERT_TRUE(result.store) << result.error;
        const auto moved = movedAside();
        ASSERT_EQ(moved.size(), 1u);
        // Compared inside EXPECT_TRUE so that a failure prints a short message and not thousands
        // of raw bytes.
        EXPECT_TRUE(readFile(moved[0]) == bytes) << "the moved file's bytes differ";
        for (const auto& [suffix, log] : logs) {
            // SQLite finds a log by the database's name plus a suffix, so the log has to move
            // under the new name to stay usable with its file.
            EXPECT_TRUE(readFile(moved[0] + suffix) == log) << suffix << " bytes differ";
        }
        EXPECT_NE(result.notice.find("the profile " + path_ + " is not a valid profile"),
                  std::string::npos)
            << result.notice;
        EXPECT_NE(result.notice.find(c.reason), std::string::npos) << result.notice;
        EXPECT_NE(result.notice.find("kept in " + moved[0] + "; a fresh profile starts"),
                  std::string::npos)
            << result.notice;

        EXPECT_TRUE(result.store->entries().empty());
        result.store->setInt("MoneyAmount", 5);
        // The profile counts as in use until the store is gone, so the reopen below would be
        // refused without this.
        result.store.reset();
        auto reopened = openStore();
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->getInt("MoneyAmount"), 5);
    }
}

TEST_F(SqliteStoreTest, ADamagedProfileIsMovedAsideAndTheKeysThatCanStillBeReadAreCarriedOver) {
    makeProfile(path_);
    // Adds a 501st key behind the store's back. It must come back as the integer 700, so the
    // rescue is tested on both value types.
    runSql(path_, "INSERT INTO prefs VALUES ('MoneyAmount', 0, 700, NULL)");
    std::string bytes = readFile(path_);
    const std::size_t pages = bytes.size() / 4096;
    // With four pages or more, the page hit below is the third or a later one, clear of the first
    // two.
    ASSERT_GE(pages, 4u);
    // One leaf page in the middle of the table is overwritten.
    for (std::size_t i = (pages - 2) * 4096; i < (pages - 1) * 4096; ++i) {
        bytes[i] = static_cast<char>(0xA5);
    }
    writeFile(path_, bytes);

    std::size_t kept = 0;
    {
        auto result = SqliteStore::open(path_);
        ASSERT_TRUE(result.store) << result.error;
        const auto moved = movedAside();
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_TRUE(readFile(moved[0]) == bytes) << "the moved file's bytes differ";
        kept = result.store->entries().size();
        // The bounds show a partial rescue: more than 100 keys survive, but fewer than the 501
        // written, since those on the ruined page are lost.
        EXPECT_GT(kept, 100u);
        EXPECT_LT(kept, 501u);
        EXPECT_NE(result.notice.find("it failed its consistency check"), std::string::npos)
            << result.notice;
        EXPECT_NE(result.notice.find("kept in " + moved[0] + "; a fresh profile starts with the " +
                                     std::to_string(kept) + " keys that could still be read"),
                  std::string::npos)
            << result.notice;
        // A key may be missing, but one that was carried over must have its exact value and type.
        for (const auto& [key, value] : result.store->entries()) {
            EXPECT_EQ(value, key == "MoneyAmount" ? StoredValue(700) : StoredValue("some text"))
                << key;
        }
    }
    // They are in the fresh file, which is whole.
    EXPECT_EQ(integrityCheck(path_), "ok");
    // openStore() also expects an empty notice, so the rescued profile must now open as an
    // ordinary one.
    auto store = openStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->entries().size(), kept);
}

TEST_F(SqliteStoreTest, AnEarlierMovedAsideFileIsNeverReplaced) {
    writeFile(path_, "first damaged file");
    EXPECT_TRUE(SqliteStore::open(path_).store);
    // Both opens can fall within the same second, when the time stamp alone would give the two
    // files one name.
    writeFile(path_, "second damaged file");
    EXPECT_TRUE(SqliteStore::open(path_).store);
    const auto moved = movedAside();
    ASSERT_EQ(moved.size(), 2u);
    std::vector<std::string> contents = {readFile(moved[0]), readFile(moved[1])};
    // Sorted so that the check does not depend on which of the two names comes first.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damaged file", "second damaged file"}));
}

TEST_F(SqliteStoreTest, ASecondOpenOfTheSameProfileIsRefused) {
    auto first = openStore();
    ASSERT_TRUE(first);
    first->setInt("MoneyAmount", 10);

    // Tried within the same process first, as some kinds of file lock do not stop the process that
    // already holds them.
    auto second = SqliteStore::open(path_);
    EXPECT_FALSE(second.store);
    EXPECT_NE(second.error.find("the profile " + path_ + " is in use"), std::string::npos)
        << second.error;

    // Another process is refused the same way.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child inherits a copy of the first store. Leaving through _exit skips its destructor
        // and the rest of the test run, which belong to the parent.
        auto other = SqliteStore::open(path_);
        ::_exit(!other.store && other.error.find(path_) != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The refused attempts must not have disturbed the open store or its data.
    EXPECT_EQ(first->getInt("MoneyAmount"), 10);
    first.reset();
    auto third = openStore();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->getInt("MoneyAmount"), 10);
}

TEST_F(SqliteStoreTest, FoldersThroughSymbolicLinksOpenButTheFileItselfMustNotBeALink) {
    // A home on another disk: the profile's folders pass through a link.
    fs::create_directories(dir_ + "/disk");
    fs::create_directory_symlink(dir_ + "/disk", dir_ + "/home");
    const std::string linked = dir_ + "/home/.local/share/profile.db";
    {
        auto result = SqliteStore::open(linked);
        ASSERT_TRUE(result.store) << result.error;
        result.store->setInt("MoneyAmount", 42);
        // The same file by its real folder is the same profile, in use.
        auto same = SqliteStore::open(dir_ + "/disk/.local/share/profile.db");
        // The two paths differ as text, so the refusal has to rest on the file they lead to.
        EXPECT_FALSE(same.store);
        EXPECT_NE(same.error.find("is in use"), std::string::npos) << same.error;
    }
    {
        auto result = SqliteStore::open(linked);
        ASSERT_TRUE(result.store) << result.error;
        EXPECT_EQ(result.store->getInt("MoneyAmount"), 42);
        EXPECT_EQ(result.notice, "");
    }
    // The profile was written through the link, so it must be found in the real folder.
    EXPECT_TRUE(fs::is_regular_file(dir_ + "/disk/.local/share/profile.db"));

    // The file itself, or its lock file, as a link is refused, and what the link names is left
    // alone.
    writeFile(dir_ + "/target", "not a profile");
    struct Case {
        const char* what;
        std::string link;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"the profile", path_, "is a symbolic link; give the path of the file itself"},
        {"its lock file", path_ + ".lock", "it is a symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing a symbolic link takes away the link and leaves its target, so the target file
        // lasts through both cases.
        fs::remove(path_);
        fs::remove(path_ + ".lock");
        fs::create_symlink(dir_ + "/target", c.link);
        auto result = SqliteStore::open(path_);
        EXPECT_FALSE(result.store);
        EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
        EXPECT_EQ(readFile(dir_ + "/target"), "not a profile");
        // The target holds no valid profile, so a store that followed the link would have had
        // reason to move it aside.
        EXPECT_TRUE(movedAside().empty());
    }
}

TEST_F(SqliteStoreTest, AHardLinkedSecondNameIsRefusedWhileTheFirstIsOpen) {
    const std::string other = dir_ + "/other-name.db";
    {
        auto first = openStore();
        ASSERT_TRUE(first);
        first->setInt("MoneyAmount", 10);
        // A hard link is a second name for the same file, not a link that can be seen and
        // followed. The two names would have different .lock files, so the refusal cannot come
        // from the lock file's name.
        ASSERT_EQ(::link(path_.c_str(), other.c_str()), 0);

        auto second = SqliteStore::open(other);
        EXPECT_FALSE(second.store);
        EXPECT_NE(second.error.find("the profile " + other + " is in use by another running game"),
                  std::string::npos)
            << second.error;
        // Another process is refused the same way.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) ::_exit(SqliteStore::open(other).store ? 1 : 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // The first game goes on writing after the refusals.
        first->setInt("MoneyAmount", 11);
    }
    // The first store is closed now, so the other name opens and shows 11, the value written after
    // the refusals.
    auto second = SqliteStore::open(other);
    ASSERT_TRUE(second.store) << second.error;
    EXPECT_EQ(second.store->getInt("MoneyAmount"), 11);
}

TEST_F(SqliteStoreTest, APathThatCannotHoldAProfileIsReported) {
    writeFile(dir_ + "/file", "x");
    fs::create_directory(dir_ + "/folder");
    // In turn: a file where a folder is needed, a folder where the file should be, and no path at
    // all.
    for (const std::string& path : {dir_ + "/file/profile.db", dir_ + "/folder", std::string()}) {
        auto result = SqliteStore::open(path);
        EXPECT_FALSE(result.store);
        EXPECT_NE(result.error.find("not opened"), std::string::npos) << result.error;
        // An empty string is found in any text, so looking for it would prove nothing.
        if (!path.empty()) {
            EXPECT_NE(result.error.find(path), std::string::npos) << result.error;
        }
    }
    // A refused path must not leave a lock file behind.
    EXPECT_FALSE(fs::exists(dir_ + "/folder.lock"));
    EXPECT_TRUE(movedAside().empty());
}

// Reads whole integers from a pipe until it closes; returns how many arrived and the last one.
bool readReports(int fd, int wanted, int& count, int& last) {
    int value = 0;
    // A negative wanted reads until the pipe closes. The counts carry on from the caller's values,
    // so a second call adds to the first.
    while (wanted < 0 || count < wanted) {
        const ssize_t n = ::read(fd, &value, sizeof value);
        // A read of 0 bytes means that no process holds the writing end any more.
        if (n == 0) return false;
        if (n != sizeof value) return false;
        ++count;
        last = value;
    }
    return true;
}

TEST_F(SqliteStoreTest, AKilledGameLosesNoCompletedWrite) {
    std::vector<int> lastWritten;
    // The rounds share one profile, so a later one starts from a file that a killed process left
    // behind.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            auto result = SqliteStore::open(path_);
            if (!result.store) ::_exit(2);
            for (int i = 0; i < 1000000; ++i) {
                // In round 2, step 10 writes "r2k10" as the integer 10 * 7 + 2 = 72, and step 11
                // writes "r2k11" as the text "v11".
                const std::string key = "r" + std::to_string(round) + "k" + std::to_string(i);
                if (i % 2 == 0) {
                    result.store->setInt(key, i * 7 + round);
                } else {
                    result.store->setString(key, "v" + std::to_string(i));
                }
                // The number is sent after the set call has returned, so any number the parent
                // receives stands for a completed write.
                if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(3);
            }
            ::_exit(4);
        }
        ::close(fds[1]);
        int count = 0;
        int last = -1;
        // Waits for 40, 190, 340 and 490 reports in turn, so the kill lands at different depths.
        // The parent's writing end is closed by now, so a child that dies early ends the wait.
        const bool enough = readReports(fds[0], 40 + round * 150, count, last);
        ::kill(child, SIGKILL);
        readReports(fds[0], -1, count, last);  // writes reported before the kill landed
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(enough) << "child ended early, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        lastWritten.push_back(last);

        EXPECT_EQ(integrityCheck(path_), "ok");
        auto store = openStore();
        ASSERT_TRUE(store);
        for (int r = 0; r <= round; ++r) {
            // Stops at the last reported step. The one after it may or may not have been saved
            // when the kill came, so nothing is claimed about it.
            for (int i = 0; i <= lastWritten[static_cast<std::size_t>(r)]; ++i) {
                const std::string key = "r" + std::to_string(r) + "k" + std::to_string(i);
                if (i % 2 == 0) {
                    ASSERT_EQ(store->getInt(key), i * 7 + r) << key;
                } else {
                    ASSERT_EQ(store->getString(key), "v" + std::to_string(i)) << key;
                }
            }
        }
    }
}

TEST_F(SqliteStoreTest, AWriteThatCannotBeSavedIsReportedAndTheKeyKeepsItsSavedValue) {
    const std::string big(256 * 1024, 'b');
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file size limit stands in for a full disk; it applies to this process only.
        ::close(fds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        auto result = SqliteStore::open(path_);
        if (!result.store) ::_exit(2);
        std::string reports;
        result.store->setErrorSink(
            [&](std::string_view message) { reports.append(message).push_back('\n'); });
        result.store->setInt("small", 1);
        result.store->setString("big", "saved");
        // The limit is 65536 bytes and the big value has 262144, so saving it must fail. Because
        // SIGXFSZ is ignored, the write returns an error and does not end the process.
        const rlimit limit{64 * 1024, 64 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        result.store->setString("big", big);
        // After the failure the open store itself must read "saved" again, count one failure and
        // keep its message.
        const bool undone = result.store->getString("big") == "saved" &&
                            result.store->saveFailures() == 1 &&
                            result.store->lastSaveFailure().starts_with("Could not save: ");
        result.store->setInt("after", 5);
        // _exit runs no destructors, so the store is closed by hand, and anything it reports while
        // closing still lands in reports.
        result.store.reset();
        const std::string out = (undone ? "undone\n" : "kept\n") + reports;
        if (::write(fds[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) {
            ::_exit(4);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[4096];
    // Reads to the end of the pipe before waiting for the child, so the child cannot get stuck on
    // a full pipe.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    const std::string expected = "undone\ncould not save the profile key 'big' to " + path_ + ": ";
    // Searching backwards from position 0 can match at the very start only, so this is a test of
    // how the text begins.
    EXPECT_EQ(out.rfind(expected, 0), 0u) << out;
    EXPECT_NE(out.find("; the key keeps its saved value\n"), std::string::npos) << out;
    // One line break comes from "undone" and one from the report.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;  // only the one failed write

    auto store = openStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getString("big"), "saved");
    EXPECT_EQ(store->getInt("small"), 1);
    EXPECT_EQ(store->getInt("after"), 5);
}

TEST(DefaultProfilePath, FollowsTheDataFolderOfTheUser) {
    // The text is copied because setenv may invalidate the pointer. After that the pointer serves
    // only to tell a variable that was set from one that was not.
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const std::string savedData = oldData ? oldData : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";

    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/data/player", 1);
    EXPECT_EQ(defaultProfilePath(), "/data/player/stuntdrive/profile.db");
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    // A relative data folder is passed over for the one under HOME, just like the empty and unset
    // ones below.
    EXPECT_EQ(defaultProfilePath(), "/home/player/.local/share/stuntdrive/profile.db");
    ::setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(defaultProfilePath(), "/home/player/.local/share/stuntdrive/profile.db");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultProfilePath(), "/home/player/.local/share/stuntdrive/profile.db");

    // A variable that was not set is removed again, not left behind as an empty one.
    oldData ? ::setenv("XDG_DATA_HOME", savedData.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    oldHome ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
}  // namespace sd
