/*
 * Checks that adding money or keys changes the stored balance at once, and that sums stop at the
 * ends of the 32-bit range. Each test starts with an empty store and reads the balance back from
 * it after the call.
 */
#include "profile/wallet.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "profile/keys.hpp"

namespace sd {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(WalletTest, AddsToTheStoredBalanceAndWritesAtOnce) {
    MemoryStore store;
    EXPECT_EQ(store.getInt(keys::MoneyAmount), 0);
    AddMoney(store, 300);
    AddMoney(store, -500);
    EXPECT_EQ(store.getInt(keys::MoneyAmount), -200);  // nothing stops a balance below 0
    AddKey(store, 2);
    EXPECT_EQ(store.getInt(keys::KeyAmount), 2);
}

TEST(WalletTest, SumsPastThe32BitRangeSaturateInsteadOfWrapping) {
    struct Case {
        std::int32_t balance, amount, expected;
    };
    // kMax - 10 plus 50 would pass the top by 40 and stays at kMax. kMax plus kMin is -1, which
    // fits, so only the true sum may be clamped, not the operands.
    const Case cases[] = {
        {kMax - 10, 50, kMax}, {kMax, kMax, kMax}, {kMin + 5, -50, kMin},
        {kMin, kMin, kMin},    {kMax, kMin, -1},   {100, -100, 0},
    };
    for (const Case& c : cases) {
        MemoryStore store;
        store.setInt(keys::MoneyAmount, c.balance);
        AddMoney(store, c.amount);
        EXPECT_EQ(store.getInt(keys::MoneyAmount), c.expected) << c.balance << " + " << c.amount;
        store.setInt(keys::KeyAmount, c.balance);
        AddKey(store, c.amount);
        EXPECT_EQ(store.getInt(keys::KeyAmount), c.expected) << c.balance << " + " << c.amount;
    }
}

TEST(WalletTest, ATextStoredUnderABalanceKeyReadsAsZero) {
    MemoryStore store;
    store.setString(keys::MoneyAmount, "lots");
    // The text counts as 0 and is replaced by the number 25, so the balance is usable again
    // afterwards.
    AddMoney(store, 25);
    EXPECT_EQ(store.getInt(keys::MoneyAmount), 25);
}

}  // namespace
}  // namespace sd
