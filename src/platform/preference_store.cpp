#include "platform/preference_store.hpp"

#include <algorithm>

namespace sd {

StoredValues::value_type* MemoryStore::entry(std::string_view key) const {
    const auto at = reinterpret_cast<std::uintptr_t>(key.data());
    Memo& memo = memo_[((at * 0x9e3779b97f4a7c15ULL) >> 56) % memo_.size()];
    if (memo.text == key.data() && memo.deletions == deletions_ && memo.entry->first == key) {
        return memo.entry;
    }
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    // The table's own entry, which the store may change: only reads go through a const store.
    auto* found = const_cast<StoredValues::value_type*>(&*it);
    memo = {key.data(), deletions_, found};
    return found;
}

std::int32_t MemoryStore::getInt(std::string_view key) const {
    const auto* e = entry(key);
    if (!e) return 0;
    const auto* value = std::get_if<std::int32_t>(&e->second);
    return value ? *value : 0;
}

void MemoryStore::setInt(std::string_view key, std::int32_t value) {
    ++changes_;
    if (auto* e = entry(key)) {
        e->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
}

std::string MemoryStore::getString(std::string_view key) const {
    const auto* e = entry(key);
    if (!e) return {};
    const auto* value = std::get_if<std::string>(&e->second);
    return value ? *value : std::string();
}

void MemoryStore::setString(std::string_view key, std::string_view value) {
    ++changes_;
    if (auto* e = entry(key)) {
        e->second = std::string(value);
    } else {
        values_.emplace(std::string(key), std::string(value));
    }
}

std::vector<std::pair<std::string, StoredValue>> sortedEntries(const StoredValues& values) {
    std::vector<std::pair<std::string, StoredValue>> all(values.begin(), values.end());
    std::sort(all.begin(), all.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return all;
}

std::vector<std::pair<std::string, StoredValue>> MemoryStore::entries() const {
    return sortedEntries(values_);
}

const StoredValue* MemoryStore::find(std::string_view key) const {
    const auto* e = entry(key);
    return e ? &e->second : nullptr;
}

bool MemoryStore::hasKey(std::string_view key) const {
    return entry(key) != nullptr;
}

void MemoryStore::deleteKey(std::string_view key) {
    ++changes_;
    ++deletions_;
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

}  // namespace sd
