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

// Every spend goes through these: the balance is read at the moment of spending, so a payment
// made earlier in the same frame counts and a balance seen earlier cannot overwrite it. When the
// balance covers `price` (0 or more), writes it less the price and returns true; otherwise writes
// nothing and returns false, and the caller logs what was refused.
[[nodiscard]] bool SpendMoney(PreferenceStore& store, std::int32_t price);
[[nodiscard]] bool SpendKey(PreferenceStore& store, std::int32_t price);

}  // namespace sd
