/*
 * Steps the menu scene by hand and checks what MenuManager reads from and writes to a profile
 * store, what it shows and what it logs. A test fills the Menu fixture's store, and its `adjust`
 * hook where the bindings should differ, before start(), then acts through tap() for button
 * presses or call() for operations by name. Timing matters throughout: stored markers show when
 * the scene starts, so those tests go through restart(), while balances and the buy buttons' flags
 * follow the store at the next frame, so they need frames(1). A requested scene load also takes
 * effect in a later frame, not inside the call. The store and the log outlive a scene load, which
 * lets one test compare several starts.
 */
#include "menu/menu_manager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/car_handling.hpp"
#include "game/menu_content.hpp"
#include "game/scenes.hpp"
#include "platform/engine.hpp"
#include "profile/car_catalogue.hpp"
#include "profile/keys.hpp"
#include "profile/markers.hpp"

namespace sd {
namespace {

// One tick of sixty per second. Sixty of these doubles need not add up to exactly 1.0, so the
// tests of the one-second load wait stop at 59 frames or go on to 61 and don't depend on what
// frame 60 does.
constexpr double kFrame = 1.0 / 60.0;
// Logged when a menu with a privacy button starts in an engine that was given no service for it;
// the test that unbinds the button expects the line to be absent.
constexpr const char* kNoService = "Error: Object reference not set to an instance of an object";

// The shipped menu scene in an engine stepped by hand, with stand-ins for the boot and level
// scenes. `adjust` may change the menu's bindings after the scene is built, before it starts.
struct Menu {
    // The store and the browser are declared before the engine, which is given pointers to both.
    // Members are destroyed in reverse order, so the engine goes first and its pointers stay valid
    // for its whole life. The store is usable before start(), which is how a test prepares a
    // profile.
    MemoryStore store;
    RecordingBrowser browser;
    // Runs inside the scene builder, so it applies again on every load of the menu scene,
    // restart() included. Left empty, it is skipped. Set it before start(), or the first menu has
    // already been built without it.
    std::function<void(MenuManager&)> adjust;
    // Null until start(); the helpers below dereference it without a check, so only the store, the
    // browser and `adjust` may be touched earlier.
    std::unique_ptr<Engine> engine;

