#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/preference_store.hpp"
#include "platform/sqlite_store.hpp"

namespace sd {

// The path that asks for a profile kept in memory only (nothing is read or written on disk).
inline constexpr std::string_view kMemoryProfile = ":memory:";

// A profile as the app opens it: the player's SQLite file, or a store in memory for `:memory:`
// and for session scripts given no --profile. Besides the store the game uses, it gives the typed
// view the profile tool and `expect key` need (the six store operations cannot tell an integer 0
// from an empty text). Owned by the command that opened it; closing it releases the file's lock.
class AppProfile {
  public:
    struct Opened {
        std::unique_ptr<AppProfile> profile;  // null when the profile could not be opened
        std::string error;                    // why not, when profile is null
        std::string notice;                   // for the player even though it opened
    };

    // Opens the file at `path`, or a store in memory when `path` is ":memory:". Never throws.
    [[nodiscard]] static Opened open(const std::string& path);
    // Opens the file at `path` for reading only (SqliteStore::openForReading), or a store in
    // memory for ":memory:".
    [[nodiscard]] static Opened openForReading(const std::string& path);
    [[nodiscard]] static std::unique_ptr<AppProfile> inMemory();

    [[nodiscard]] PreferenceStore& store();
    // The stored value of `key` with its type, or none when the key is missing.
    [[nodiscard]] std::optional<StoredValue> value(std::string_view key) const;
    // Every key with its value, sorted by key.
    [[nodiscard]] std::vector<std::pair<std::string, StoredValue>> entries() const;
    // The file, or ":memory:".
    [[nodiscard]] const std::string& path() const { return path_; }
    // Where the file's save failures are reported (SqliteStore::setErrorSink); a store in memory
    // never fails.
    void setErrorSink(SqliteStore::ErrorSink sink);

  private:
    AppProfile() = default;
    static Opened open(const std::string& path, bool reading);

    std::string path_;
    std::unique_ptr<MemoryStore> memory_;
    std::unique_ptr<SqliteStore> file_;
};

// A stored value as the profile tool and the session runner write it: `int 5` or `str "text"`.
[[nodiscard]] std::string describeValue(const StoredValue& value);

}  // namespace sd
