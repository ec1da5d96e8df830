// One simulated player: day after day it opens the game, goes through the boot screen into the
// menu, claims what is on offer, opens chests, buys cars and drives levels, all by pressing the
// scenes' buttons by name and, where the car would have to drive, by forcing the car's entry into
// the trigger volume it would reach (the finish line, a coin, a reset volume). Between sessions
// the time passes on its device clock.
#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <variant>

#include "game/menu_content.hpp"
#include "game/scenes.hpp"
#include "level/car_tag.hpp"
#include "platform/engine.hpp"
#include "platform/physics.hpp"
#include "platform/stored_int.hpp"
#include "platform/text_table.hpp"
#include "platform/ui.hpp"
#include "profile/car_catalogue.hpp"
#include "profile/keys.hpp"
#include "profile/markers.hpp"
#include "rewards/reward_display_manager.hpp"
#include "simulate/drive.hpp"
#include "simulate/names.hpp"
#include "simulate/simulate.hpp"

namespace sd::sim {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr UtcDuration kFrameClock{16'667};
// A scene change the player waits for comes within a few seconds; far beyond that the game is
// stuck and the player reports it instead of waiting for ever.
constexpr int kMaxWaitFrames = 60 * 60;
// A bound on the chests of one menu visit: each one spends a key and returns at most one.
constexpr int kMaxChestsPerVisit = 100'000;

// What the menu offers to buy, with what the player reads off the garage to decide. The profile
// integers the player reads again and again (its money, its keys, what it owns) are read in place,
// as the menu reads its balances.
struct ShopItem {
    int name;  // its buy button
    std::string_view key;
    std::int32_t price;
    int carIndex;             // the car it is, or -1 for the free-roam map
    mutable StoredInt owned;  // its ownership key
};

std::vector<ShopItem> shopItems() {
    std::vector<ShopItem> items;
    for (const CatalogueCar& row : kCarCatalogue) {
        if (row.buy.empty()) continue;
        items.push_back({kBuySlot0 + row.slot, row.key, row.price,
                         menu_content::carIndexOf(row.car), StoredInt(row.key)});
    }
    items.push_back(
        {kBuyFreeRoam, kFreeRoamMapKey, kFreeRoamMapPrice, -1, StoredInt(kFreeRoamMapKey)});
    return items;
}

std::vector<StoredInt> carOwnership() {
    std::vector<StoredInt> owned;
    for (const CatalogueCar& row : kCarCatalogue) owned.emplace_back(row.key);
    return owned;
}

// The game mode a level entry of the menu selects, by level index, from the menu's tabs.
std::array<int, kLevels> levelModes() {
    std::array<int, kLevels> modes{};
    modes.fill(-1);
    for (const Marker& m : markers()) {
        const int level = menu_content::levelIndexOf(m);
        if (level < 0 || level >= kLevels) continue;
        for (const menu_content::ModeTab& tab : menu_content::kModeTabs) {
            if (tab.group == m.group) modes[static_cast<std::size_t>(level)] = tab.gameMode;
        }
    }
    return modes;
}

std::uint64_t splitMix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

struct Interrupted {};

class Player {
  public:
    Player(const Options& options, int index)
        : options_(options),
          policyIndex_(index % static_cast<int>(options.policies.size())),
          policy_(options.policies[static_cast<std::size_t>(policyIndex_)]),
          random_(playerSeed(options.seed, index)),
          culture_(options.culture),
          choices_(splitMix(playerSeed(options.seed, index))),
          shop_(shopItems()),
          modes_(levelModes()) {
        record_.index = index;
        record_.policy = policyIndex_;
        record_.days.resize(static_cast<std::size_t>(options.days));
    }

