#include "platform/sqlite_store.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>

namespace sd {

namespace {

// Marks a file as ours in the SQLite header ("SDPF"), so that any other SQLite file is told apart.
constexpr std::int32_t kApplicationId = 0x53445046;
constexpr int kSchemaVersion = 1;
constexpr int kIntKind = 0;
constexpr int kTextKind = 1;

// The one table of a profile. Compared letter for letter with what an opened file holds: a file
// with any other schema (extra tables, triggers) is not a profile this game wrote.
constexpr std::string_view kTableSql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival INTEGER, "
    "sval TEXT, CHECK ((kind = 0 AND typeof(ival) = 'integer' AND ival BETWEEN -2147483648 AND "
    "2147483647 AND sval IS NULL) OR (kind = 1 AND ival IS NULL AND typeof(sval) = 'text'))) "
    "WITHOUT ROWID";

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~Fd() { reset(); }
    [[nodiscard]] int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

  private:
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
};

std::string errnoText(int err) {
    return std::strerror(err);
}

// Binds text that stays alive until the statement is reset. An empty view may carry no pointer,
// which SQLite would take for NULL.
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(),
                             static_cast<int>(text.size()), SQLITE_STATIC);
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool makeParentFolders(const std::string& path, std::string& error) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return true;
    const std::string parent = path.substr(0, slash);
    for (std::size_t pos = 0; pos != std::string::npos;) {
        pos = parent.find('/', pos + 1);
        const std::string prefix = parent.substr(0, pos);
        if (::mkdir(prefix.c_str(), 0700) == 0 || errno == EEXIST) continue;
        error = "could not create the folder " + prefix + " for the profile " + path + ": " +
                errnoText(errno) + "; the profile was not opened";
        return false;
    }
    struct stat st {};
    if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "the profile " + path + " cannot be created: " + parent +
                " is not a folder; the profile was not opened";
        return false;
    }
    return true;
}

// The lock lives in its own file so that it keeps guarding the path while a damaged profile is
// renamed aside and a fresh one is created in its place. A link put in its place is not followed:
// the lock would land on whatever file it names.
Fd lockProfile(const std::string& path, std::string& error, bool reading) {
    const std::string lockPath = path + ".lock";
    Fd fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd && reading && errno != ELOOP) {
        // A lock file that cannot be made where nothing can be written: the lock on the file
        // itself still keeps a running game's profile from being read halfway through a write,
        // and a descriptor that locks nothing stands in for this one.
        fd = Fd(::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (!fd) return Fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    }
    if (!fd) {
        error = "could not open the lock file " + lockPath + " of the profile " + path + ": " +
                (errno == ELOOP ? std::string("it is a symbolic link") : errnoText(errno)) +
                "; the profile was not opened";
        return {};
    }
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) {
            error = "the profile " + path + " is in use by another running game (its lock " +
                    lockPath + " is held); close that game first; the profile was not opened";
        } else {
            error = "could not lock the profile " + path + ": " + errnoText(errno) +
                    "; the profile was not opened";
        }
        return {};
    }
    return fd;
}

// The byte of the profile file that a running game locks, far from the bytes SQLite locks (from
// 1 GiB on). The lock belongs to the file, not to the name it was opened by, so a second name of
// the same file (a hard link) is refused as the same path is. An open file description's lock is
// not dropped when SQLite closes a descriptor of its own on the file, as a process's lock would be.
constexpr off_t kIdentityLockByte = off_t{1} << 40;

