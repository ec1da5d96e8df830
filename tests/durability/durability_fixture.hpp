#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/preference_store.hpp"

namespace sd::durability {

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
  public:
    explicit TempFolder(const std::string& stem) {
        path_ = std::filesystem::temp_directory_path() /
                (stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(++serial()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] std::string file(const std::string& name) const {
        return (path_ / name).string();
    }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  private:
    static int& serial() {
        static int n = 0;
        return n;
    }
    std::filesystem::path path_;
};

// SQLite's full integrity check of a file, read by a connection of its own that changes nothing:
// "ok", or the first problem it reports.
inline std::string integrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const std::string why = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return why;
    }
    std::string verdict = "no answer";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        verdict = text ? text : "null";
    } else {
        verdict = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return verdict;
}

// The keys a separate reader finds committed in a profile file, as "key=value" in key order.
inline std::vector<std::string> committedKeys(const std::string& path) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {"<cannot open>"};
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, coalesce(ival, sval) FROM prefs ORDER BY key", -1,
                           &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            out.push_back(std::string(key ? key : "") + "=" + (value ? value : ""));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// A store in memory that also records the units of work the engine gives it: each occasion's
// writes (outermost begin to end), and each write made outside any occasion as a unit of its own.
class RecordingStore final : public PreferenceStore {
  public:
    [[nodiscard]] std::int32_t getInt(std::string_view key) const override {
        return inner.getInt(key);
    }
    void setInt(std::string_view key, std::int32_t value) override {
        inner.setInt(key, value);
        wrote(key);
    }
    [[nodiscard]] std::string getString(std::string_view key) const override {
        return inner.getString(key);
    }
    void setString(std::string_view key, std::string_view value) override {
        inner.setString(key, value);
        wrote(key);
    }
    [[nodiscard]] bool hasKey(std::string_view key) const override { return inner.hasKey(key); }
    void deleteKey(std::string_view key) override {
        inner.deleteKey(key);
        wrote(key);
    }
    void beginOccasion() override { ++depth; }
    void endOccasion() override {
        if (--depth > 0) return;
        ++occasions;
        if (!open.empty()) units.push_back(std::move(open));
        open.clear();
    }
    void maintain() override { ++maintained; }

    MemoryStore inner;
    int depth = 0;
    int occasions = 0;   // outermost occasions ended, with writes or not
    int maintained = 0;  // maintain() calls
    std::vector<std::vector<std::string>> units;

  private:
    void wrote(std::string_view key) {
        if (depth > 0) {
            open.emplace_back(key);
        } else {
            units.push_back({std::string(key)});
        }
    }
    std::vector<std::string> open;
};

}  // namespace sd::durability