    PlayerRecord run(const std::function<bool()>& stop, const std::function<void()>& dayDone) {
        for (int day = 0; day < options_.days; ++day) {
            today_ = &record_.days[static_cast<std::size_t>(day)];
            const UtcTime dayStart = FakeClock::kStart + std::chrono::days(day);
            const int sessions = sessionsToday();
            for (int s = 0; s < sessions; ++s) {
                if (stop && stop()) throw Interrupted{};
                // Awake from 08:00 to 22:00, the sessions spread over that time.
                const double hour = 8.0 + 14.0 * (s + uniform()) / sessions;
                const UtcTime at =
                    dayStart + std::chrono::duration_cast<UtcDuration>(
                                   std::chrono::duration<double, std::ratio<3600>>(hour));
                if (clock_.utcNow() < at) clock_.setUtc(at);
                session();
            }
            endOfDay(day);
            if (dayDone) dayDone();
        }
        return std::move(record_);
    }

    // The chest check's player: one session into the menu, keys from the chest's test control.
    std::array<std::int64_t, kChestRows> openChests(int count) {
        today_ = &record_.days.emplace_back();
        openGame();
        Component* chest = soleComponent("ChestManager");
        const Operation* addKey = chest->info().find("TestAddKey");
        if (!addKey) fail("the chest has no TestAddKey operation");
        engine_->call(*chest, *addKey, OpArg::of(count));
        frame();
        for (int i = 0; i < count; ++i) {
            if (!openChest()) fail("the chest button stayed unpressable with keys left");
            acceptReward();
        }
        closeGame();
        return record_.chestOutcomes;
    }

  private:
    // ---- the game and its frames ----

    void openGame() {
        ads_.reset();
        consent_.reset();
        Services services;
        services.store = &store_;
        services.random = &random_;
        services.browser = &browser_;
        services.clock = &clock_;
        services.culture = &culture_;
        services.ads = &ads_;
        services.consent = &consent_;
        engine_ = std::make_unique<Engine>(services);
        // The player changes the game only by pressing, entering volumes and watching ads.
        engine_->skipStillWork = true;
        registerGameScenes(*engine_);
        engine_->startGame(kBootScene);
        noteScene();
        press(kAcceptPrivacy);  // the first start holds the game on the privacy panel
        waitForScene(kMenuScene);
    }

    // The game is closed as a player leaves the app; what it wrote stays in the profile.
    void closeGame() {
        today_->interstitials += ads_.showings(AdKind::Interstitial);
        today_->rewardedAds += ads_.showings(AdKind::Rewarded);
        // Saturating: the record's count is 32-bit, a game's log is not.
        const std::size_t errors =
            static_cast<std::size_t>(record_.logErrors) + engine_->log().errorCount();
        record_.logErrors = static_cast<std::int32_t>(std::min<std::size_t>(errors, INT32_MAX));
        engine_.reset();
    }

    void frame() {
        engine_->tick(kFrameSeconds);
        clock_.advance(kFrameClock);
        if (ads_.onScreen()) watchAd();
    }

    // The full-screen ad on screen is watched to its end: a rewarded one earns its reward.
    void watchAd() {
        clock_.advance(seconds(policy_.adSeconds));
        if (*ads_.onScreen() == AdKind::Rewarded) ads_.earnReward();
        ads_.close();
    }

    void noteScene() {
        Scene* scene = engine_->activeScene();
        sceneMarker_ = scene && !scene->objects().empty()
                           ? Ref<GameObject>(scene->objects().front().get())
                           : Ref<GameObject>();
        indexed_ = false;
    }

    [[nodiscard]] bool sceneReplaced() const { return !sceneMarker_.get(); }

    // Frames until scene `index` has replaced the one on screen and started.
    void waitForScene(int index) {
        for (int i = 0; i < kMaxWaitFrames; ++i) {
            frame();
            if (sceneReplaced() && engine_->activeSceneIndex() == index) {
                noteScene();
                return;
            }
        }
        fail("scene " + std::to_string(index) + " did not load within " +
             std::to_string(kMaxWaitFrames / 60) + " s; the scene on screen is " +
             std::to_string(engine_->activeSceneIndex()));
    }

    // ---- names ----

