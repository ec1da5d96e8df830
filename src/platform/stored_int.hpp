#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

#include "platform/preference_store.hpp"

namespace sd {

// A profile integer read every frame (a balance the menu shows), read as getInt reads it: 0 for a
// key that is missing or holds a text. Over the in-memory store the entry found is kept and read
// in place while its key stays: it is looked for again after any deletion, and while the key is
// missing, after any change. Over any other store every read asks the store.
//
// A copy starts with nothing kept (a scene copied from its prototype reads its own engine's
// store).
class StoredInt {
  public:
    explicit StoredInt(std::string_view key) : key_(key) {}
    StoredInt(const StoredInt& other) : key_(other.key_) {}
    StoredInt& operator=(const StoredInt& other) {
        key_ = other.key_;
        store_ = nullptr;
        memory_ = nullptr;
        forget(~std::uint64_t{0});
        return *this;
    }

    [[nodiscard]] std::int32_t read(const PreferenceStore& store) {
        if (&store != store_) {
            store_ = &store;
            memory_ = dynamic_cast<const MemoryStore*>(&store);
            forget(~std::uint64_t{0});
        }
        if (!memory_) return store.getInt(key_);
        if (deletions_ != memory_->deletions()) forget(memory_->deletions());
        if (!at_ && lookedAt_ != memory_->changes()) {
            at_ = memory_->find(key_);
            lookedAt_ = memory_->changes();
        }
        const std::int32_t* value = at_ ? std::get_if<std::int32_t>(at_) : nullptr;
        return value ? *value : 0;
    }

  private:
    void forget(std::uint64_t deletions) {
        at_ = nullptr;
        lookedAt_ = ~std::uint64_t{0};
        deletions_ = deletions;
    }

    std::string_view key_;
    const PreferenceStore* store_ = nullptr;
    const MemoryStore* memory_ = nullptr;
    const StoredValue* at_ = nullptr;
    std::uint64_t lookedAt_ = ~std::uint64_t{0};   // the store's changes when last looked for
    std::uint64_t deletions_ = ~std::uint64_t{0};  // the store's deletions then
};

}  // namespace sd
