#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/text_hash.hpp"

namespace sd {

// The player's persistent key-value store: every value that outlives a scene lives here under a
// fixed key. Exactly the six operations the game uses; a missing integer reads 0, a missing text
// reads empty, and each key keeps the type it was last written with (an integer read of a text key
// gives 0, a text read of an integer key gives empty text).
class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;

    [[nodiscard]] virtual std::int32_t getInt(std::string_view key) const = 0;
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    [[nodiscard]] virtual std::string getString(std::string_view key) const = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    [[nodiscard]] virtual bool hasKey(std::string_view key) const = 0;
    virtual void deleteKey(std::string_view key) = 0;

    // One engine occasion (a press, a trigger entry, a frame hook, a timed step, an ad callback)
    // is one unit of work: its writes are read back at once, as always, and reach the disk
    // together when the outermost occasion ends, so a killed game never keeps half of one.
    // Occasions nest; a write outside any occasion stands alone. StoreOccasion pairs the calls.
    virtual void beginOccasion() {}
    virtual void endOccasion() {}
    // Housekeeping that may pause for a moment (folding the write-ahead log into the file). The
    // engine calls it at scene loads, where a pause costs no frame of play.
    virtual void maintain() {}

    // Saves that did not reach the disk, for a front end to show: how many units of work (an
    // occasion, or a write outside one) could not be saved since the store opened, and the
    // player's message for the last of them ("Could not save: the disk is full. Your last action
    // was not kept."), empty while every save has succeeded. A unit that could not be saved is
    // not kept in memory either: the game goes on from the saved profile. Polling the count costs
    // nothing, so a front end may read it every frame and fetch the message when it changes.
    [[nodiscard]] virtual std::uint64_t saveFailures() const { return 0; }
    [[nodiscard]] virtual std::string_view lastSaveFailure() const { return {}; }

    // Whether the store's occasions do anything: a store in memory says not, and the engine,
    // which opens one around every hook it calls, spares it the calls.
    [[nodiscard]] bool keepsOccasions() const { return keepsOccasions_; }

  protected:
    explicit PreferenceStore(bool keepsOccasions = true) : keepsOccasions_(keepsOccasions) {}
    PreferenceStore(const PreferenceStore&) = default;
    PreferenceStore& operator=(const PreferenceStore&) = default;

  private:
    bool keepsOccasions_;
};

// Holds an occasion of `store` open for its lifetime.
class StoreOccasion {
  public:
    explicit StoreOccasion(PreferenceStore& store)
        : store_(store.keepsOccasions() ? &store : nullptr) {
        if (store_) store_->beginOccasion();
    }
    ~StoreOccasion() {
        if (store_) store_->endOccasion();
    }
    StoreOccasion(const StoreOccasion&) = delete;
    StoreOccasion& operator=(const StoreOccasion&) = delete;

  private:
    PreferenceStore* store_;
};

// One stored value, as the profile tool and the tests see it.
using StoredValue = std::variant<std::int32_t, std::string>;

// Keys and their values in memory, looked up by hash without making a string of the key: the game
// reads its keys every frame.
using StoredValues = std::unordered_map<std::string, StoredValue, TextHash, std::equal_to<>>;

// Every key of `values` with its value, in key order.
[[nodiscard]] std::vector<std::pair<std::string, StoredValue>> sortedEntries(
    const StoredValues& values);

// A store in memory, for tests and for runs that keep no profile.
class MemoryStore final : public PreferenceStore {
  public:
    MemoryStore() : PreferenceStore(false) {}
    // A copy holds entries of its own: what either remembers of where an entry is stays its own.
    MemoryStore(const MemoryStore& other)
        : PreferenceStore(false),
          values_(other.values_),
          changes_(other.changes_),
          deletions_(other.deletions_),
          additions_(other.additions_ + 1) {}
    MemoryStore& operator=(const MemoryStore& other) {
        values_ = other.values_;
        changes_ = other.changes_;
        ++deletions_;  // forgets every entry it remembered
        ++additions_;  // and every key it found missing
        return *this;
    }
    [[nodiscard]] std::int32_t getInt(std::string_view key) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    [[nodiscard]] std::string getString(std::string_view key) const override;
    void setString(std::string_view key, std::string_view value) override;
    [[nodiscard]] bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;

    // Every key and its value, in key order.
    [[nodiscard]] std::vector<std::pair<std::string, StoredValue>> entries() const;
    // The value stored under `key`, or null.
    [[nodiscard]] const StoredValue* find(std::string_view key) const;
    // Counts every write and deletion: a reader that works something out of many keys can tell
    // whether it must work it out again.
    [[nodiscard]] std::uint64_t changes() const { return changes_; }
    // Counts deletions only: a value `find` returned stays where it is until its key is deleted.
    [[nodiscard]] std::uint64_t deletions() const { return deletions_; }

  private:
    // The entry of `key`, or null. The game reads the same few dozen keys over and over, each from
    // a constant text: the entry found last for a text at that address is checked (same text, no
    // deletion since) before the table is searched. Entries stay where they are until deleted; a
    // key found missing (a marker of a level never opened, read at every menu load) stays missing
    // until a key is added.
    [[nodiscard]] StoredValues::value_type* entry(std::string_view key) const {
        const auto at = reinterpret_cast<std::uintptr_t>(key.data());
        Memo& memo = memo_[((at * 0x9e3779b97f4a7c15ULL) >> 56) % memo_.size()];
        if (memo.text == key.data() && memo.entry && memo.stamp == deletions_ &&
            memo.entry->first == key) {
            return memo.entry;
        }
        return lookUp(key, memo);
    }

    StoredValues values_;
    std::uint64_t changes_ = 0;
    std::uint64_t deletions_ = 0;
    std::uint64_t additions_ = 0;
    struct Memo {
        const char* text = nullptr;
        std::uint64_t stamp = 0;  // deletions_ when an entry was found, additions_ when none
        StoredValues::value_type* entry = nullptr;  // null: the key was missing
        std::uint32_t size = 0;                     // a missing key's length, and its text
        std::array<char, 44> missed{};
    };
    mutable std::array<Memo, 256> memo_{};
    // The entry's search past the memo's found entry: a missing key remembered, or the table.
    [[gnu::noinline]] StoredValues::value_type* lookUp(std::string_view key, Memo& memo) const;
};

}  // namespace sd