    void buildIndex() {
        names_.index(*engine_->activeScene());
        indexed_ = true;
    }

    // The visible objects of a name.
    std::vector<GameObject*>& visible(int name) {
        if (!indexed_) buildIndex();
        found_.clear();
        for (const Ref<GameObject>& ref : names_.objectsNamed(name)) {
            GameObject* object = ref.get();
            if (object && object->activeInHierarchy()) found_.push_back(object);
        }
        return found_;
    }

    // The button of that name a player can press now, or null; fails when two are on screen.
    Button* pressable(int name) {
        Button* found = nullptr;
        for (GameObject* object : visible(name)) {
            Button* button = object->getComponent<Button>();
            if (!button) continue;
            if (found)
                fail("two buttons named " + nameTable().names[static_cast<std::size_t>(name)] +
                     " are on screen");
            found = button;
        }
        return found && found->interactable ? found : nullptr;
    }

    // Presses the button as a player does, and lets a frame pass before the next press.
    bool press(int name) {
        Button* button = pressable(name);
        if (!button) return false;
        button->click();
        frame();
        return true;
    }

    void mustPress(int name) {
        if (!press(name)) {
            fail("expected to press " + nameTable().names[static_cast<std::size_t>(name)] +
                 ", but no such button is on screen and pressable");
        }
    }

    Collider& carCollider() {
        GameObject* car = engine_->findWithTag(kCarColliderTag);
        Collider* body = car && car->activeInHierarchy() ? car->getComponent<Collider>() : nullptr;
        if (!body || body->isTrigger)
            fail("no car on the track: no visible object tagged CarCollider");
        return *body;
    }

    // The car enters the trigger volume, as it would by driving there; a frame dispatches it.
    void enter(GameObject& volume) {
        Collider* trigger = volume.getComponent<Collider>();
        if (!trigger || !trigger->isTrigger) fail(volume.name() + " is not a trigger volume");
        engine_->physics.queueEntry(*trigger, carCollider());
        frame();
    }

    void enter(int name) {
        std::vector<GameObject*>& found = visible(name);
        if (found.empty()) {
            fail("expected a visible " + nameTable().names[static_cast<std::size_t>(name)] +
                 " volume on the track, got none");
        }
        enter(*found.front());
    }

    Component* soleComponent(std::string_view cls) {
        const ClassInfo* info = engine_->classNamed(cls);
        Component* c = info ? engine_->findActive(*info) : nullptr;
        if (!c)
            fail("no active " + std::string(cls) + " in scene " +
                 std::to_string(engine_->activeSceneIndex()));
        return c;
    }

    [[noreturn]] void fail(const std::string& why) {
        throw SimulationError("player " + std::to_string(record_.index) + " (" + policy_.name +
                              "), day " + std::to_string(day() + 1) + ": " + why);
    }

    [[nodiscard]] int day() const {
        return today_ ? static_cast<int>(today_ - record_.days.data()) : 0;
    }

    // ---- the player's own draws ----

    double uniform() { return static_cast<double>(choices_() >> 11) * 0x1.0p-53; }
    bool roll(double chance) { return uniform() < chance; }

    static UtcDuration seconds(double s) {
        return std::chrono::duration_cast<UtcDuration>(std::chrono::duration<double>(s));
    }

    int sessionsToday() {
        const double mean = policy_.sessionsPerDay;
        const double whole = std::floor(mean);
        return static_cast<int>(whole) + (roll(mean - whole) ? 1 : 0);
    }

    // ---- what the player reads off the profile ----

    std::int32_t money() const { return moneyHeld_.read(store_); }
    std::int32_t keysHeld() const { return keysHeld_.read(store_); }
    bool owns(std::string_view key) const { return store_.getInt(key) == 1; }
    bool owns(const ShopItem& item) { return item.owned.read(store_) == 1; }
    // Read again only after the profile changed: the player counts its cars around every payment.
    int carsOwned() const {
        if (carsReadAt_ != store_.changes()) {
            carsReadAt_ = store_.changes();
            cars_ = 1;
            for (StoredInt& car : carsHeld_) cars_ += car.read(store_) == 1 ? 1 : 0;
        }
        return cars_;
    }

