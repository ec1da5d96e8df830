#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "platform/preference_store.hpp"

namespace sd {
namespace {

// The in-memory store keeps the file store's contract: each key its last type, reads of the
// other type give the missing value, and the listing comes in key order.
TEST(MemoryStore, KeepsTypesAndListsInKeyOrder) {
    MemoryStore store;
    store.setInt("MoneyAmount", 250);
    store.setInt("low", INT32_MIN);
    store.setString("LastGiftDate", "2026-12-29");
    store.setString("empty", "");
    store.setString("rewritten", "text first");
    store.setInt("rewritten", 7);
    store.setInt("gone", 1);
    store.deleteKey("gone");
    store.deleteKey("never written");
    store.setInt("MoneyAmount", 300);

    const std::vector<std::pair<std::string, StoredValue>> expected = {
        {"LastGiftDate", std::string("2026-12-29")},
        {"MoneyAmount", 300},
        {"empty", std::string()},
        {"low", INT32_MIN},
        {"rewritten", 7},
    };
    EXPECT_EQ(store.entries(), expected);

    EXPECT_EQ(store.getString("MoneyAmount"), "");
    EXPECT_EQ(store.getInt("LastGiftDate"), 0);
    EXPECT_EQ(store.getInt("rewritten"), 7);
    EXPECT_TRUE(store.hasKey("empty"));
    EXPECT_FALSE(store.hasKey("gone"));
    ASSERT_NE(store.find("low"), nullptr);
    EXPECT_EQ(*store.find("low"), StoredValue(INT32_MIN));
    EXPECT_EQ(store.find("gone"), nullptr);
}

}  // namespace
}  // namespace sd
