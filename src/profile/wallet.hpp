#pragma once

#include <cstdint>

#include "platform/preference_store.hpp"

namespace sd {

// Adds `amount` (negative lowers it) to a balance held in `value`, saturating at the 32-bit bounds:
// a large reward must never wrap a balance round to a negative one.
[[nodiscard]] std::int32_t saturatingAdd(std::int32_t value, std::int32_t amount);

// The money and key balances. Every payment goes through these: read, add, write back at once.
void AddMoney(PreferenceStore& store, std::int32_t toAddMoney);
void AddKey(PreferenceStore& store, std::int32_t toAddKey);

}  // namespace sd