    // Money and keys paid by what happens between two readings.
    struct Wallet {
        std::int32_t money, keys;
        int cars;
    };
    Wallet wallet() const { return {money(), keysHeld(), carsOwned()}; }
    // Books what was paid since `before` under its sources; a payment of a kind the action does
    // not pay (kNone) means the game paid something a player would not expect from it.
    static constexpr int kNone = -1;
    void earned(const Wallet& before, int moneySource, int keySource, std::string_view what) {
        const Wallet now = wallet();
        const std::int32_t m = now.money - before.money;
        const std::int32_t k = now.keys - before.keys;
        if ((m != 0 && moneySource == kNone) || (k != 0 && keySource == kNone)) {
            fail(std::string(what) + " changed the balances by " + std::to_string(m) +
                 " money and " + std::to_string(k) + " keys, which it does not pay");
        }
        if (moneySource != kNone) today_->moneyBy[moneySource] += m;
        if (keySource != kNone) today_->keysBy[keySource] += k;
        today_->carsWon += now.cars - before.cars;
    }

    // ---- a session ----

    void session() {
        ++today_->sessions;
        openGame();
        wonCurrent_ = false;
        int attempts = policy_.levelsPerSession;
        menuVisit();
        while (attempts > 0) {
            startAttempt();
            // In the level scene now: attempts follow one another until the player goes back to
            // the menu.
            while (true) {
                --attempts;
                const Outcome outcome = attempt();
                if (outcome == Outcome::Fall) {
                    waitForScene(kLevelScene);  // the fall reloads the level by itself
                    if (attempts > 0) continue;
                    mustPress(kPause);
                } else if (outcome == Outcome::Win && attempts > 0) {
                    mustPress(kNextLevel);
                    waitForScene(kLevelScene);
                    continue;
                } else if (outcome == Outcome::Quit) {
                    mustPress(kPause);
                }
                mustPress(kGoMenu);
                waitForScene(kMenuScene);
                menuVisit();
                break;
            }
        }
        closeGame();
    }

    void endOfDay(int day) {
        today_->money = money();
        today_->keys = keysHeld();
        today_->cars = carsOwned();
        today_->freeRoamOwned = owns(kFreeRoamMapKey) ? 1 : 0;
        if (record_.daysToOwnAll == 0 && today_->cars == kCars && today_->freeRoamOwned == 1) {
            record_.daysToOwnAll = day + 1;
        }
    }

    // ---- the menu ----

    void menuVisit() {
        press(kRateNotNow);  // the rating prompt, once a level was won
        if (!store_.hasKey(keys::CarAngle)) press(kCarAngleLow);  // the car the player picks
        claimGift();
        claimFreeKey();
        claimMissions();
        if (keysHeld() >= policy_.openChestsAt) {
            for (int i = 0; i < kMaxChestsPerVisit && openChest(); ++i) acceptReward();
        }
        shop();
    }

    void claimGift() {
        if (!press(kOpenGift)) return;
        const Wallet before = wallet();
        if (press(kClaimGift)) {
            earned(before, kGiftMoney, kGiftKeys, "the daily gift");
            acceptReward();
        }
        press(kCloseGift);
    }

    void claimFreeKey() {
        const Wallet before = wallet();
        if (!press(kFreeKey)) return;
        earned(before, kNone, kFreeKeys, "the free key");
        acceptReward();
    }

    void claimMissions() {
        if (!press(kOpenMissions)) return;
        for (int m = 0; m < 3; ++m) {
            const Wallet before = wallet();
            if (!press(kClaimMission0 + m)) continue;
            ++today_->missionsClaimed;
            earned(before, kMissionMoney, kMissionKeys, "a mission claim");
            acceptReward();
        }
        press(kCloseMissions);
    }

