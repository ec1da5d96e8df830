/*
 * Checks that StoredInt, which reads one key, gives what the store's own getInt gives. The first
 * test changes a MemoryStore step by step and reads through the same StoredInt after the changes,
 * so a stale kept value would show. The second hands it a different kind of store that counts its
 * getInt calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/preference_store.hpp"
#include "platform/stored_int.hpp"

namespace sd {
namespace {

// A kept reading must follow every way the key can change under it, as getInt does.
TEST(StoredInt, ReadsWhatGetIntReadsThroughEveryChangeOfTheKey) {
    MemoryStore store;
    StoredInt money("Money");
    // Uses the one reader throughout, so whatever it kept from the step before is put to the test.
    auto same = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(money.read(store), store.getInt("Money"));
    };
    same("missing");
    EXPECT_EQ(money.read(store), 0);
    store.setInt("Other", 5);
    same("another key written");
    store.setInt("Money", 40);
    same("written");
    EXPECT_EQ(money.read(store), 40);
    store.setInt("Money", 41);
    same("written again");
    store.setString("Money", "lots");
    same("now a text");
    store.setInt("Money", 7);
    same("an integer again");
    store.deleteKey("Money");
    same("deleted");
    store.setInt("Money", 9);
    same("written after the deletion");
    store.deleteKey("Other");
    store.setInt("Money", 10);
    same("another key deleted");
    MemoryStore other;
    other.setInt("Money", 3);
    // The reader last saw 10 here; after the assignment the same store object must read as 3.
    store = other;
    same("the whole store replaced");
    EXPECT_EQ(money.read(store), 3);
    EXPECT_EQ(money.read(other), 3);  // another store altogether
    other.setInt("Money", 4);
    EXPECT_EQ(money.read(other), 4);
    EXPECT_EQ(money.read(store), 3);
}

// A store of another kind is asked at every read.
TEST(StoredInt, AnyOtherStoreIsAskedEveryTime) {
    struct Counting final : PreferenceStore {
        mutable int reads = 0;
        std::int32_t value = 0;
        std::int32_t getInt(std::string_view) const override { return ++reads, value; }
        void setInt(std::string_view, std::int32_t v) override { value = v; }
        std::string getString(std::string_view) const override { return {}; }
        void setString(std::string_view, std::string_view) override {}
        bool hasKey(std::string_view) const override { return true; }
        void deleteKey(std::string_view) override {}
    } store;
    StoredInt keys("Keys");
    store.setInt("Keys", 2);
    EXPECT_EQ(keys.read(store), 2);
    store.setInt("Keys", 3);
    EXPECT_EQ(keys.read(store), 3);
    // Two reads must mean two calls; a kept value would have left the count lower.
    EXPECT_EQ(store.reads, 2);
}

}  // namespace
}  // namespace sd