// Locks the profile file itself for this game; an empty Fd with `error` set when another game
// holds it or the lock cannot be taken.
Fd lockIdentity(const std::string& path, std::string& error, bool reading) {
    Fd fd(reading ? -1 : ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    bool writable = !reading;
    if (!fd && (reading || errno == EACCES || errno == EROFS)) {
        // A file that cannot be written: a shared lock still keeps out a game that writes it.
        fd = Fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        writable = false;
    }
    if (!fd) {
        error = "could not open the profile " + path + " to lock it: " + errnoText(errno);
        return {};
    }
    struct flock lock {};
    lock.l_type = writable ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kIdentityLockByte;
    lock.l_len = 1;
    while (::fcntl(fd.get(), F_OFD_SETLK, &lock) != 0) {
        if (errno == EINTR) continue;
        if (errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP) {
            // A file system that cannot lock by file: the lock on the path still guards it.
            return fd;
        }
        if (errno == EAGAIN || errno == EACCES) {
            error = "the profile " + path +
                    " is in use by another running game (under this name or another name of the "
                    "same file); close that game first";
        } else {
            error = "could not lock the profile " + path + ": " + errnoText(errno);
        }
        return {};
    }
    return fd;
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &utc);
    return text.data();
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Renames without ever replacing a file already at `to` (an earlier damaged profile).
int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without the flag: the profile lock keeps other games of ours out meanwhile.
    if (exists(to)) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

constexpr std::array<std::string_view, 3> kSidecars = {"-wal", "-shm", "-journal"};

// Moves a profile that cannot be used, with the SQLite files that belong to it, to
// `path.corrupt-<UTC time>`. Returns the new name, or empty with `error` set.
std::string moveAside(const std::string& path, std::string& error) {
    const std::string stem = path + ".corrupt-" + utcStamp();
    std::string target;
    for (int n = 0;; ++n) {
        target = n == 0 ? stem : stem + "-" + std::to_string(n);
        const int err = exists(path) ? renameNoReplace(path, target) : 0;
        if (err == 0) break;
        if (err != EEXIST || n == 99) {
            error = "could not move it to " + target + ": " + errnoText(err);
            return {};
        }
    }
    // A log or journal left beside a fresh profile would be replayed into it, so they must go too.
    for (const auto suffix : kSidecars) {
        const std::string from = path + std::string(suffix);
        if (!exists(from)) continue;
        const std::string to = target + std::string(suffix);
        if (const int err = renameNoReplace(from, to); err != 0) {
            error = "its bytes were moved to " + target + " but " + from +
                    " could not be moved to " + to + ": " + errnoText(err);
            return {};
        }
    }
    return target;
}

// What a report adds when a write of an occasion fails.
constexpr const char* kOccasionLost =
    "none of the changes of its occasion are kept, and the game goes on from the saved profile";

enum class Verdict { Usable, Invalid, Failed };

struct Attempt {
    Verdict verdict = Verdict::Failed;
    std::string reason;
    Fd identity;  // the lock on the file itself; released after the connection has closed
    Db db;
    Stmt upsert;
    Stmt remove;
    // The keys that could still be read from a damaged profile of ours, to be carried into the
    // fresh one; none for a file that is not a profile of ours.
    std::optional<StoredValues> salvaged;
};

Attempt invalid(std::string reason) {
    return {Verdict::Invalid, std::move(reason), {}, {}, {}, {}, {}};
}
Attempt failed(std::string reason) {
    return {Verdict::Failed, std::move(reason), {}, {}, {}, {}, {}};
}

enum class Row { Usable, OutOfRange, NoKind };

// One row of the prefs table as the store keeps it; says what is wrong with a row that is not.
Row readRow(sqlite3_stmt* stmt, std::string& key, StoredValue& value) {
    const auto* keyText = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
    key.assign(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    const int kind = sqlite3_column_int(stmt, 1);
    if (kind == kIntKind && sqlite3_column_type(stmt, 2) == SQLITE_INTEGER) {
        const std::int64_t number = sqlite3_column_int64(stmt, 2);
        if (number < INT32_MIN || number > INT32_MAX) return Row::OutOfRange;
        value = static_cast<std::int32_t>(number);
        return Row::Usable;
    }
    if (kind == kTextKind && sqlite3_column_type(stmt, 3) == SQLITE_TEXT) {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, 3));
        value =
            std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 3)));
        return Row::Usable;
    }
    return Row::NoKind;
}

// A profile of ours that is damaged: every key that can still be read is kept for the fresh
// profile, read from the first key on until the damage and from the last key back to it. Rows that
// hold no value the store knows are left behind.
Attempt damaged(sqlite3* db, std::string reason) {
    Attempt result = invalid(std::move(reason));
    StoredValues keys;
    std::string key;
    StoredValue value;
    for (const char* sql : {"SELECT key, kind, ival, sval FROM prefs ORDER BY key",
                            "SELECT key, kind, ival, sval FROM prefs ORDER BY key DESC"}) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) continue;
        Stmt rows(raw);
        while (sqlite3_step(rows.get()) == SQLITE_ROW) {
            if (readRow(rows.get(), key, value) == Row::Usable) keys.emplace(key, value);
        }
    }
    result.salvaged = std::move(keys);
    return result;
}

