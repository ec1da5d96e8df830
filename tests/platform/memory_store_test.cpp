#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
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

// Reads remember where a key's entry was by the address of the key's text: a text rewritten in
// place, a deleted key and a copied store are each read afresh.
TEST(MemoryStore, ReadsFromOneTextBufferFollowItsContents) {
    MemoryStore store;
    store.setInt("Mission0", 1);
    store.setInt("Mission1", 2);
    char key[] = "Mission0";
    EXPECT_EQ(store.getInt(key), 1);
    key[7] = '1';
    EXPECT_EQ(store.getInt(key), 2);
    key[7] = '2';
    EXPECT_EQ(store.getInt(key), 0);
    EXPECT_FALSE(store.hasKey(key));

    key[7] = '1';
    EXPECT_EQ(store.getInt(key), 2);
    store.deleteKey("Mission1");
    EXPECT_FALSE(store.hasKey(key));
    store.setString("Mission1", "again");
    EXPECT_EQ(store.getString(key), "again");

    MemoryStore copy = store;
    copy.setString("Mission1", "copied");
    EXPECT_EQ(store.getString(key), "again");
    EXPECT_EQ(copy.getString(key), "copied");
    store = copy;
    copy.setString("Mission1", "changed");
    EXPECT_EQ(store.getString(key), "copied");

    // A key found missing is missing until a key is added, here or by a copy's assignment; the
    // text at the address is what counts.
    key[7] = '3';
    EXPECT_FALSE(store.hasKey(key));
    store.setInt("Mission3", 3);
    EXPECT_EQ(store.getInt(key), 3);
    key[7] = '4';
    EXPECT_FALSE(store.hasKey(key));
    key[7] = '3';
    EXPECT_TRUE(store.hasKey(key));
    key[7] = '4';
    EXPECT_EQ(store.getInt(key), 0);
    copy.setInt("Mission4", 4);
    store = copy;
    EXPECT_EQ(store.getInt(key), 4);
}

// The memo compares a key's text word by word: texts of every length up to past the longest
// remembered miss, read through one buffer whose length and bytes change (first, middle, last),
// find what they name and nothing else.
TEST(MemoryStore, ReadsThroughOneBufferFollowEveryLengthAndByte) {
    MemoryStore store;
    std::string text(64, 'k');
    for (std::size_t n = 1; n <= 50; ++n) {
        SCOPED_TRACE(n);
        const std::string_view key(text.data(), n);
        EXPECT_FALSE(store.hasKey(key));
        store.setInt(key, static_cast<std::int32_t>(n));
        EXPECT_EQ(store.getInt(key), static_cast<std::int32_t>(n));
        for (const std::size_t at : {std::size_t{0}, n / 2, n - 1}) {
            text[at] = 'x';
            EXPECT_EQ(store.getInt(key), 0) << "changed at " << at;
            EXPECT_FALSE(store.hasKey(key)) << "changed at " << at;
            text[at] = 'k';
            EXPECT_EQ(store.getInt(key), static_cast<std::int32_t>(n)) << "restored at " << at;
        }
    }
}

// A stamp stands while nothing is written, moves with every write and deletion, and is never
// shared by two stores, even stores with the same history, a copy, or a store assigned another's
// contents.
TEST(MemoryStore, ContentStampsTellStatesAndStoresApart) {
    MemoryStore a;
    MemoryStore b;
    ASSERT_TRUE(a.contentStamp().kept());
    EXPECT_NE(a.contentStamp(), b.contentStamp());
    a.setInt("contador", 0);
    b.setInt("contador", 1);
    EXPECT_NE(a.contentStamp(), b.contentStamp());

    const auto before = a.contentStamp();
    EXPECT_EQ(a.getInt("contador"), 0);
    EXPECT_FALSE(a.hasKey("missing"));
    EXPECT_EQ(a.contentStamp(), before);
    a.setInt("contador", 0);  // the same value again is still a write
    EXPECT_NE(a.contentStamp(), before);
    const auto written = a.contentStamp();
    a.deleteKey("missing");
    EXPECT_NE(a.contentStamp(), written);

    MemoryStore copy = a;
    EXPECT_NE(copy.contentStamp(), a.contentStamp());
    const auto copied = copy.contentStamp();
    copy = b;
    EXPECT_NE(copy.contentStamp(), copied);
    EXPECT_NE(copy.contentStamp(), b.contentStamp());
}

}  // namespace
}  // namespace sd
