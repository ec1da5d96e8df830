#include "platform/preference_store.hpp"

#include <algorithm>

namespace sd {

std::int32_t MemoryStore::getInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const auto* value = std::get_if<std::int32_t>(&it->second);
    return value ? *value : 0;
}

void MemoryStore::setInt(std::string_view key, std::int32_t value) {
    ++changes_;
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
}

std::string MemoryStore::getString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    const auto* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string();
}

void MemoryStore::setString(std::string_view key, std::string_view value) {
    ++changes_;
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else {
        it->second = std::string(value);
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
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool MemoryStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void MemoryStore::deleteKey(std::string_view key) {
    ++changes_;
    ++deletions_;
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

}  // namespace sd
