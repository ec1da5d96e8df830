#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/preference_store.hpp"

struct sqlite3;

namespace sd {

// The player's profile on disk: a SQLite file in WAL mode. A write outside an occasion is committed
// before the call returns; the writes of an occasion are committed together when it ends, so a
// killed game loses no completed write and keeps no half-done occasion. All values are also kept
// in memory, and reads never touch the disk. A unit of work (an occasion, or a lone write) whose
// save fails is undone in memory as well, so that memory always holds what the file holds and the
// next unit starts from the saved values. The log is folded into the file only by maintain()
// (the engine's scene loads), never in the middle of play, unless it grows past a bound. The store
// holds an exclusive lock on the profile for its lifetime, on its path and on the file itself, so a
// second game on the same file is refused, by the same name or another (a hard link). Owned by
// whoever runs the game (the app); used only on the main loop.
class SqliteStore final : public PreferenceStore {
  public:
    struct OpenResult {
        std::unique_ptr<SqliteStore> store;  // null when the profile could not be opened
        std::string error;                   // why it could not be opened, when store is null
        std::string notice;  // something the player should be told even though the store opened
                             // (a damaged profile moved aside and a fresh one started)
    };
    using ErrorSink = std::function<void(std::string_view message)>;

    // Opens the profile at `path`, creating it and its folders (mode 0700) when missing. A file
    // that is not a valid profile is renamed to `path.corrupt-<UTC time>` with its WAL files, and a
    // fresh profile starts at `path`, holding the keys that can still be read when the file is a
    // damaged profile of ours; the result's notice says so, and how many keys were kept. The
    // folders of `path` may pass through symbolic links; the file itself, and its lock file, must
    // not be one. Never throws.
    [[nodiscard]] static OpenResult open(const std::string& path);
    // Opens the profile at `path` for reading only, for a tool that only reads it where it cannot
    // be opened for writing (a full or read-only disk): nothing is created, moved or written, and
    // every write fails as a save that did not reach the file. Never throws.
    [[nodiscard]] static OpenResult openForReading(const std::string& path);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    [[nodiscard]] std::int32_t getInt(std::string_view key) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    [[nodiscard]] std::string getString(std::string_view key) const override;
    void setString(std::string_view key, std::string_view value) override;
    [[nodiscard]] bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    void beginOccasion() override { ++occasionDepth_; }
    void endOccasion() override;
    void maintain() override;
    [[nodiscard]] std::uint64_t saveFailures() const override { return saveFailures_; }
    [[nodiscard]] std::string_view lastSaveFailure() const override { return lastSaveFailure_; }

    // Pages written to the log since it was last folded into the file.
    [[nodiscard]] int pendingLogPages() const { return logPages_; }
    // A scene load folds the log once it holds this many pages (4 MiB of 4 KiB pages, where
    // SQLite on its own would fold it in the middle of play): folding makes the file durable on
    // disk, a pause worth paying once in many loads, not at every one.
    static constexpr int kFoldAtLoadPages = 1000;
    // The log is folded at the end of the occasion, or by the write outside one, that takes it
    // past this many pages, scene load or not, so that a game that never loads a scene, or a tool
    // that writes many keys, keeps a bounded file (16 MiB of 4 KiB pages).
    static constexpr int kLogPageBound = 4096;

    // Where a write that could not be saved is reported, with what SQLite said. Without a sink the
    // report goes to standard error.
    void setErrorSink(ErrorSink sink) { onError_ = std::move(sink); }

    // Every key with its value, sorted by key.
    [[nodiscard]] std::vector<std::pair<std::string, StoredValue>> entries() const;

    [[nodiscard]] const std::string& path() const { return path_; }

  private:
    struct Handles;
    using Cache = StoredValues;

    // What a key held before the unit of work under way first changed it.
    struct Saved {
        std::string key;
        bool present = false;
        bool isText = false;
        std::int32_t number = 0;
        std::string text;
    };

    static OpenResult open(const std::string& path, bool reading);
    SqliteStore(std::string path, std::unique_ptr<Handles> handles, Cache cache);
    void persist(std::string_view key, const StoredValue* value);
    void report(const std::string& message) const;
    // Keeps what `key` holds now, unless this unit of work already changed it.
    void remember(std::string_view key);
    // Puts back every key the unit of work under way changed; the cache is again what the file
    // holds.
    void undoUnit();
    void unitFailed(int code);
    // Ends the open transaction of an occasion: commits it, or rolls it back when `keep` is false
    // or the commit fails. Returns the failure text, empty on success.
    std::string finishTransaction(bool keep);
    void checkpoint();
    static int onLogCommit(void* self, sqlite3* db, const char* name, int pages);

    std::string path_;
    std::unique_ptr<Handles> handles_;
    Cache cache_;
    ErrorSink onError_;
    int occasionDepth_ = 0;
    bool inTransaction_ = false;   // an occasion's first write opened it
    bool occasionFailed_ = false;  // a write of this occasion failed: none of it reaches the file
    int lastCode_ = 0;             // SQLite's result of the last commit that failed
    int logPages_ = 0;
    // Slots are reused from unit to unit, so that a write in play allocates nothing.
    std::vector<Saved> saved_;
    std::size_t savedCount_ = 0;
    std::uint64_t saveFailures_ = 0;
    std::string lastSaveFailure_;
};

// The player's words for a save that failed with SQLite's result `code`: "Could not save: the disk
// is full. Your last action was not kept." and the like.
[[nodiscard]] std::string saveFailureMessage(int code);

// The profile path used when none is given: $XDG_DATA_HOME/stuntdrive/profile.db when that variable
// is an absolute path, else ~/.local/share/stuntdrive/profile.db. Empty when no home is known.
[[nodiscard]] std::string defaultProfilePath();

}  // namespace sd