// A damaged or foreign file reads as NOTADB or CORRUPT; anything else (no memory, I/O, a busy
// file) is a failure to open, not a verdict on the file.
Attempt readFailure(sqlite3* db, int rc, const std::string& path) {
    const int primary = rc & 0xff;
    std::string text = sqlite3_errmsg(db);
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
        return invalid("it cannot be read as a database: " + text);
    }
    // Opening for writing needs room beside the file (its shared-memory index) before the first
    // read: a full disk shows as an I/O error unless the system's error is looked at.
    const int err = sqlite3_system_errno(db);
    if (primary == SQLITE_FULL || err == ENOSPC || err == EDQUOT) {
        return failed("the disk of the profile " + path + " is full (" + text + ")");
    }
    if (err == EROFS)
        return failed("the profile " + path + " is on a read-only disk (" + text + ")");
    return failed("could not read the profile " + path + ": " + text);
}

// Looks at the header before SQLite touches the file: SQLite would roll a foreign database's hot
// journal back into it, and nothing may change the bytes of a file that is not ours.
Attempt inspectHeader(const std::string& path, bool& missing) {
    missing = false;
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd) {
        if (errno == ENOENT) {
            missing = true;
            return {Verdict::Usable, {}, {}, {}, {}, {}, {}};
        }
        // SQLite names its log after the link's target; moving aside and the owner-only mode
        // would miss it, so the real path must be given.
        if (errno == ELOOP) {
            return failed("the profile " + path +
                          " is a symbolic link; give the path of the file itself");
        }
        return failed("could not read the profile " + path + ": " + errnoText(errno));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return failed("could not read the profile " + path);
    if (!S_ISREG(st.st_mode)) return failed("the profile " + path + " is not a regular file");
    // An empty main file may still have its pages in the write-ahead log; SQLite decides.
    if (st.st_size == 0) return {Verdict::Usable, {}, {}, {}, {}, {}, {}};
    std::array<unsigned char, 100> header{};
    std::size_t got = 0;
    while (got < header.size()) {
        const ssize_t n = ::read(fd.get(), header.data() + got, header.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed("could not read the profile " + path + ": " + errnoText(errno));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
    if (got < header.size() || std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) {
        return invalid("it is not a SQLite database");
    }
    // Bytes 18 and 19 are 2 once a file has been in WAL mode, as every profile is from its first
    // page on.
    if (header[18] != 2 || header[19] != 2) {
        return invalid("it is a SQLite database that this game did not write");
    }
    return {Verdict::Usable, {}, {}, {}, {}, {}, {}};
}

// `path` with its folder given as the folder really is, every symbolic link of it followed; the
// file's own name is kept. Empty, with errno set, when the folder cannot be resolved.
std::string realFolderPath(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (resolved == nullptr) return {};
    std::string out(resolved);
    std::free(resolved);
    if (out.back() != '/') out += '/';
    return out + name;
}

// `path` as the path of a file: URI, with every byte but the unreserved ones and '/' escaped.
std::string uriEscaped(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool makeOwnerOnly(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if ((st.st_mode & 0777) == 0600) return true;
    return ::chmod(path.c_str(), 0600) == 0;
}

bool createProfile(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &raw, nullptr) != SQLITE_OK) {
        return false;
    }
    Stmt mode(raw);
    if (sqlite3_step(mode.get()) != SQLITE_ROW) return false;
    const auto* journal = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
    if (journal == nullptr || std::string_view(journal) != "wal") return false;
    mode.reset();
    const std::string create =
        "BEGIN IMMEDIATE; PRAGMA application_id=" + std::to_string(kApplicationId) +
        "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; " + std::string(kTableSql) +
        "; COMMIT;";
    if (exec(db, create.c_str())) return true;
    exec(db, "ROLLBACK");
    return false;
}

// One read of a single integer, as the PRAGMAs that mark a profile answer.
int queryInt(sqlite3* db, const char* sql, std::int64_t& value) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK) return rc;
    Stmt stmt(raw);
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    value = sqlite3_column_int64(stmt.get(), 0);
    return SQLITE_OK;
}

Stmt prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    return Stmt(raw);
}

std::string hex(std::int64_t value) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "0x%08llx",
                  static_cast<unsigned long long>(value) & 0xffffffffULL);
    return text.data();
}

// SQLite's check report as one short line for the player's message.
std::string oneLine(const char* report) {
    std::string text = report ? report : "no answer";
    if (const auto prefix = text.find("*** in database main ***\n"); prefix == 0) {
        text.erase(0, std::strlen("*** in database main ***\n"));
    }
    for (auto pos = text.find('\n'); pos != std::string::npos; pos = text.find('\n', pos)) {
        text.replace(pos, 1, "; ");
    }
    constexpr std::size_t kMax = 120;
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return text;
}

