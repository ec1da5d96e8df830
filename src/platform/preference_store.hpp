#pragma once

#include <array>
#include <cstdint>
#include <cstring>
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

    // Where the contents stand. While a store's stamp stays, every read gives what it gave
    // before, so a reader may keep what it read (the reset volumes of a level, dozens started in
    // one frame, each read the same keys); no two stores share a stamp. A store that keeps no
    // stamp gives one that is not kept(), and then every read must ask the store.
    struct ContentStamp {
        std::uint64_t store = 0;  // 0: the store keeps no stamp
        std::uint64_t changes = 0;
        [[nodiscard]] bool kept() const { return store != 0; }
        friend bool operator==(const ContentStamp&, const ContentStamp&) = default;
    };
    [[nodiscard]] virtual ContentStamp contentStamp() const { return {}; }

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
    MemoryStore() : PreferenceStore(false), serial_(nextSerial()) {}
    // A copy holds entries of its own: what either remembers of where an entry is stays its own.
    MemoryStore(const MemoryStore& other)
        : PreferenceStore(false),
          values_(other.values_),
          changes_(other.changes_),
          deletions_(other.deletions_),
          additions_(other.additions_ + 1),
          serial_(nextSerial()) {}
    MemoryStore& operator=(const MemoryStore& other) {
        values_ = other.values_;
        changes_ = other.changes_;
        ++deletions_;            // forgets every entry it remembered
        ++additions_;            // and every key it found missing
        serial_ = nextSerial();  // and its stamps stand for other contents now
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
    // Counts keys added: whether a key is held changes only when this or deletions() moves.
    [[nodiscard]] std::uint64_t additions() const { return additions_; }
    [[nodiscard]] ContentStamp contentStamp() const override { return {serial_, changes_}; }

  private:
    // The entry of `key`, or null. The game reads the same few hundred keys over and over, each
    // from a constant text: the entry found last for a text at that address (same text, no
    // deletion since), or the miss found last (same text, no key added since), is taken without a
    // search of the table. Entries stay where they are until deleted; a key found missing (a
    // marker of a level never opened, read at every menu load) stays missing until a key is
    // added.
    [[nodiscard]] StoredValues::value_type* entry(std::string_view key) const {
        const auto at = reinterpret_cast<std::uintptr_t>(key.data());
        Memo& memo = memo_[((at * 0x9e3779b97f4a7c15ULL) >> kMemoShift) % memo_.size()];
        if (memo.text == key.data() && memo.size == key.size()) {
            if (memo.entry) {
                if (memo.stamp == deletions_ &&
                    sameText(memo.entry->first.data(), key.data(), key.size())) {
                    return memo.entry;
                }
            } else if (memo.stamp == additions_ &&
                       sameText(memo.missed.data(), key.data(), key.size())) {
                return nullptr;
            }
        }
        return lookUp(key, memo);
    }

    StoredValues values_;
    std::uint64_t changes_ = 0;
    std::uint64_t deletions_ = 0;
    std::uint64_t additions_ = 0;
    std::uint64_t serial_;  // this store's own, among all stores of the process; never 0
    [[nodiscard]] static std::uint64_t nextSerial();
    struct Memo {
        const char* text = nullptr;
        std::uint64_t stamp = 0;  // deletions_ when an entry was found, additions_ when none
        StoredValues::value_type* entry = nullptr;  // null: the key was missing
        std::uint32_t size = 0;                     // the key's length
        std::array<char, 44> missed{};              // a missing key's text
    };
    // Enough slots that the keys a menu load reads (cars, markers, missions, balances) rarely
    // share one.
    static constexpr int kMemoShift = 54;
    mutable std::array<Memo, std::size_t{1} << (64 - kMemoShift)> memo_{};
    // The entry's search past the memo's found entry: a missing key remembered, or the table.
    [[gnu::noinline]] StoredValues::value_type* lookUp(std::string_view key, Memo& memo) const;
};

}  // namespace sd