    // Opens one chest and reads its outcome off the reward popup.
    bool openChest() {
        const Wallet before = wallet();
        if (!press(kOpenChest)) return false;
        ++today_->chests;
        ++today_->keysSpent;
        const Wallet after = wallet();
        today_->moneyBy[kChestMoney] += after.money - before.money;
        today_->keysBy[kChestKeys] += after.keys - before.keys + 1;
        today_->carsWon += after.cars - before.cars;
        auto* display = engine_->findObjectOfType<RewardDisplayManager>();
        if (!display) fail("the chest opened no reward popup");
        const int row = chestRow(display->currentType, display->currentAmount);
        if (row < 0) {
            fail("the chest's reward popup shows type " + std::to_string(display->currentType) +
                 " amount " + std::to_string(display->currentAmount) +
                 ", no row of the chest table");
        }
        ++record_.chestOutcomes[static_cast<std::size_t>(row)];
        return true;
    }

    static int chestRow(std::int32_t type, std::int32_t amount) {
        for (int i = 0; i < kChestRows; ++i) {
            const rewards::Reward& r = rewards::kChestRows[static_cast<std::size_t>(i)].reward;
            switch (r.pays) {
                case rewards::Pays::Keys:
                    if (type == rewards::kTypeKeys && amount == r.amount) return i;
                    break;
                case rewards::Pays::Money:
                    if (type == r.type && amount == r.amount) return i;
                    break;
                case rewards::Pays::Car:
                case rewards::Pays::ChestCar:
                    if (type == rewards::kTypeCar || type == rewards::kTypeNoCarLeft) return i;
                    break;
            }
        }
        return -1;
    }

    // The reward popup: doubled through a rewarded ad when offered and the player wants it, then
    // accepted. Without the offer on screen only the accept button is pressed.
    void acceptReward() {
        if (pressable(kDoubleReward) && roll(policy_.doubleAds)) {
            const Wallet before = wallet();
            press(kDoubleReward);
            frame();  // the reward arrives in the frame after the ad closes
            earned(before, kAdDoubling, kAdDoubledKeys, "the doubling ad");
        }
        press(kAcceptReward);
    }

    // Buys what the policy wants while the money covers it, then picks the car to drive.
    void shop() {
        for (;;) {
            const ShopItem* pick = nullptr;
            for (const ShopItem& item : shop_) {
                if (owns(item)) continue;
                switch (policy_.buy) {
                    case BuyOrder::Cheapest:
                        if (!pick || item.price < pick->price) pick = &item;
                        break;
                    case BuyOrder::Catalogue:
                        if (!pick) pick = &item;
                        break;
                    case BuyOrder::Priciest:
                        if (item.price <= money() && (!pick || item.price > pick->price))
                            pick = &item;
                        break;
                    case BuyOrder::Nothing:
                        break;
                }
            }
            if (!pick) break;
            const std::int32_t before = money();
            if (!press(pick->name)) break;  // not pressable: the money does not cover it
            today_->moneySpent += before - money();
            ++today_->carsBought;
            if (pick->carIndex >= 0) drive_ = pick->carIndex;
        }
        chooseCar(drive_);
    }

    void chooseCar(int carIndex) {
        if (carIndex < 0 || store_.getInt(keys::cocheIndex) == carIndex) return;
        press(kSelectCar0 + carIndex);  // a car bought this visit may not be on screen yet
    }

    // ---- levels ----

    enum class Outcome { Win, Fall, Quit, CoinRunWon, CoinRunLost };

    // From the menu into a level: a free-roam run, an open mission's game mode with a car of its
    // type, or the level after the last one played.
    void startAttempt() {
        if (owns(kFreeRoamMapKey) && roll(policy_.freeRoamChance) && press(kPlayFreeRoam)) {
            waitForScene(kLevelScene);
            return;
        }
        int level = store_.getInt(keys::levelActual);
        if (level < 0 || level >= kLevels) level = 0;
        if (wonCurrent_) level = (level + 1) % kLevels;
        wonCurrent_ = false;
        if (policy_.missions) level = missionLevel(level);
        mustPress(kLevelEntry0 + level);
        waitForScene(kLevelScene);
    }