// Opens the profile at `path` into `cache`. For `reading`, nothing is written: no file is made,
// no mode is changed, and the log is read without the shared-memory index beside the file, which
// needs room on the disk.
template <typename Cache>
Attempt tryOpen(const std::string& path, Cache& cache, bool reading) {
    cache.clear();
    bool missing = false;
    if (Attempt header = inspectHeader(path, missing); header.verdict != Verdict::Usable) {
        return header;
    }
    if (missing && reading) return failed("the profile " + path + " does not exist");
    if (missing) {
        // SQLite gives its -wal and -shm files the mode of the database file.
        Fd created(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!created) {
            return failed("could not create the profile " + path + ": " + errnoText(errno));
        }
    }
    std::string lockError;
    Fd identity = lockIdentity(path, lockError, reading);
    if (!identity) return failed(lockError);
    if (!reading && !makeOwnerOnly(path)) {
        return failed("could not make the profile " + path +
                      " readable by its owner only: " + errnoText(errno));
    }

    // SQLite refuses a symbolic link anywhere in the name it is given, but only the file itself
    // must not be one (its log would be named after the link's target): the folders are given to
    // it as they really are, so that a profile under a linked folder (a home on another disk)
    // opens.
    const std::string real = realFolderPath(path);
    if (real.empty()) {
        return failed("could not find the folder of the profile " + path + ": " + errnoText(errno));
    }
    // Reading where nothing can be written: with no log beside it, the file is all there is and is
    // read as it stands, without locks or the index beside it (the locks above keep every game of
    // ours out); with a log, the log is read with its index in memory (exclusive locking, set
    // before the first read), which needs a descriptor that may lock the file.
    struct stat logStat {};
    const bool immutable =
        reading && (::stat((path + "-wal").c_str(), &logStat) != 0 || logStat.st_size == 0);
    const std::string name = immutable ? "file:" + uriEscaped(real) + "?immutable=1" : real;
    sqlite3* raw = nullptr;
    const int openRc = sqlite3_open_v2(
        name.c_str(), &raw,
        (immutable ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE) |
            SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
        nullptr);
    Db db(raw);
    if (openRc != SQLITE_OK) {
        return failed("could not open the profile " + path + ": " +
                      (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(openRc)));
    }
    sqlite3_extended_result_codes(db.get(), 1);
    // Until the file is known to be a profile, closing must not fold its log into it.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (reading && !immutable &&
        !exec(db.get(), "PRAGMA locking_mode=EXCLUSIVE; PRAGMA query_only=1")) {
        return failed("could not open the profile " + path + ": " + sqlite3_errmsg(db.get()));
    }

    std::int64_t appId = 0;
    std::int64_t version = 0;
    std::int64_t objects = 0;
    if (int rc = queryInt(db.get(), "PRAGMA application_id", appId); rc != SQLITE_OK) {
        return readFailure(db.get(), rc, path);
    }
    if (int rc = queryInt(db.get(), "PRAGMA user_version", version); rc != SQLITE_OK) {
        return readFailure(db.get(), rc, path);
    }
    if (int rc = queryInt(db.get(), "SELECT count(*) FROM sqlite_schema", objects);
        rc != SQLITE_OK) {
        return readFailure(db.get(), rc, path);
    }

    if (appId == 0 && version == 0 && objects == 0) {
        if (reading) return failed("the profile " + path + " holds nothing yet");
        // A new file, or one whose creation was cut short before its first commit.
        if (!createProfile(db.get())) {
            return failed("could not create the profile " + path + ": " + sqlite3_errmsg(db.get()));
        }
    } else {
        if (appId != kApplicationId) {
            return invalid(appId == 0 ? "it is a SQLite database that this game did not write"
                                      : "it is a SQLite database of another program (application "
                                        "id " +
                                            hex(appId) + ")");
        }
        if (version != kSchemaVersion) {
            return invalid("its format version " + std::to_string(version) +
                           " is not one this game knows");
        }
        std::int64_t ours = 0;
        sqlite3_stmt* rawSchema = nullptr;
        sqlite3_prepare_v2(db.get(),
                           "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = "
                           "'prefs' AND sql = ?1",
                           -1, &rawSchema, nullptr);
        Stmt schema(rawSchema);
        if (!schema) return readFailure(db.get(), sqlite3_errcode(db.get()), path);
        bindText(schema.get(), 1, kTableSql);
        if (int rc = sqlite3_step(schema.get()); rc != SQLITE_ROW) {
            return readFailure(db.get(), rc, path);
        }
        ours = sqlite3_column_int64(schema.get(), 0);
        if (objects != 1 || ours != 1) return invalid("its tables are not those of a profile");

        sqlite3_stmt* rawCheck = nullptr;
        sqlite3_prepare_v2(db.get(), "PRAGMA quick_check", -1, &rawCheck, nullptr);
        Stmt check(rawCheck);
        if (!check) return readFailure(db.get(), sqlite3_errcode(db.get()), path);
        const int rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return readFailure(db.get(), rc, path);
        const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (first == nullptr || std::string_view(first) != "ok") {
            return damaged(db.get(), "it failed its consistency check: " + oneLine(first));
        }
    }

    // WAL with synchronous=NORMAL: a commit is in the log file before the call returns, so a
    // killed process loses nothing; only a power cut may drop the last commits (the file stays
    // whole). FULL would add a flush to the disk to every coin picked up.
    if (!exec(db.get(), "PRAGMA synchronous=NORMAL")) {
        return failed("could not set up the profile " + path + ": " + sqlite3_errmsg(db.get()));
    }

    Stmt all = prepare(db.get(), "SELECT key, kind, ival, sval FROM prefs ORDER BY key");
    if (!all) return readFailure(db.get(), sqlite3_errcode(db.get()), path);
    int rc = SQLITE_ROW;
    std::string key;
    StoredValue value;
    while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
        switch (readRow(all.get(), key, value)) {
            case Row::Usable:
                cache.emplace(key, std::move(value));
                break;
            case Row::OutOfRange:
                all.reset();
                return damaged(db.get(), "its key '" + key + "' holds an integer out of range");
            case Row::NoKind:
                all.reset();
                return damaged(db.get(), "its key '" + key + "' holds a value of no known kind");
        }
    }
    if (rc != SQLITE_DONE) {
        Attempt result = readFailure(db.get(), rc, path);
        all.reset();
        if (result.verdict == Verdict::Invalid) return damaged(db.get(), std::move(result.reason));
        return result;
    }
    all.reset();

    Attempt result{Verdict::Usable, {}, std::move(identity), std::move(db), {}, {}, {}};
    result.upsert = prepare(result.db.get(),
                            "INSERT INTO prefs(key, kind, ival, sval) VALUES (?1, ?2, ?3, ?4) ON "
                            "CONFLICT(key) DO UPDATE SET kind = excluded.kind, ival = "
                            "excluded.ival, sval = excluded.sval");
    result.remove = prepare(result.db.get(), "DELETE FROM prefs WHERE key = ?1");
    if (!result.upsert || !result.remove) {
        return failed("could not set up the profile " + path + ": " +
                      sqlite3_errmsg(result.db.get()));
    }
    if (reading) return result;
    sqlite3_db_config(result.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // Files left by an earlier run, or by a user's tool, may have been made with a wider mode.
    for (const auto suffix : {"-wal", "-shm"}) {
        const std::string side = path + suffix;
        if (exists(side) && !makeOwnerOnly(side)) {
            return failed("could not make " + side +
                          " readable by its owner only: " + errnoText(errno));
        }
    }
    return result;
}