    // The menu's builder captures `this`, so the fixture must stay where it is once started. The
    // second service is null in every test here, which is why the tests can expect the messages
    // about a missing service.
    void start() {
        engine = std::make_unique<Engine>(Services{&store, nullptr, &browser});
        engine->registerScene(kBootScene, [](Scene& s) { s.create("Boot"); });
        engine->registerScene(kLevelScene, [](Scene& s) { s.create("Level"); });
        engine->registerScene(kMenuScene, [this](Scene& s) {
            buildMenuScene(s);
            if (!adjust) return;
            for (const auto& object : s.objects()) {
                if (auto* menu = object->getComponent<MenuManager>()) adjust(*menu);
            }
        });
        engine->startGame(kMenuScene);
    }
    // The menu scene loaded again, as the player coming back to it.
    void restart() {
        // The load is only requested here and the tick after it carries it out. Engine, store and
        // log stay the same, but the scene is built afresh, so take menu() again afterwards
        // instead of keeping a reference from before.
        engine->loadScene(kMenuScene);
        frames(1);
    }
    // Time moves only through this loop. Anything that depends on a refresh, a wait or a scene
    // load stands still between two calls.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->tick(kFrame);
    }
    // Looks the menu up on each call, so it gives the one of the scene active now. After an entry
    // has loaded the level scene there is none, and the throw ends the test with a message instead
    // of dereferencing null.
    MenuManager& menu() const {
        auto* m = engine->findObjectOfType<MenuManager>();
        if (!m) throw std::runtime_error("no MenuManager in the active scene");
        return *m;
    }
    // Returns the first live object with that name, so names used in tests have to be unique.
    // Objects under hidden parents are found too: on a fresh profile the Garage test reaches the
    // figures label inside an owned card that is not shown.
    GameObject& named(const std::string& name) const {
        for (GameObject* o : engine->liveObjects()) {
            if (o->hasName(name)) return *o;
        }
        throw std::runtime_error("no object named " + name);
    }
    Button& buttonNamed(const std::string& name) const {
        Button* b = named(name).getComponent<Button>();
        if (!b) throw std::runtime_error(name + " is not a button");
        return *b;
    }
    // A player's press: only a visible, interactable button can be pressed.
    void tap(const std::string& name) {
        // A failed ASSERT returns from tap() only, and the calling test runs on without the click.
        // Because the flag is refreshed by a frame, a test that sets the balance after start() has
        // to step a frame before tapping a buy button.
        Button& b = buttonNamed(name);
        ASSERT_TRUE(b.pressable()) << name << " cannot be pressed";
        b.click();
    }
    // Runs an operation by its registered name and without an argument, past any button. The
    // purchase tests use it to reach the operation's own checks when the button would refuse the
    // press.
    void call(const std::string& operation) {
        const Operation* op = MenuManager::classInfo().find(operation);
        ASSERT_NE(op, nullptr) << operation;
        engine->call(menu(), *op, OpArg::none());
    }
    // `from` is an index into the log; passing the log's size taken before an action limits the
    // search to lines written since.
    bool logged(const std::string& line, std::size_t from = 0) const {
        return engine->log().contains(line, from);
    }
    // Counts entries whose whole text equals `line`. A search for part of a line would be useless
    // for a text as short as "0".
    std::size_t count(const std::string& line) const {
        const auto& entries = engine->log().entries();
        return static_cast<std::size_t>(std::count_if(
            entries.begin(), entries.end(), [&](const LogEntry& e) { return e.text == line; }));
    }
};

// Gives the name the scene uses for a button bound to an array slot: slotName("BuyButtons", 0) is
// "MenuManager.BuyButtons[0]". Slots count from car 2, so car 22 is slot 20.
std::string slotName(std::string_view field, int slot) {
    return "MenuManager." + std::string(field) + "[" + std::to_string(slot) + "]";
}

// With an empty store the start has to write the default keys itself. hasKey is checked besides
// getInt because a key that was never written also reads as 0, so the value alone would not show
// that it was created.
TEST(MenuStart, FreshProfileCreatesItsKeysAndShowsEverythingNotOwnedAndNew) {
    Menu m;
    m.start();
    for (auto key : {keys::cocheIndex, keys::rateStatus, keys::FirstWin, keys::CarType}) {
        EXPECT_TRUE(m.store.hasKey(key)) << key;
        EXPECT_EQ(m.store.getInt(key), 0) << key;
    }
    for (const MarkerGroupInfo& group : kMarkerGroups) {
        EXPECT_TRUE(m.store.hasKey(group.counterKey)) << group.counterKey;
        EXPECT_EQ(m.store.getInt(group.counterKey), 0);
    }
    EXPECT_TRUE(m.logged("0"));
    EXPECT_TRUE(m.logged(kNoService));
    EXPECT_EQ(m.engine->time.targetFrameRate, 60);

    MenuManager& menu = m.menu();
    for (const CatalogueCar& car : kCarCatalogue) {
        SCOPED_TRACE(car.key);
        EXPECT_TRUE(menu.BuyButtons[car.slot]->gameObject().activeSelf());
        EXPECT_FALSE(menu.CarButtons[car.slot]->interactable);
        EXPECT_FALSE(menu.CardCards[car.slot]->activeSelf());
        EXPECT_TRUE(menu.GreyCardCards[car.slot]->activeSelf());
    }
    EXPECT_FALSE(menu.FR_Buttons[0]->interactable);
    EXPECT_TRUE(menu.FR_BuyButtons[0]->gameObject().activeSelf());
    EXPECT_FALSE(menu.FR_Cards[0]->activeSelf());
    EXPECT_TRUE(menu.FR_GreyCards[0]->activeSelf());

    // Car picture 0 and the look of car type 0, nothing else.
    for (std::size_t i = 0; i < menu.CarImages.size(); ++i) {
        EXPECT_EQ(menu.CarImages[i]->activeSelf(), i == 0) << i;
    }
    for (std::size_t i = 0; i < menu.GarageTypeBackgrounds.size(); ++i) {
        EXPECT_EQ(menu.GarageTypeBackgrounds[i]->activeSelf(), i == 0) << i;
        EXPECT_EQ(menu.GarageTypeTops[i]->activeSelf(), i == 0) << i;
    }

    // The season entry left the garage carousel, which now has car 1 and 26 slots as pages.
    GameObject& season = *menu.carSummerSeasson24;
    EXPECT_FALSE(season.activeSelf());
    EXPECT_EQ(season.parent(), menu.offContainer.get());
    EXPECT_EQ(m.named("GarageCarousel").transform().childCount(), 27u);

    for (auto* mode : {&menu.PD_GM_MR, &menu.PD_GM_CR, &menu.PD_GM_SR, &menu.PD_GM_PL,
                       &menu.PD_GM_FR, &menu.PD_GM_Season}) {
        EXPECT_TRUE((*mode)->activeSelf());
    }
    // Counts the dots over all six lists: one for each of the 51 level entries plus the single
    // free-roam map. Adding a level changes this total and the entry count in the LevelEntries
    // test together.
    int shown = 0;
    for (auto* list :
         {&menu.PD_MR, &menu.PD_CR, &menu.PD_SR, &menu.PD_PL, &menu.PD_FR, &menu.PD_Season}) {
        for (const auto& dot : *list) shown += dot->activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(shown, 52);
}

// The log is not cleared by a scene load, so the count staying at 1 shows that the second start
// added no further "0" line. The selection is written between the starts and read by the second
// one.
TEST(MenuStart, LaterStartLogsNoNpaLineAndShowsTheStoredSelection) {
    Menu m;
    m.start();
    ASSERT_EQ(m.count("0"), 1u);
    m.store.setInt(keys::cocheIndex, 3);
    m.store.setInt(keys::CarType, 4);
    m.restart();
    EXPECT_EQ(m.count("0"), 1u);
    MenuManager& menu = m.menu();
    for (std::size_t i = 0; i < menu.CarImages.size(); ++i) {
        EXPECT_EQ(menu.CarImages[i]->activeSelf(), i == 3) << i;
    }
    EXPECT_TRUE(menu.GarageTypeBackgrounds[4]->activeSelf());
    EXPECT_TRUE(menu.GarageTypeTops[4]->activeSelf());
    EXPECT_FALSE(menu.GarageTypeBackgrounds[0]->activeSelf());
}

// 99 lies past the last picture and -1 before the first look, so both ends of the range check are
// covered. The log size is taken after the start and compared three frames later, so a complaint
// repeated every frame would fail the test.
TEST(MenuStart, SelectionOutsideTheGarageShowsNoPictureAndNoLook) {
    Menu m;
    m.store.setInt(keys::cocheIndex, 99);
    m.store.setInt(keys::CarType, -1);
    m.start();
    const std::size_t lines = m.engine->log().size();
    MenuManager& menu = m.menu();
    for (const auto& picture : menu.CarImages) EXPECT_FALSE(picture->activeSelf());
    for (const auto& look : menu.GarageTypeBackgrounds) EXPECT_FALSE(look->activeSelf());
    for (const auto& top : menu.GarageTypeTops) EXPECT_FALSE(top->activeSelf());
    m.frames(3);
    EXPECT_EQ(m.engine->log().size(), lines);
}

// Ownership is equality with 1, not "non-zero": slot 4 holds 2 and must look unowned. The slot is
// the car number minus 2, so car 5 is slot 3 and car 28 slot 26.
TEST(MenuStart, OwnershipKeysShowOnlyTheValueOneAsOwned) {
    Menu m;
    m.store.setInt("IsCar5Sold", 1);   // slot 3
    m.store.setInt("IsCar6Sold", 2);   // slot 4
    m.store.setInt("IsCar28Sold", 1);  // slot 26, the daily gift's car
    m.store.setInt(kFreeRoamMapKey, 1);
    m.start();
    MenuManager& menu = m.menu();
    for (int slot : {3, 26}) {
        SCOPED_TRACE(slot);
        EXPECT_TRUE(menu.CarButtons[slot]->interactable);
        EXPECT_FALSE(menu.BuyButtons[slot]->gameObject().activeSelf());
        EXPECT_TRUE(menu.CardCards[slot]->activeSelf());
        EXPECT_FALSE(menu.GreyCardCards[slot]->activeSelf());
    }
    EXPECT_FALSE(menu.CarButtons[4]->interactable);
    EXPECT_TRUE(menu.GreyCardCards[4]->activeSelf());
    EXPECT_TRUE(menu.FR_Buttons[0]->interactable);
    EXPECT_FALSE(menu.FR_BuyButtons[0]->gameObject().activeSelf());
    EXPECT_TRUE(menu.FR_Cards[0]->activeSelf());
    EXPECT_FALSE(menu.FR_GreyCards[0]->activeSelf());
}

// Presence of the key and ownership are separate questions. A stored 0 keeps the entry in the
// carousel, for 28 children instead of 27, while slot 21 (car 23) still shows its grey card and a
// disabled button.
TEST(MenuStart, SeasonKeyPresentKeepsTheEntryInTheCarouselEvenWhenNotOwned) {
    Menu m;
    m.store.setInt("IsCar23SS24Sold", 0);
    m.start();
    MenuManager& menu = m.menu();
    GameObject& carousel = m.named("GarageCarousel");
    EXPECT_TRUE(menu.carSummerSeasson24->activeSelf());
    EXPECT_EQ(menu.carSummerSeasson24->parent(), &carousel);
    EXPECT_EQ(carousel.transform().childCount(), 28u);
    EXPECT_FALSE(menu.CarButtons[21]->interactable);
    EXPECT_TRUE(menu.GreyCardCards[21]->activeSelf());
}

// The bars of a garage card's figures label: for each line, its name and its filled squares out
// of ten; a line that is not ten squares, a space and a name counts as -1.
std::map<std::string, int> figureBars(const std::string& text) {
    // Both marks are three bytes long, so removing kFilled.size() bytes steps over either one. A
    // replacement mark of another length would break the loop in figureBars.
    static constexpr std::string_view kFilled = "\xE2\x96\xA0", kEmpty = "\xE2\x96\xA1";
    std::map<std::string, int> bars;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::string_view rest = line;
        int filled = 0, squares = 0;
        // Consumes the leading squares only. Empty ones after filled ones, or the other way round,
        // count alike, so the order of the squares within a bar is not checked.
        for (; rest.starts_with(kFilled) || rest.starts_with(kEmpty); ++squares) {
            if (rest.starts_with(kFilled)) ++filled;
            rest.remove_prefix(kFilled.size());
        }
        const bool bar = squares == 10 && rest.starts_with(' ');
        // Seven filled and three empty squares before " Speed" give {"Speed", 7}. With nine
        // squares the text is kept as it stands, leading space included, and maps to -1, so a
        // malformed line can't equal an expected one. A name that occurs twice keeps its last
        // line.
        bars[std::string(bar ? rest.substr(1) : rest)] = bar ? filled : -1;
    }
    return bars;
}

// Each card of the garage, owned and greyed alike, shows its car's speed, grip and weight as the
// handling table grades them; a heavy car weighs more there than a sport car.
TEST(Garage, EveryCardShowsItsCarsFiguresAsBars) {
    Menu m;
    m.start();
    MenuManager& menu = m.menu();
    using menu_content::GarageCar, menu_content::kCars;
    // Filled while the cards are checked and read by the comparison at the end. Both cards of a
    // car write the same entry, the grey one last.
    std::map<int, int> weightShown;  // car number -> its card's weight bar
    for (const GarageCar& car : kCars) {
        SCOPED_TRACE(car.name);
        // Cars are numbered from 1 while the handling table is addressed by index, so the number
        // is converted first; the card arrays below need a different offset, the number minus 2.
        const auto index = static_cast<std::size_t>(menu_content::carIndexOf(car.car));
        const car_handling::Figures f = car_handling::figuresOf(index);
        const std::map<std::string, int> expected = {
            {"Speed", f.speed}, {"Grip", f.grip}, {"Weight", f.weight}};
        const std::string number = std::to_string(car.car);
        std::vector<std::pair<std::string, const GameObject*>> cards;
        // Car 1 has no slot in the owned and grey arrays, and 1 - 2 converted to size_t would be a
        // huge index. Its one card is therefore found by name.
        if (car.car == 1) {
            cards = {{"Figures_1", &m.named("Card_1")}};
        } else {
            const auto slot = static_cast<std::size_t>(car.car - 2);
            cards = {{"Figures_" + number, menu.CardCards[slot].get()},
                     {"GreyFigures_" + number, menu.GreyCardCards[slot].get()}};
        }
        for (const auto& [name, card] : cards) {
            GameObject& figures = m.named(name);
            // A label of the right name could still hang on the wrong card. Comparing the parent
            // ties each label to the card of its slot.
            EXPECT_EQ(figures.parent(), card) << name;
            EXPECT_TRUE(figures.activeSelf()) << name;
            const Text* text = figures.getComponent<Text>();
            ASSERT_NE(text, nullptr) << name;
            const std::map<std::string, int> shown = figureBars(text->text);
            EXPECT_EQ(shown, expected) << name << ":\n" << text->text;
            weightShown[car.car] = shown.contains("Weight") ? shown.at("Weight") : -1;
        }
    }
    // Compares every heavy car with every sport car, using the bars actually read from the labels,
    // so one heavy car graded no higher than one sport car is enough to fail.
    for (const GarageCar& heavy : kCars) {
        for (const GarageCar& sport : kCars) {
            if (heavy.carType != menu_content::Heavy || sport.carType != menu_content::Sport) {
                continue;
            }
            EXPECT_GT(weightShown[heavy.car], weightShown[sport.car])
                << heavy.name << ", " << sport.name;
        }
    }
}

// The button is unbound after the scene is built but before the menu starts, so the start itself
// sees the null binding.
TEST(MenuStart, NoPrivacyButtonBoundAsksNoServiceAndLogsNothing) {
    Menu m;
    m.adjust = [](MenuManager& menu) { menu._privacyButton = nullptr; };
    m.start();
    EXPECT_FALSE(m.logged(kNoService));
}

// Each buy button is pressable from exactly its price on; car 28's never is.
TEST(MenuRefresh, BuyButtonsFollowTheBalanceAgainstEachPrice) {
    Menu m;
    m.start();
    MenuManager& menu = m.menu();
    for (const CatalogueCar& car : kCarCatalogue) {
        // Car 28 has an empty purchase operation and therefore no price to test here; it is
        // checked on its own at the end.
        if (car.buy.empty()) continue;
        SCOPED_TRACE(car.key);
        // Both sides of the boundary are tested, with a frame after each write so that the flag is
        // recomputed. For car 2 that is 299, not pressable, and then 300, pressable.
        m.store.setInt(keys::MoneyAmount, car.price - 1);
        m.frames(1);
        EXPECT_FALSE(menu.BuyButtons[car.slot]->interactable);
        m.store.setInt(keys::MoneyAmount, car.price);
        m.frames(1);
        EXPECT_TRUE(menu.BuyButtons[car.slot]->interactable);
    }
    m.store.setInt(keys::MoneyAmount, kFreeRoamMapPrice - 1);
    m.frames(1);
    EXPECT_FALSE(menu.FR_BuyButtons[0]->interactable);
    m.store.setInt(keys::MoneyAmount, kFreeRoamMapPrice);
    m.frames(1);
    EXPECT_TRUE(menu.FR_BuyButtons[0]->interactable);

    // With the largest balance the type can hold, no price could be out of reach, so a disabled
    // button 26 shows that car 28 is not for sale at all.
    m.store.setInt(keys::MoneyAmount, std::numeric_limits<std::int32_t>::max());
    m.frames(1);
    EXPECT_FALSE(menu.BuyButtons[26]->interactable);
}

TEST(MenuRefresh, BalancesFollowTheProfileWithinOneFrame) {
    Menu m;
    m.start();
    MenuManager& menu = m.menu();
    struct Case {
        std::int32_t money, keys;
        const char* moneyText;
        const char* keyText;
    };
    // The cases cover zero, negative values and the lowest 32-bit integer, whose magnitude does
    // not fit in the same type; a formatter that negates the number before printing would go wrong
    // there. The last case also leaves the balances that the label check below expects back.
    for (const Case& c :
         {Case{0, 0, "0", "0"}, Case{1234567, 12, "1234567", "12"}, Case{-250, -1, "-250", "-1"},
          Case{std::numeric_limits<std::int32_t>::min(), 2000000000, "-2147483648",
               "2000000000"}}) {
        m.store.setInt(keys::MoneyAmount, c.money);
        m.store.setInt(keys::KeyAmount, c.keys);
        m.frames(1);
        EXPECT_EQ(menu.moneyText->text, c.moneyText);
        EXPECT_EQ(menu.keyText->text, c.keyText);
    }
    // A label written over since (by a script) shows the balance again at the next frame, even
    // though the balance has not moved; so does a label that shows it with more after it.
    menu.moneyText->text = "0";
    menu.keyText->text = "20000000001";
    m.frames(1);
    EXPECT_EQ(menu.moneyText->text, "-2147483648");
    EXPECT_EQ(menu.keyText->text, "2000000000");
}

// A purchase switches the two buttons at once but leaves the cards alone until the scene starts
// again. The frame before the tap brings the buy button's flag up to date, and the one after it
// lets the money label show the new balance.
TEST(Purchase, BuyingCar2AtExactlyItsPriceOwnsItAndKeepsTheGreyCardUntilTheNextStart) {
    Menu m;
    m.store.setInt(keys::MoneyAmount, 300);
    m.start();
    m.frames(1);
    m.tap(slotName("BuyButtons", 0));
    EXPECT_EQ(m.store.getInt(keys::MoneyAmount), 0);
    EXPECT_EQ(m.store.getInt("IsCar2Sold"), 1);
    MenuManager& menu = m.menu();
    EXPECT_TRUE(menu.CarButtons[0]->interactable);
    EXPECT_FALSE(menu.BuyButtons[0]->gameObject().activeSelf());
    EXPECT_TRUE(menu.GreyCardCards[0]->activeSelf());
    EXPECT_FALSE(menu.CardCards[0]->activeSelf());
    m.frames(1);
    EXPECT_EQ(menu.moneyText->text, "0");

    m.restart();
    EXPECT_TRUE(m.menu().CardCards[0]->activeSelf());
    EXPECT_FALSE(m.menu().GreyCardCards[0]->activeSelf());
}

// Every buy button of the scene is bound to its own car's purchase.
TEST(Purchase, EveryBuyButtonBuysItsOwnCarAtItsPrice) {
    Menu m;
    // A stored 0 is enough to keep the season entry without owning the car, so the loop can buy
    // car 23 like the others.
    m.store.setInt("IsCar23SS24Sold", 0);  // the season entry stays, its buy button too
    m.start();
    for (const CatalogueCar& car : kCarCatalogue) {
        if (car.buy.empty()) continue;
        SCOPED_TRACE(car.key);
        // The 7 left over proves that exactly the price was taken: a wrong price, or a balance
        // simply set to 0, would give another remainder. The key check then shows that the button
        // bought its own car and not a neighbour.
        m.store.setInt(keys::MoneyAmount, car.price + 7);
        m.frames(1);
        m.tap(slotName("BuyButtons", car.slot));
        EXPECT_EQ(m.store.getInt(keys::MoneyAmount), 7);
        EXPECT_EQ(m.store.getInt(car.key), 1);
    }
}

// tap() requires a pressable button, so this also shows that the buy button of slot 21 does not
// depend on the hidden carousel entry. The purchase creates the key, and the next start puts the
// entry back because the key now exists.
TEST(Purchase, SeasonCarCanBeBoughtWhileItsEntryIsOutOfTheCarousel) {
    Menu m;
    m.store.setInt(keys::MoneyAmount, 1000);
    m.start();
    m.frames(1);
    ASSERT_FALSE(m.menu().carSummerSeasson24->activeInHierarchy());
    m.tap(slotName("BuyButtons", 21));
    EXPECT_EQ(m.store.getInt("IsCar23SS24Sold"), 1);
    EXPECT_EQ(m.store.getInt(keys::MoneyAmount), 0);
    m.restart();
    EXPECT_TRUE(m.menu().carSummerSeasson24->activeInHierarchy());
    EXPECT_TRUE(m.menu().CardCards[21]->activeSelf());
}

// 2000 - 1500 leaves 500. Unlike the cars, the map has its own key and its own arrays of buttons
// and cards, so it is tested apart from the catalogue.
TEST(Purchase, FreeRoamMapCosts1500) {
    Menu m;
    m.store.setInt(keys::MoneyAmount, 2000);
    m.start();
    m.frames(1);
    m.tap("MenuManager.FR_BuyButtons[0]");
    EXPECT_EQ(m.store.getInt(keys::MoneyAmount), 500);
    EXPECT_EQ(m.store.getInt(kFreeRoamMapKey), 1);
    EXPECT_TRUE(m.menu().FR_Buttons[0]->interactable);
    EXPECT_FALSE(m.menu().FR_BuyButtons[0]->gameObject().activeSelf());
}

// A purchase reads the balance as it spends: one the balance does not cover, or of a car owned
// already, spends nothing and changes no button, whatever the button's flag said.
TEST(Purchase, APurchaseTheBalanceDoesNotCoverOrOfAnOwnedCarSpendsNothing) {
    struct Case {
        std::int32_t money;
        const char* op;
        std::string_view key;
        bool owned;
        std::string log;
    };
    // The second case guards against wrap-around: -2147483548 minus 9600 lies below the lowest
    // 32-bit value, so a check that subtracts first and looks at the sign afterwards could be
    // fooled. Comparing the balance with the price is not affected.
    const Case cases[] = {
        {9599, "BuyCar7", "IsCar7Sold", false,
         "BuyCar7: the balance 9599 does not cover the price 9600; nothing is bought"},
        {std::numeric_limits<std::int32_t>::min() + 100, "BuyCar7", "IsCar7Sold", false,
         "BuyCar7: the balance -2147483548 does not cover the price 9600; nothing is bought"},
        {-1, "BuyCar14", "IsCar14Sold", false,
         "BuyCar14: the balance -1 does not cover the price 100; nothing is bought"},
        {1499, "Buy_FR1", kFreeRoamMapKey, false,
         "Buy_FR1: the balance 1499 does not cover the price 1500; nothing is bought"},
        {5000, "BuyCar2", "IsCar2Sold", true, "BuyCar2: car 2 is owned already; nothing is spent"},
        {5000, "Buy_FR1", kFreeRoamMapKey, true,
         "Buy_FR1: the free-roam map is owned already; nothing is spent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        // A new fixture for every case, so that neither the balance nor the log of one case can
        // satisfy the checks of the next.
        Menu m;
        m.store.setInt(keys::MoneyAmount, c.money);
        if (c.owned) m.store.setInt(c.key, 1);
        m.start();
        // Called by name because tap() would stop at the disabled or hidden button, and the
        // operation's own refusal would never run.
        m.call(c.op);
        EXPECT_EQ(m.store.getInt(keys::MoneyAmount), c.money);
        EXPECT_EQ(m.store.getInt(c.key), c.owned ? 1 : 0);
        EXPECT_TRUE(m.logged(c.log));
    }
}

// Two buy presses before the next frame's refresh: the second reads the balance the first left.
TEST(Purchase, TwoPressesInOneFrameNeverOverdraw) {
    Menu m;
    m.store.setInt(keys::MoneyAmount, 300);
    m.start();
    m.frames(1);
    ASSERT_TRUE(m.menu().BuyButtons[0]->interactable);   // car 2, 300
    ASSERT_TRUE(m.menu().BuyButtons[20]->interactable);  // car 22, 250
    m.tap(slotName("BuyButtons", 0));
    m.tap(slotName("BuyButtons", 20));
    EXPECT_EQ(m.store.getInt(keys::MoneyAmount), 0);
    EXPECT_EQ(m.store.getInt("IsCar2Sold"), 1);
    EXPECT_EQ(m.store.getInt("IsCar22Sold"), 0);
    EXPECT_TRUE(m.menu().BuyButtons[20]->gameObject().activeSelf());
    EXPECT_FALSE(m.menu().CarButtons[20]->interactable);
    EXPECT_TRUE(
        m.logged("BuyCar22: the balance 0 does not cover the price 250; nothing is bought"));
}

// The rewards reach the reward cars by name only; every one must be there, and show its slot as
// owned at once without touching the balance.
TEST(RewardCar, EveryRewardCarIsRegisteredAndOwnsItsSlotAtOnce) {
    Menu m;
    m.store.setInt(keys::MoneyAmount, 42);
    m.start();
    int rewards = 0;
    for (const CatalogueCar& car : kCarCatalogue) {
        const std::string name = "RewardCar" + std::to_string(car.car);
        // Car 23 has no reward operation, so 26 of the 27 catalogue cars are counted. Its absence
        // is asserted, so adding one means changing this test as well.
        if (car.car == 23) {
            EXPECT_EQ(MenuManager::classInfo().find(name), nullptr);
            continue;
        }
        SCOPED_TRACE(name);
        ++rewards;
        m.call(name);
        MenuManager& menu = m.menu();
        EXPECT_EQ(m.store.getInt(car.key), 1);
        EXPECT_TRUE(menu.CarButtons[car.slot]->interactable);
        EXPECT_FALSE(menu.BuyButtons[car.slot]->gameObject().activeSelf());
        EXPECT_TRUE(menu.CardCards[car.slot]->activeSelf());
        EXPECT_FALSE(menu.GreyCardCards[car.slot]->activeSelf());
    }
    EXPECT_EQ(rewards, 26);
    EXPECT_EQ(m.store.getInt(keys::MoneyAmount), 42);
    EXPECT_EQ(MenuManager::classInfo().find("BuyCar28"), nullptr);
    EXPECT_EQ(MenuManager::classInfo().find("BuyCar23"), nullptr);
}

// The arguments include values such as -5 for the level, which must be stored as given: the
// setters neither clamp nor reject. Looking each one up by name also shows that it is registered
// for the scene's buttons.
TEST(Selections, EachSetterStoresItsArgumentUnchanged) {
    Menu m;
    m.start();
    struct Case {
        const char* operation;
        std::int32_t arg;
        std::string_view key;
    };
    for (const Case& c :
         {Case{"elegirCoche", 3, keys::cocheIndex}, Case{"SetCarType", 4, keys::CarType},
          Case{"SetGameMode", 7, keys::GameMode}, Case{"loadLevel", -5, keys::levelActual},
          Case{"SetCameraDistance", 2, keys::CameraDistance}, Case{"SelectSkybox", 9, keys::Skybox},
          Case{"FreeRoamSt", 1, keys::FreeRoam}}) {
        SCOPED_TRACE(c.operation);
        const Operation* op = MenuManager::classInfo().find(c.operation);
        ASSERT_NE(op, nullptr);
        m.engine->call(m.menu(), *op, OpArg::of(c.arg));
        EXPECT_EQ(m.store.getInt(c.key), c.arg);
    }
    m.call("CarAngleLow");
    EXPECT_EQ(m.store.getInt(keys::CarAngle), 1);
    m.call("CarAngleHigh");
    EXPECT_EQ(m.store.getInt(keys::CarAngle), 2);
}

// Calling elegirCoche directly changes the stored choice but not the screen, so picture 0 stays.
// The button's press runs further operations after it, and those store the type and swap the
// picture. Car 4 is marked as owned before the start.
TEST(Selections, ChoosingACarShowsItsPictureOnlyThroughSetGarage) {
    Menu m;
    m.store.setInt("IsCar4Sold", 1);
    m.start();
    MenuManager& menu = m.menu();
    m.menu().elegirCoche(3);
    EXPECT_TRUE(menu.CarImages[0]->activeSelf());
    EXPECT_FALSE(menu.CarImages[3]->activeSelf());
    // The garage's select button stores the car and its type and refreshes the garage.
    m.tap("MenuManager.elegirCoche(3)");
    EXPECT_EQ(m.store.getInt(keys::CarType), menu_content::kCars[3].carType);
    EXPECT_TRUE(menu.CarImages[3]->activeSelf());
    EXPECT_FALSE(menu.CarImages[0]->activeSelf());
    EXPECT_TRUE(menu.GarageTypeBackgrounds[menu_content::kCars[3].carType]->activeSelf());
}

// The recording browser keeps what it was asked to open. The list must hold the web address alone,
// so the file address was dropped before it reached the browser.
TEST(Selections, LinksOpenOnlyWebAddressesAndQuitEndsTheGame) {
    Menu m;
    m.start();
    m.menu().urlManager("https://stuntdrive.example/more-games");
    m.menu().urlManager("file:///etc/passwd");
    EXPECT_EQ(m.browser.opened,
              (std::vector<std::string>{"https://stuntdrive.example/more-games"}));
    m.tap("MenuManager.exitGameButton");
    EXPECT_TRUE(m.engine->quitRequested());
}

TEST(ConsentReset, DestroysTheServiceObjectForgetsTheChoiceAndLoadsTheBootScene) {
    Menu m;
    m.store.setInt(keys::npa, -1);
    m.start();
    GameObject& service = m.engine->activeScene()->create("AdService");
    service.setTag("AdmobTag");
    // Marked to survive scene loads, so the load of the boot scene would not remove it. If the
    // reset did not destroy it explicitly, it would live on.
    m.engine->dontDestroyOnLoad(service);
    Ref<GameObject> kept(service);
    m.tap("MenuManager.EliminarGDPRPref");
    EXPECT_FALSE(m.store.hasKey(keys::npa));
    // Checked before any frame runs: the reference is already empty, so the object was destroyed
    // during the press and not by the scene change that follows.
    EXPECT_FALSE(kept);
    m.frames(1);
    EXPECT_EQ(m.engine->activeSceneIndex(), kBootScene);
}

TEST(ConsentReset, WithoutAServiceObjectStillResetsLogsAndLoadsTheBootScene) {
    Menu m;
    m.store.setInt(keys::npa, -1);
    m.start();
    // Taken after the start so that only lines written by the press are searched.
    const std::size_t from = m.engine->log().size();
    m.tap("MenuManager.EliminarGDPRPref");
    EXPECT_FALSE(m.store.hasKey(keys::npa));
    EXPECT_TRUE(m.logged(
        "EliminarGDPRPref: no object is tagged \"AdmobTag\", so no advertising service was reset; "
        "the consent choice is cleared and the boot scene loads",
        from));
    m.frames(1);
    EXPECT_EQ(m.engine->activeSceneIndex(), kBootScene);
}

// The operation must give up before it pauses the audio: with no advertisement shown, nothing
// would come to resume it.
TEST(Interstitial, WithoutAServiceTheMenuSaysSoAndKeepsItsAudio) {
    Menu m;
    m.start();
    m.call("ShowIntersAd");
    EXPECT_TRUE(m.logged("Error: No ha cargado el gameobject Admobpru."));
    EXPECT_FALSE(m.engine->audio.paused);
}

// A group's dots and its mode dot come from different keys. The CR counter of 8 hides the mode dot
// although no single CR key is set, and a counter above the group's size, 20 here, hides it as
// well instead of being taken for unfinished. In the MR list the index is the key's number minus
// 1, so key 5 is dot 4.
TEST(Markers, ShowTheKeysAndCountersAsStoredAtTheStart) {
    Menu m;
    m.store.setInt("PolkaDot_MR_5", 1);
    m.store.setInt("PolkaDot_MR_Counter", 1);
    m.store.setInt("PolkaDot_SS24_Counter", 20);  // more than the group has: hidden
    m.store.setInt("PolkaDot_CR_Counter", 8);     // the whole group cleared
    m.start();
    MenuManager& menu = m.menu();
    EXPECT_TRUE(menu.PD_MR[3]->activeSelf());
    EXPECT_FALSE(menu.PD_MR[4]->activeSelf());
    EXPECT_TRUE(menu.PD_GM_MR->activeSelf());
    EXPECT_FALSE(menu.PD_GM_Season->activeSelf());
    EXPECT_FALSE(menu.PD_GM_CR->activeSelf());
    EXPECT_TRUE(menu.PD_GM_SR->activeSelf());
    EXPECT_EQ(menu.counter_PD_Season, 20);
    EXPECT_EQ(menu.counter_PD_CR, 8);
    EXPECT_EQ(menu.counter_PD_MR, 1);
}

// A marker follows its key at every start, however the key came or went in between: deleted, or
// written by something other than the marker's own operation, or held by another profile.
TEST(Markers, EachStartShowsTheKeysAsTheyAreThen) {
    Menu m;
    m.store.setInt("PolkaDot_MR_5", 1);
    m.start();
    EXPECT_FALSE(m.menu().PD_MR[4]->activeSelf());
    m.restart();
    EXPECT_FALSE(m.menu().PD_MR[4]->activeSelf());
    m.store.deleteKey("PolkaDot_MR_5");
    m.restart();
    EXPECT_TRUE(m.menu().PD_MR[4]->activeSelf());
    m.store.setString("PolkaDot_MR_6", "x");
    m.restart();
    EXPECT_FALSE(m.menu().PD_MR[5]->activeSelf());

    // A second profile in the same process. Its dot 5 must show while the first profile's stays
    // hidden, which would fail if marker state were kept in something shared between menus instead
    // of read from each store.
    Menu other;
    other.start();
    EXPECT_TRUE(other.menu().PD_MR[5]->activeSelf());
    m.restart();
    EXPECT_FALSE(m.menu().PD_MR[5]->activeSelf());
}

// Three calls raise the counter to 2, because repeating SetPD_CR_3 adds nothing and SetPD_SP_1
// counts in the same group. The SP marker takes dot 0 of that list, which puts CR_3 at index 3 and
// not 2.
TEST(Markers, ClearingCountsOnceAndShowsAtTheNextStart) {
    Menu m;
    m.start();
    m.call("SetPD_CR_3");
    m.call("SetPD_CR_3");
    m.call("SetPD_SP_1");
    EXPECT_EQ(m.store.getInt("PolkaDot_CR_3"), 1);
    EXPECT_EQ(m.store.getInt("PolkaDot_SP_1"), 1);
    EXPECT_EQ(m.store.getInt("PolkaDot_CR_Counter"), 2);
    EXPECT_TRUE(m.menu().PD_CR[3]->activeSelf());  // still on screen
    m.restart();
    EXPECT_FALSE(m.menu().PD_CR[3]->activeSelf());
    EXPECT_FALSE(m.menu().PD_CR[0]->activeSelf());
    EXPECT_TRUE(m.menu().PD_CR[1]->activeSelf());
    for (const Marker& marker : markers()) {
        EXPECT_NE(MenuManager::classInfo().find(marker.operation), nullptr) << marker.operation;
    }
}

// Each level entry clears its own marker and selects the level that the level list holds for that
// marker, its group's game mode and no free roam, then starts the level scene.
TEST(LevelEntries, EveryEntryOpensTheLevelOfItsOwnMarker) {
    Menu m;
    m.start();
    int entries = 0;
    for (const Marker& marker : markers()) {
        // The free-roam marker belongs to the map's own button, not to a level entry, so 51 of the
        // 52 markers are checked here.
        if (marker.group == MarkerGroup::FreeRoam) continue;
        SCOPED_TRACE(marker.operation);
        ++entries;
        Button& entry = m.buttonNamed("MenuManager." + marker.operation);
        const auto& clicks = entry.clicks();
        // The five operations are checked in the order a press runs them. The scene load comes
        // last, so the marker, mode, level and free-roam flag are stored before the level scene is
        // asked for.
        ASSERT_EQ(clicks.size(), 5u);
        EXPECT_EQ(clicks[0].operation->name, marker.operation);
        EXPECT_EQ(clicks[1].operation->name, "SetGameMode");
        EXPECT_EQ(clicks[2].operation->name, "loadLevel");
        // Goes from the level number back to its marker and compares the keys, so an entry that
        // clears one marker but opens another's level is caught.
        const Marker* opened = markerForLevel(clicks[2].arg.i);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->key, marker.key);
        EXPECT_EQ(clicks[3].operation->name, "FreeRoamSt");
        EXPECT_EQ(clicks[3].arg.i, 0);
        EXPECT_EQ(clicks[4].operation->name, "loadScene");
        EXPECT_EQ(clicks[4].arg.i, kLevelScene);
    }
    EXPECT_EQ(entries, 51);
}

// The choice is stored and the loading screen shown within the press itself; only the change of
// scene waits.
TEST(LevelEntries, OpeningAParkourLevelStoresTheChoiceAndLoadsTheLevelSceneAfterOneSecond) {
    Menu m;
    m.store.setInt(keys::gamesPlayed, 3);
    m.store.setInt(keys::ShowStartAd, 1);
    m.start();
    m.tap("MenuManager.SetPD_PL_3");
    EXPECT_EQ(m.store.getInt("PolkaDot_PL_3"), 1);
    EXPECT_EQ(m.store.getInt("PolkaDot_PL_Counter"), 1);
    EXPECT_EQ(m.store.getInt(keys::GameMode), menu_content::Parkour);
    EXPECT_EQ(m.store.getInt(keys::levelActual), 33);
    EXPECT_EQ(m.store.getInt(keys::FreeRoam), 0);
    EXPECT_FALSE(m.menu().mainCanvas->activeSelf());
    EXPECT_TRUE(m.menu().loadingScreen->activeSelf());
    EXPECT_TRUE(m.logged("WaitingLoadingTime"));

    // 59/60 of a second is short of the wait and 61/60 is past it. Two more frames are run because
    // the load is requested in one frame and carried out in the next.
    m.frames(59);
    EXPECT_EQ(m.engine->activeSceneIndex(), kMenuScene);
    EXPECT_FALSE(m.logged("ExecutingGoScene"));
    m.frames(2);
    EXPECT_TRUE(m.logged("ExecutingGoScene"));
    EXPECT_EQ(m.store.getInt(keys::ShowStartAd), 2);
    EXPECT_EQ(m.engine->activeSceneIndex(), kLevelScene);
}

// The counterpart of the parkour test: with gamesPlayed at 2 instead of 3 the mark stays at 1,
// while the level loads just the same.
TEST(LevelEntries, TheStartAdMarkNeedsThreeAppStarts) {
    Menu m;
    m.store.setInt(keys::gamesPlayed, 2);
    m.store.setInt(keys::ShowStartAd, 1);
    m.start();
    m.tap("MenuManager.SetPD_MR_1");
    m.frames(61);
    EXPECT_EQ(m.store.getInt(keys::ShowStartAd), 1);
    EXPECT_EQ(m.engine->activeSceneIndex(), kLevelScene);
    EXPECT_EQ(m.store.getInt(keys::levelActual), 50);
}

TEST(LevelEntries, AStartedLoadIgnoresASecondEntryOnceItHasPassedItsWait) {
    Menu m;
    m.start();
    MenuManager& menu = m.menu();
    menu.loadScene(kLevelScene);
    // Steps frame by frame to stop right where the wait has ended but the scene has not changed
    // yet. The limit of 120 frames, two seconds, turns a load that never executes into a failed
    // assertion instead of an endless loop.
    for (int i = 0; i < 120 && !menu.hasExecuted; ++i) m.frames(1);
    ASSERT_TRUE(menu.hasExecuted);
    ASSERT_EQ(m.engine->activeSceneIndex(), kMenuScene);  // the load applies at the next frame
    const std::size_t waits = m.count("WaitingLoadingTime");
    menu.loadScene(kBootScene);
    EXPECT_EQ(m.count("WaitingLoadingTime"), waits);
    // 70 frames are more than the one-second wait, so a second load that had been accepted would
    // have taken the engine to the boot scene by now.
    m.frames(70);
    EXPECT_EQ(m.engine->activeSceneIndex(), kLevelScene);
}

// The map has to be owned before the start, because tap() refuses a button that is not
// interactable. The press records the map's marker as well as the mode, like a level entry does.
TEST(LevelEntries, FreeRoamEntryDrivesMapOneOnceOwned) {
    Menu m;
    m.store.setInt(kFreeRoamMapKey, 1);
    m.store.setInt(keys::levelActual, 12);
    m.start();
    m.tap("MenuManager.FR_Buttons[0]");
    EXPECT_EQ(m.store.getInt(keys::FreeRoam), 1);
    EXPECT_EQ(m.store.getInt(keys::GameMode), menu_content::FreeRoam);
    EXPECT_EQ(m.store.getInt("PolkaDot_FR_1"), 1);
    EXPECT_EQ(m.store.getInt("PolkaDot_FR_Counter"), 1);
    m.frames(61);
    EXPECT_EQ(m.engine->activeSceneIndex(), kLevelScene);
}

// A scene that binds fewer objects than the menu needs is reported once at the start; the menu
// then leaves the missing objects out, and the profile side of each operation still happens.
TEST(SceneFaults, ShortArraysAreReportedAndLeftOut) {
    Menu m;
    // The arrays are cut before the menu starts, so the start meets them short. A null element
    // counts as lacking just like a missing one: 27 - 20 gives 7 for BuyButtons, and the single
    // null in GreyCardCards gives 1.
    m.adjust = [](MenuManager& menu) {
        menu.BuyButtons.resize(20);
        menu.CardCards.clear();
        menu.GreyCardCards[3] = nullptr;  // one unbound inside the array
        menu.GarageTypeTops.resize(3);
        menu.PD_SR.resize(2);
        menu.moneyText = nullptr;
    };
    // Car 27 is owned, so the start has a card to show at slot 25 that the emptied CardCards no
    // longer holds. The frames after it take the refresh past the short BuyButtons and the unbound
    // money label.
    m.store.setInt("IsCar27Sold", 1);
    m.store.setInt(keys::MoneyAmount, 5000);
    m.start();
    m.frames(5);
    EXPECT_TRUE(
        m.logged("MenuManager.BuyButtons lacks 7 of its 27 elements; the menu leaves them out"));
    EXPECT_TRUE(
        m.logged("MenuManager.CardCards lacks 27 of its 27 elements; the menu leaves them out"));
    EXPECT_TRUE(
        m.logged("MenuManager.GreyCardCards lacks 1 of its 27 elements; the menu leaves them out"));
    EXPECT_TRUE(
        m.logged("MenuManager.GarageTypeTops lacks 4 of its 7 elements; the menu "
                 "leaves them out"));
    EXPECT_TRUE(
        m.logged("MenuManager.PD_SR lacks 13 of its 15 elements; the menu leaves them out"));
    EXPECT_TRUE(m.logged("MenuManager.moneyText is not bound; the menu leaves it out"));
    // Slot 24 lies past the 20 remaining buy buttons and has no owned card either, yet the key
    // must still be written.
    m.call("RewardCar26");
    EXPECT_EQ(m.store.getInt("IsCar26Sold"), 1);
    m.call("BuyCar24");  // slot 22, past the short BuyButtons
    // 5000 - 700 for car 24; the reward before it took nothing from the balance.
    EXPECT_EQ(m.store.getInt(keys::MoneyAmount), 4300);
    EXPECT_EQ(m.store.getInt("IsCar24Sold"), 1);
}

}  // namespace
}  // namespace sd