    // The level of the first open mission the player has a car for, from `level` on in the list;
    // `level` when none.
    int missionLevel(int level) {
        for (int m = 0; m < 3; ++m) {
            if (store_.getInt(keys::MissionStatus[static_cast<std::size_t>(m)]) != 1) continue;
            const int type = store_.getInt(keys::CarTypeMission[static_cast<std::size_t>(m)]);
            const int mode = store_.getInt(keys::GameModeMission[static_cast<std::size_t>(m)]);
            // A car of the type that the garage lets it pick now (the one on screen already, or
            // one whose select button is pressable).
            int car = -1;
            for (int i = kCars - 1; i >= 0 && car < 0; --i) {
                if (menu_content::kCars[static_cast<std::size_t>(i)].carType != type) continue;
                if (store_.getInt(keys::cocheIndex) == i || pressable(kSelectCar0 + i)) car = i;
            }
            if (car < 0) continue;
            for (int step = 0; step < kLevels; ++step) {
                const int candidate = (level + step) % kLevels;
                if (modes_[static_cast<std::size_t>(candidate)] != mode) continue;
                chooseCar(car);
                return candidate;
            }
        }
        return level;
    }

    Outcome attempt() {
        ++today_->attempts;
        const double share = 0.5 + uniform();
        // A driven attempt takes the game time it is driven for.
        if (!options_.drive) clock_.advance(seconds(policy_.minutesPerLevel * 60.0 * share));
        const bool freeRoam = store_.getInt(keys::FreeRoam) != 0;
        if (freeRoam) ++today_->freeRoamRuns;
        const double u = uniform();
        const Outcome planned = u < policy_.winChance                        ? Outcome::Win
                                : u < policy_.winChance + policy_.fallChance ? Outcome::Fall
                                                                             : Outcome::Quit;
        Outcome outcome = Outcome::Quit;
        if (options_.drive) {
            outcome = planned == Outcome::Quit ? Outcome::Quit : driven();
            if (outcome == Outcome::Quit) ++today_->quits;
            if (outcome == Outcome::Fall || outcome == Outcome::Quit) return outcome;
        } else if (coinRunWon()) {
            ++today_->coinRunWins;
            outcome = Outcome::CoinRunWon;
        } else if (planned == Outcome::Fall) {
            enter(kFallBelow);
            ++today_->falls;
            return Outcome::Fall;
        } else if (freeRoam) {
            // No finish line on the map: a run that missed coins ends out of bounds.
            enter(kOutOfBounds);
            ++today_->coinRunLosses;
            outcome = Outcome::CoinRunLost;
        } else if (planned == Outcome::Win) {
            const Wallet before = wallet();
            int open[3];
            for (int m = 0; m < 3; ++m)
                open[m] = store_.getInt(keys::MissionStatus[static_cast<std::size_t>(m)]);
            enter(kFinishLine);
            earned(before, kLevelPrizes, kNone, "the finish line");
            for (int m = 0; m < 3; ++m) {
                if (open[m] == 1 &&
                    store_.getInt(keys::MissionStatus[static_cast<std::size_t>(m)]) == 2) {
                    ++today_->missionsCompleted;
                }
            }
            ++today_->wins;
            outcome = Outcome::Win;
        } else {
            ++today_->quits;
            return Outcome::Quit;
        }
        if (roll(policy_.keyAds) && pressable(kKeyAd)) {
            const Wallet before = wallet();
            press(kKeyAd);
            frame();
            earned(before, kNone, kLevelAdKeys, "the key ad");
        }
        if (outcome == Outcome::CoinRunWon) wonCurrent_ = !freeRoam;
        return outcome;
    }