// Writes the keys read from a damaged profile into the fresh one, in one transaction, and into
// its cache; says for the player's notice how many were kept.
std::string carryOver(sqlite3* db, sqlite3_stmt* upsert, const StoredValues& keys,
                      StoredValues& cache) {
    if (keys.empty()) return ": none of its keys could still be read";
    const std::string count =
        keys.size() == 1 ? "the 1 key" : "the " + std::to_string(keys.size()) + " keys";
    bool ok = exec(db, "BEGIN IMMEDIATE");
    for (auto it = keys.begin(); ok && it != keys.end(); ++it) {
        bindText(upsert, 1, it->first);
        if (const auto* number = std::get_if<std::int32_t>(&it->second)) {
            sqlite3_bind_int(upsert, 2, kIntKind);
            sqlite3_bind_int(upsert, 3, *number);
            sqlite3_bind_null(upsert, 4);
        } else {
            sqlite3_bind_int(upsert, 2, kTextKind);
            sqlite3_bind_null(upsert, 3);
            bindText(upsert, 4, std::get<std::string>(it->second));
        }
        ok = sqlite3_step(upsert) == SQLITE_DONE;
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
    }
    if (ok) ok = exec(db, "COMMIT");
    if (!ok) {
        const std::string why = sqlite3_errmsg(db);
        if (sqlite3_get_autocommit(db) == 0) exec(db, "ROLLBACK");
        return " empty: " + count + " that could still be read could not be written to it (" + why +
               ")";
    }
    cache = keys;
    return " with " + count + " that could still be read from it";
}

}  // namespace

