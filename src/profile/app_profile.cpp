/*
 * Opens a player's profile over one of two stores, a SQLite file or memory, and answers typed
 * reads from whichever it holds. The openers for writing and for reading share one private
 * overload, told apart by a flag. A finished profile has exactly one of file_ and memory_ set, so
 * the other methods test one pointer and dereference the other unchecked.
 */
#include "profile/app_profile.hpp"

#include "platform/object_names.hpp"

namespace sd {

AppProfile::Opened AppProfile::open(const std::string& path) {
    return open(path, false);
}

AppProfile::Opened AppProfile::openForReading(const std::string& path) {
    return open(path, true);
}

void AppProfile::setErrorSink(SqliteStore::ErrorSink sink) {
    if (file_) file_->setErrorSink(std::move(sink));
}

AppProfile::Opened AppProfile::open(const std::string& path, bool reading) {
    Opened opened;
    // The reading flag plays no part for a memory profile.
    if (path == kMemoryProfile) {
        opened.profile = inMemory();
        return opened;
    }
    if (path.empty()) {
        opened.error = "no profile file given (an empty path); pass --profile PATH or :memory:";
        return opened;
    }
    SqliteStore::OpenResult result =
        reading ? SqliteStore::openForReading(path) : SqliteStore::open(path);
    // Taken before the failure check, so a failed open passes its notice on too.
    opened.notice = std::move(result.notice);
    if (!result.store) {
        opened.error = std::move(result.error);
        return opened;
    }
    // The constructor is private, so std::make_unique could not call it.
    opened.profile.reset(new AppProfile());
    opened.profile->path_ = path;
    opened.profile->file_ = std::move(result.store);
    return opened;
}

std::unique_ptr<AppProfile> AppProfile::inMemory() {
    std::unique_ptr<AppProfile> profile(new AppProfile());
    profile->path_ = std::string(kMemoryProfile);
    profile->memory_ = std::make_unique<MemoryStore>();
    return profile;
}

PreferenceStore& AppProfile::store() {
    if (file_) return *file_;
    return *memory_;
}

std::optional<StoredValue> AppProfile::value(std::string_view key) const {
    if (memory_) {
        const StoredValue* found = memory_->find(key);
        if (!found) return std::nullopt;
        return *found;
    }
    // A missing key leaves here, before the listing is asked for and searched.
    if (!file_->hasKey(key)) return std::nullopt;
    // The store's reads cannot tell an integer 0 from an empty text; its listing can.
    for (auto& [k, v] : file_->entries()) {
        if (k == key) return v;
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, StoredValue>> AppProfile::entries() const {
    if (file_) return file_->entries();
    std::vector<std::pair<std::string, StoredValue>> out;
    for (const auto& [k, v] : memory_->entries()) out.emplace_back(k, v);
    return out;
}

std::string describeValue(const StoredValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return "int " + std::to_string(*i);
    return "str " + quoted(std::get<std::string>(value));
}

}  // namespace sd
