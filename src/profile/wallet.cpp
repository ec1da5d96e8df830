/*
 * Changes the money and key balances by reading the stored value, computing the new one and
 * writing it straight back. Additions clamp at the 32-bit limits, while a spend either fits the
 * balance or writes nothing.
 */
#include "profile/wallet.hpp"

#include <limits>

#include "profile/keys.hpp"

namespace sd {

std::int32_t saturatingAdd(std::int32_t value, std::int32_t amount) {
    // Widened before adding: 2147483647 + 1 would overflow in 32 bits, but here gives 2147483648
    // and is clamped to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(value) + amount;
    if (sum > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

namespace {

bool spend(PreferenceStore& store, std::string_view balanceKey, std::int32_t price) {
    const std::int32_t balance = store.getInt(balanceKey);
    // A negative price is refused because subtracting it would raise the balance.
    if (price < 0 || balance < price) return false;
    store.setInt(balanceKey, balance - price);  // 0 <= price <= balance: no overflow
    return true;
}

}  // namespace

bool SpendMoney(PreferenceStore& store, std::int32_t price) {
    return spend(store, keys::MoneyAmount, price);
}

bool SpendKey(PreferenceStore& store, std::int32_t price) {
    return spend(store, keys::KeyAmount, price);
}

void AddMoney(PreferenceStore& store, std::int32_t toAddMoney) {
    store.setInt(keys::MoneyAmount, saturatingAdd(store.getInt(keys::MoneyAmount), toAddMoney));
}

void AddKey(PreferenceStore& store, std::int32_t toAddKey) {
    store.setInt(keys::KeyAmount, saturatingAdd(store.getInt(keys::KeyAmount), toAddKey));
}

}  // namespace sd