struct SqliteStore::Handles {
    Fd lock;      // released last, after the connection has closed
    Fd identity;  // the lock on the file itself, released after the connection too
    Db db;
    Stmt upsert;
    Stmt remove;
    Stmt begin;
    Stmt commit;
    Stmt rollback;
};

SqliteStore::OpenResult SqliteStore::open(const std::string& path) {
    return open(path, false);
}

SqliteStore::OpenResult SqliteStore::openForReading(const std::string& path) {
    return open(path, true);
}

SqliteStore::OpenResult SqliteStore::open(const std::string& path, bool reading) {
    OpenResult result;
    if (path.empty()) {
        result.error = "no profile path was given; the profile was not opened";
        return result;
    }
    if (!reading && !makeParentFolders(path, result.error)) return result;
    if (struct stat st{}; ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        result.error = "the profile " + path + " is not a regular file; the profile was not opened";
        return result;
    }
    Fd lock = lockProfile(path, result.error, reading);
    if (!lock) return result;

    Cache cache;
    Attempt attempt = tryOpen(path, cache, reading);
    if (attempt.verdict == Verdict::Invalid && reading) {
        result.error = "the profile " + path + " is not a valid profile (" + attempt.reason +
                       "); it was left as it is and not opened";
        return result;
    }
    if (attempt.verdict == Verdict::Invalid) {
        const std::string reason = std::move(attempt.reason);
        const std::optional<StoredValues> salvaged = std::move(attempt.salvaged);
        attempt.db.reset();  // closed without a checkpoint: the file keeps its bytes
        std::string moveError;
        const std::string kept = moveAside(path, moveError);
        if (kept.empty()) {
            result.error = "the profile " + path + " is not a valid profile (" + reason + ") and " +
                           moveError + "; it was left as it is and not opened";
            return result;
        }
        attempt = tryOpen(path, cache, false);
        if (attempt.verdict == Verdict::Usable) {
            result.notice = "the profile " + path + " is not a valid profile (" + reason +
                            "); its bytes were kept in " + kept + "; a fresh profile starts";
            if (salvaged) {
                result.notice +=
                    carryOver(attempt.db.get(), attempt.upsert.get(), *salvaged, cache);
            }
        } else {
            attempt.verdict = Verdict::Failed;
            attempt.reason = "the profile " + path + " is not a valid profile (" + reason +
                             "), its bytes were kept in " + kept +
                             ", and a fresh profile could not be started: " + attempt.reason;
        }
    }
    if (attempt.verdict != Verdict::Usable) {
        result.error = attempt.reason + "; the profile was not opened";
        return result;
    }

    // An occasion's transaction is opened and closed by prepared statements, so an occasion costs
    // no parsing. The log is folded only where the store says so (maintain, or past its bound).
    Stmt begin = prepare(attempt.db.get(), "BEGIN IMMEDIATE");
    Stmt commit = prepare(attempt.db.get(), "COMMIT");
    Stmt rollback = prepare(attempt.db.get(), "ROLLBACK");
    if (!begin || !commit || !rollback ||
        sqlite3_wal_autocheckpoint(attempt.db.get(), 0) != SQLITE_OK) {
        result.error = "could not set up the profile " + path + ": " +
                       sqlite3_errmsg(attempt.db.get()) + "; the profile was not opened";
        return result;
    }
    sqlite3* db = attempt.db.get();
    auto handles = std::make_unique<Handles>(
        Handles{std::move(lock), std::move(attempt.identity), std::move(attempt.db),
                std::move(attempt.upsert), std::move(attempt.remove), std::move(begin),
                std::move(commit), std::move(rollback)});
    result.store.reset(new SqliteStore(path, std::move(handles), std::move(cache)));
    sqlite3_wal_hook(db, &SqliteStore::onLogCommit, result.store.get());
    // A log left by a killed game is folded now, while nothing is being played.
    if (!reading) result.store->checkpoint();
    return result;
}

int SqliteStore::onLogCommit(void* self, sqlite3*, const char*, int pages) {
    static_cast<SqliteStore*>(self)->logPages_ = pages;
    return SQLITE_OK;
}

SqliteStore::SqliteStore(std::string path, std::unique_ptr<Handles> handles, Cache cache)
    : path_(std::move(path)), handles_(std::move(handles)), cache_(std::move(cache)) {}

SqliteStore::~SqliteStore() {
    // Closing mid-occasion (a game torn down by a failure) keeps what the occasion wrote.
    if (!inTransaction_) return;
    if (const std::string failure = finishTransaction(true); !failure.empty()) {
        report("could not save the last changes of the game to " + path_ + ": " + failure +
               "; they are lost");
    }
}

