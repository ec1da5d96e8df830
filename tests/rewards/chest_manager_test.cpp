#include "rewards/chest_manager.hpp"

#include <gtest/gtest.h>

#include "profile/car_catalogue.hpp"
#include "profile/keys.hpp"
#include "rewards/reward_display_manager.hpp"
#include "rewards/reward_tables.hpp"
#include "rewards/rewards_fixture.hpp"

namespace sd {
namespace {

using testing::RewardsMenu;

class Chest : public RewardsMenu {
  protected:
    void SetUp() override { store.setInt(keys::KeyAmount, 1); }

    // Starts the menu, lets the chest read the balance and opens the chest on draw `r`.
    void openOn(int r) {
        startMenu();
        frames();
        random.force(r);
        tap("ChestManager.openChestButton");
        EXPECT_FALSE(random.takeError().has_value());
    }
    RewardDisplayManager& display() { return component<RewardDisplayManager>(); }
    bool offered() { return active("RewardDisplayManager.RewardX2Button"); }

    void ownEveryChestCar() {
        for (const int car : rewards::kChestCarOrder) store.setInt(catalogueCar(car)->key, 1);
    }
};

TEST_F(Chest, EachDrawPaysItsRowAtTheBounds) {
    struct Case {
        int r;
        int keys, money;  // balances after the chest, from 1 key and no money
        int type, amount;
        bool offer;
    };
    const Case cases[] = {
        {0, 1, 0, 0, 1, false},
        {239'999, 1, 0, 0, 1, false},
        {240'000, 0, 10, 1, 10, true},
        {464'999, 0, 10, 1, 10, true},
        {465'000, 0, 50, 1, 50, true},
        {664'999, 0, 50, 1, 50, true},
        {665'000, 0, 100, 2, 100, false},
        {771'999, 0, 100, 2, 100, false},
        {772'000, 0, 200, 2, 200, false},
        {859'999, 0, 200, 2, 200, false},
        {860'000, 0, 300, 2, 300, false},
        {930'000, 0, 500, 3, 500, false},
        {980'000, 0, 1000, 3, 1000, false},
        {992'500, 0, 1500, 3, 1500, false},
        {997'499, 0, 1500, 3, 1500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        store.setInt(keys::KeyAmount, 1);
        store.setInt(keys::MoneyAmount, 0);
        openOn(c.r);
        EXPECT_EQ(key(keys::KeyAmount), c.keys);
        EXPECT_EQ(key(keys::MoneyAmount), c.money);
        EXPECT_EQ(display().currentType, c.type);
        EXPECT_EQ(display().currentAmount, c.amount);
        EXPECT_EQ(offered(), c.offer);
        EXPECT_TRUE(logged("Random Number: " + std::to_string(c.r)));
        EXPECT_TRUE(menu().granted.empty());
    }
}

TEST_F(Chest, TheKeyIsSpentBeforeTheRewardIsPaid) {
    startMenu();
    frames();
    EXPECT_TRUE(interactable("ChestManager.openChestButton"));
    random.force(239'999);
    tap("ChestManager.openChestButton");
    EXPECT_EQ(key(keys::KeyAmount), 1);
    EXPECT_EQ(text("RewardDisplayManager.amountText"), "x1");
    EXPECT_TRUE(active("RewardDisplayManager.goldKey"));
    EXPECT_FALSE(offered());

    // With the balance at 0 the button locks on the next frame, and the operation does nothing.
    store.setInt(keys::KeyAmount, 0);
    frames();
    EXPECT_FALSE(interactable("ChestManager.openChestButton"));
    component<ChestManager>().OpenChest();
    EXPECT_EQ(key(keys::KeyAmount), 0);
    EXPECT_EQ(countLogged("Random Number: 239999"), 1u);
    EXPECT_TRUE(logged("OpenChest: the key balance 0 holds no key; the chest stays closed"));
}

// The chest reads the balance as it spends the key: a free key claimed earlier in the same frame
// stays, and a key spent earlier in the frame is not spent again.
TEST_F(Chest, PressesInOneFrameSpendTheBalanceOfThatMoment) {
    startMenu();
    frames();
    ASSERT_TRUE(interactable("KeyRewardManager.getKeyButton"));
    tap("KeyRewardManager.getKeyButton");  // 2 keys
    random.force(240'000);                 // 10 money: no key back
    tap("ChestManager.openChestButton");
    EXPECT_EQ(key(keys::KeyAmount), 1);

    random.force(240'000);
    tap("ChestManager.openChestButton");
    EXPECT_EQ(key(keys::KeyAmount), 0);
    // The button's flag is last frame's: a third press finds no key and opens nothing.
    ASSERT_TRUE(interactable("ChestManager.openChestButton"));
    tap("ChestManager.openChestButton");
    EXPECT_EQ(key(keys::KeyAmount), 0);
    EXPECT_EQ(key(keys::MoneyAmount), 20);
    EXPECT_EQ(countLogged("Random Number: 240000"), 2u);
}

TEST_F(Chest, TheCarOutcomeGrantsTheFirstUnownedCarInOrder) {
    store.setInt("IsCar14Sold", 1);
    openOn(997'500);
    EXPECT_EQ(menu().granted, (std::vector<int>{9}));
    EXPECT_EQ(display().currentType, 4);
    EXPECT_EQ(display().currentAmount, 9);
    EXPECT_TRUE(active("RewardDisplayManager.carIcon[8]"));
    EXPECT_EQ(key(keys::KeyAmount), 0);
    EXPECT_EQ(key(keys::MoneyAmount), 0);

    // A stored value other than 1 is not ownership.
    store.setInt(keys::KeyAmount, 1);
    store.setInt("IsCar22Sold", 2);
    openOn(999'998);
    EXPECT_EQ(menu().granted, (std::vector<int>{22}));
}

TEST_F(Chest, WithEveryChestCarOwnedNothingIsPaidAndTheKeyStaysSpent) {
    ownEveryChestCar();  // cars 1, 23 and 28 stay unowned: the chest never grants them
    store.setInt(keys::MoneyAmount, 70);
    openOn(999'998);
    EXPECT_TRUE(menu().granted.empty());
    EXPECT_EQ(display().currentType, 5);
    EXPECT_TRUE(active("RewardDisplayManager.carOff"));
    EXPECT_FALSE(active("RewardDisplayManager.amountTextObj"));
    EXPECT_EQ(key(keys::KeyAmount), 0);
    EXPECT_EQ(key(keys::MoneyAmount), 70);
    EXPECT_FALSE(store.hasKey("IsCar28Sold"));
    EXPECT_TRUE(logged("Random Number: 999998"));
}

TEST_F(Chest, WithoutAMenuControllerTheWonCarIsStillStoredAsOwned) {
    withMenuManager = false;
    openOn(997'500);
    EXPECT_EQ(key("IsCar14Sold"), 1);
    EXPECT_EQ(display().currentAmount, 14);
    EXPECT_EQ(key(keys::KeyAmount), 0);
}

TEST_F(Chest, WithoutARewardDisplayThePaymentStandsAndIsLogged) {
    startMenu();
    frames();
    engine->destroy(display().gameObject());
    frames();
    random.force(500'000);
    tap("ChestManager.openChestButton");
    EXPECT_EQ(key(keys::MoneyAmount), 50);
    EXPECT_EQ(key(keys::KeyAmount), 0);
    EXPECT_TRUE(
        logged("No RewardDisplayManager in the scene: the reward (type 1, amount 50) is paid "
               "but not shown"));
    EXPECT_TRUE(logged("Random Number: 500000"));
}

TEST_F(Chest, TestAddKeyAddsToTheBalance) {
    startMenu();
    component<ChestManager>().TestAddKey(4);
    EXPECT_EQ(key(keys::KeyAmount), 5);
}

}  // namespace
}  // namespace sd
