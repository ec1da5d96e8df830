/*
 * Keeps keys and values in a hash table, with a small memo that spares repeated reads the table
 * search. Reads and writes go through entry(), which falls back to lookUp() and has it refill one
 * memo slot. additions_ outdates remembered misses, deletions_ outdates remembered entries, and
 * changes_ moves with each write or deletion.
 */
#include "platform/preference_store.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace sd {

// The first serial is 1, since a stamp whose store is 0 counts as not kept. Relaxed order is
// enough: the numbers need only be distinct.
std::uint64_t MemoryStore::nextSerial() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

StoredValues::value_type* MemoryStore::lookUp(std::string_view key, Memo& memo) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        // A missing key longer than the 44 bytes of `missed` is not remembered, so each read of it
        // searches the table again.
        if (key.size() <= memo.missed.size()) {
            memo.text = key.data();
            memo.size = static_cast<std::uint32_t>(key.size());
            memo.stamp = additions_;
            memo.entry = nullptr;
            std::memcpy(memo.missed.data(), key.data(), key.size());
        }
        return nullptr;
    }
    // The table's own entry, which the store may change: only reads go through a const store.
    auto* found = const_cast<StoredValues::value_type*>(&*it);
    memo.text = key.data();
    memo.size = static_cast<std::uint32_t>(key.size());
    // Rehashing does not move the map's nodes, so additions need not outdate this pointer.
    memo.stamp = deletions_;
    memo.entry = found;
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
        // Outdates the miss that entry() has just remembered for this key; otherwise the next read
        // would still find it missing.
        ++additions_;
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
        ++additions_;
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
    // Erasing frees the node, so memos pointing at it must go stale.
    ++deletions_;
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

}  // namespace sd