std::int32_t SqliteStore::getInt(std::string_view key) const {
    const auto it = cache_.find(key);
    if (it == cache_.end()) return 0;
    const auto* value = std::get_if<std::int32_t>(&it->second);
    return value ? *value : 0;
}

std::string SqliteStore::getString(std::string_view key) const {
    const auto it = cache_.find(key);
    if (it == cache_.end()) return {};
    const auto* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string();
}

bool SqliteStore::hasKey(std::string_view key) const {
    return cache_.find(key) != cache_.end();
}

void SqliteStore::setInt(std::string_view key, std::int32_t value) {
    remember(key);
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        it = cache_.emplace(std::string(key), value).first;
    } else {
        it->second = value;
    }
    persist(key, &it->second);
}

void SqliteStore::setString(std::string_view key, std::string_view value) {
    remember(key);
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        it = cache_.emplace(std::string(key), std::string(value)).first;
    } else if (auto* text = std::get_if<std::string>(&it->second)) {
        text->assign(value);
    } else {
        it->second = std::string(value);
    }
    persist(key, &it->second);
}

void SqliteStore::deleteKey(std::string_view key) {
    remember(key);
    if (const auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
    persist(key, nullptr);
}

void SqliteStore::report(const std::string& message) const {
    if (onError_) {
        onError_(message);
    } else {
        std::cerr << message << '\n';
    }
}

std::string SqliteStore::finishTransaction(bool keep) {
    inTransaction_ = false;
    sqlite3* db = handles_->db.get();
    std::string failure;
    if (keep) {
        const int rc = sqlite3_step(handles_->commit.get());
        if (rc != SQLITE_DONE) {
            failure = sqlite3_errmsg(db);
            lastCode_ = sqlite3_extended_errcode(db);
        }
        sqlite3_reset(handles_->commit.get());
        if (rc == SQLITE_DONE) return failure;
    }
    // A failed statement or commit may leave the transaction open; none of it may reach the file.
    if (sqlite3_get_autocommit(db) == 0) {
        sqlite3_step(handles_->rollback.get());
        sqlite3_reset(handles_->rollback.get());
    }
    return failure;
}

void SqliteStore::remember(std::string_view key) {
    for (std::size_t i = 0; i < savedCount_; ++i) {
        if (saved_[i].key == key) return;
    }
    if (savedCount_ == saved_.size()) saved_.emplace_back();
    Saved& slot = saved_[savedCount_++];
    slot.key.assign(key);
    const auto it = cache_.find(key);
    slot.present = it != cache_.end();
    if (!slot.present) return;
    if (const auto* number = std::get_if<std::int32_t>(&it->second)) {
        slot.isText = false;
        slot.number = *number;
    } else {
        slot.isText = true;
        slot.text.assign(std::get<std::string>(it->second));
    }
}

void SqliteStore::undoUnit() {
    for (std::size_t i = savedCount_; i-- > 0;) {
        const Saved& slot = saved_[i];
        auto it = cache_.find(slot.key);
        if (!slot.present) {
            if (it != cache_.end()) cache_.erase(it);
            continue;
        }
        StoredValue value = slot.isText ? StoredValue(slot.text) : StoredValue(slot.number);
        if (it == cache_.end()) {
            cache_.emplace(slot.key, std::move(value));
        } else {
            it->second = std::move(value);
        }
    }
    savedCount_ = 0;
}

void SqliteStore::unitFailed(int code) {
    ++saveFailures_;
    lastSaveFailure_ = saveFailureMessage(code);
}

void SqliteStore::endOccasion() {
    if (occasionDepth_ == 0 || --occasionDepth_ > 0) return;
    bool lost = std::exchange(occasionFailed_, false);  // reported with the write that failed
    if (inTransaction_) {
        if (const std::string failure = finishTransaction(true); !failure.empty()) {
            unitFailed(lastCode_);
            report("could not save the changes of one occasion of the game to " + path_ + ": " +
                   failure +
                   "; none of them are kept, and the game goes on from the saved profile");
            lost = true;
        }
    }
    if (lost) undoUnit();
    savedCount_ = 0;
    if (logPages_ >= kLogPageBound) checkpoint();
}

void SqliteStore::maintain() {
    if (occasionDepth_ > 0 || logPages_ < kFoldAtLoadPages) return;
    checkpoint();
}

// Folds the log into the file. With one connection nothing can hold it back, so a passive fold
// folds it all; the log is then reused from its start by the next write.
void SqliteStore::checkpoint() {
    int logged = 0;
    int folded = 0;
    const int rc = sqlite3_wal_checkpoint_v2(handles_->db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                             &logged, &folded);
    if (rc == SQLITE_OK && folded >= logged) {
        // The first write after a fold starts the log over and flushes its new header to disk, a
        // pause of milliseconds: a write of the format version, unchanged, pays it here instead
        // of a write in play.
        const std::string restart = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
        exec(handles_->db.get(), restart.c_str());
        logPages_ = 0;
        return;
    }
    report("could not fold the log of the profile " + path_ + " into its file: " +
           (rc == SQLITE_OK ? std::string("part of it is still in use")
                            : std::string(sqlite3_errmsg(handles_->db.get()))) +
           "; every change stays safe in the log and folding is tried again at the next scene "
           "load");
}

// Writes one key (or its removal). Outside an occasion it is its own transaction, committed before
// the call returns; inside one it joins the occasion's transaction, opened by its first write. A
// failure leaves the value in memory so the game goes on, and is reported; within an occasion it
// also keeps the rest of that occasion off the file, so the file never holds half of one.
void SqliteStore::persist(std::string_view key, const StoredValue* value) {
    if (occasionDepth_ > 0) {
        if (occasionFailed_) return;  // reported with the write that failed
        if (!inTransaction_) {
            const int rc = sqlite3_step(handles_->begin.get());
            sqlite3_reset(handles_->begin.get());
            if (rc != SQLITE_DONE) {
                occasionFailed_ = true;
                unitFailed(sqlite3_extended_errcode(handles_->db.get()));
                report("could not save the profile key '" + std::string(key) + "' to " + path_ +
                       ": " + sqlite3_errmsg(handles_->db.get()) + "; " + kOccasionLost);
                return;
            }
            inTransaction_ = true;
        }
    }
    sqlite3_stmt* stmt = value ? handles_->upsert.get() : handles_->remove.get();
    bindText(stmt, 1, key);
    if (value != nullptr) {
        if (const auto* number = std::get_if<std::int32_t>(value)) {
            sqlite3_bind_int(stmt, 2, kIntKind);
            sqlite3_bind_int(stmt, 3, *number);
            sqlite3_bind_null(stmt, 4);
        } else {
            sqlite3_bind_int(stmt, 2, kTextKind);
            sqlite3_bind_null(stmt, 3);
            bindText(stmt, 4, std::get<std::string>(*value));
        }
    }
    const int rc = sqlite3_step(stmt);
    std::string failure;
    const int code = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(handles_->db.get());
    if (rc != SQLITE_DONE) failure = sqlite3_errmsg(handles_->db.get());
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) {
        if (occasionDepth_ > 0) return;
        savedCount_ = 0;
        // The profile tool and scripts write outside occasions, many writes in a row.
        if (logPages_ >= kLogPageBound) checkpoint();
        return;
    }

    unitFailed(code);
    const std::string what =
        value ? "could not save the profile key '" + std::string(key) + "' to " + path_ + ": "
              : "could not delete the profile key '" + std::string(key) + "' from " + path_ + ": ";
    if (occasionDepth_ > 0) {
        occasionFailed_ = true;
        finishTransaction(false);
        report(what + failure + "; " + kOccasionLost);
        return;
    }
    // A lone write is a unit of its own: the key keeps what the file holds.
    undoUnit();
    report(what + failure + (value ? "; the key keeps its saved value" : "; the key is kept"));
}

std::string saveFailureMessage(int code) {
    switch (code & 0xff) {
        case SQLITE_FULL:
            return "Could not save: the disk is full. Your last action was not kept.";
        case SQLITE_IOERR:
            return "Could not save: the disk reported an error. Your last action was not kept.";
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
            return "Could not save: the profile cannot be written. Your last action was not kept.";
        default:
            return "Could not save the profile. Your last action was not kept.";
    }
}

std::vector<std::pair<std::string, StoredValue>> SqliteStore::entries() const {
    return sortedEntries(cache_);
}

std::string defaultProfilePath() {
    constexpr std::string_view kRelative = "/stuntdrive/profile.db";
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
        return std::string(data) + std::string(kRelative);
    }
    std::string home;
    if (const char* env = std::getenv("HOME"); env != nullptr && env[0] != '\0') {
        home = env;
    } else {
        std::array<char, 4096> buffer{};
        passwd entry{};
        passwd* found = nullptr;
        if (getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir != nullptr) {
            home = found->pw_dir;
        }
    }
    if (home.empty()) return {};
    return home + "/.local/share" + std::string(kRelative);
}

}  // namespace sd