    // The autopilot drives the attempt (see drive.hpp); it is booked as a forced one would be.
    Outcome driven() {
        const Wallet before = wallet();
        const DriveOutcome d = driveAttempt(
            *engine_, policy_.mistakeChance, [this] { frame(); }, [this] { return uniform(); });
        record_.drives.push_back(d.record);
        today_->moneyBy[kCoinRuns] += d.coinMoney;
        Wallet rest = before;
        rest.money += d.coinMoney;
        const bool finished = d.record.end == DriveEnd::Finished;
        earned(rest, finished ? kLevelPrizes : kNone, kNone, "a driven attempt");
        today_->missionsCompleted += d.missionsCompleted;
        switch (d.record.end) {
            case DriveEnd::Finished:
                ++today_->wins;
                return Outcome::Win;
            case DriveEnd::CoinRunWon:
                ++today_->coinRunWins;
                return Outcome::CoinRunWon;
            case DriveEnd::CoinRunLost:
                ++today_->coinRunLosses;
                return Outcome::CoinRunLost;
            case DriveEnd::Fell:
                ++today_->falls;
                return Outcome::Fall;
            case DriveEnd::GaveUp:
                break;
        }
        return Outcome::Quit;
    }

    // The level's coin run, when it has one: the countdown starts and the car collects coins;
    // every coin collected wins the run.
    bool coinRunWon() {
        if (visible(kCountdownStart).empty()) return false;
        enter(kCountdownStart);
        coins_.clear();
        for (GameObject* coin : visible(kCoin)) coins_.emplace_back(*coin);
        for (const Ref<GameObject>& coin : coins_) {
            if (!roll(policy_.coinChance) || !coin.get()) continue;
            const Wallet before = wallet();
            enter(*coin.get());
            earned(before, kCoinRuns, kNone, "a coin");
            if (engine_->time.timeScale == 0.0f) return true;
        }
        return false;
    }

    const Options& options_;
    int policyIndex_;
    const Policy& policy_;
    PlayerRecord record_;
    DayRow* today_ = nullptr;

    MemoryStore store_;
    Random random_;
    FakeClock clock_;
    Culture culture_;
    RecordingBrowser browser_;
    SimulatedAdService ads_;
    SimulatedConsentService consent_;
    std::mt19937_64 choices_;
    std::unique_ptr<Engine> engine_;  // last of the game's: it uses the services above

    const std::vector<ShopItem> shop_;
    const std::array<int, kLevels> modes_;
    int drive_ = -1;  // the car index to drive: the last car bought
    bool wonCurrent_ = false;

    Ref<GameObject> sceneMarker_;
    bool indexed_ = false;
    mutable std::uint64_t carsReadAt_ = ~std::uint64_t{0};
    mutable int cars_ = 0;
    mutable StoredInt moneyHeld_{keys::MoneyAmount};
    mutable StoredInt keysHeld_{keys::KeyAmount};
    mutable std::vector<StoredInt> carsHeld_ = carOwnership();
    SceneNames names_;  // kept from session to session
    std::vector<GameObject*> found_;
    std::vector<Ref<GameObject>> coins_;
};

}  // namespace

std::uint64_t playerSeed(std::uint64_t seed, int index) {
    return splitMix(splitMix(seed) ^ static_cast<std::uint64_t>(index));
}

std::optional<PlayerRecord> simulatePlayer(const Options& options, int index,
                                           const std::function<bool()>& stop,
                                           const std::function<void()>& dayDone) {
    if (options.policies.empty()) throw SimulationError("no policy to simulate");
    Player player(options, index);
    try {
        return player.run(stop, dayDone);
    } catch (const Interrupted&) {
        return std::nullopt;
    }
}

std::array<std::int64_t, kChestRows> openChests(std::uint64_t seed, int count) {
    Options options;
    options.seed = seed;
    options.days = 0;
    Policy check;
    check.name = "chest-check";
    options.policies = {check};
    Player player(options, 0);
    return player.openChests(count);
}

}  // namespace sd::sim
