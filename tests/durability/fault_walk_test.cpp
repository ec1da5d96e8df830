// The profile under disk faults: every write, sync and truncate of a purchase flow is made to fail
// in turn, as a full disk and as a failing disk, and the file left behind must hold each occasion
// whole or not at all, with nothing completed lost.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "profile/app_profile.hpp"
#include "session/session_runner.hpp"
#include "durability_fixture.hpp"
#include "fault_vfs.hpp"
#include "platform/sqlite_store.hpp"
#include "purchase_session.hpp"

namespace sd {
namespace {

using durability::FaultPlan;
using durability::TempFolder;

constexpr std::int32_t kStartMoney = 1000;
constexpr std::int32_t kStartKeys = 3;
constexpr std::int32_t kChestMoney = 100;

struct Car {
    const char* key;
    std::int32_t price;
};
constexpr Car kCars[] = {
    {"IsCar2Sold", 300}, {"IsCar3Sold", 250}, {"IsCar4Sold", 200}, {"IsCar5Sold", 150}};

// One occasion of play, as the menu makes it: it reads the balances it needs and writes the
// result. Run on the profile and, when the profile saved it, on a model of what must be saved.
using Occasion = std::function<void(PreferenceStore&)>;

Occasion buy(const Car& car) {
    return [&car](PreferenceStore& s) {
        s.setInt("MoneyAmount", s.getInt("MoneyAmount") - car.price);
        s.setInt(car.key, 1);
    };
}

void openChest(PreferenceStore& s) {
    s.setInt("KeyAmount", s.getInt("KeyAmount") - 1);
    s.setInt("MoneyAmount", s.getInt("MoneyAmount") + kChestMoney);
    s.setInt("ChestsOpened", s.getInt("ChestsOpened") + 1);
}

// A daily gift, with a text long enough to span pages, so that one commit is several writes.
void claimGift(PreferenceStore& s) {
    const std::int32_t n = s.getInt("LastGiftNum") + 1;
    s.setInt("LastGiftNum", n);
    s.setString("LastGiftDate", "2026-01-0" + std::to_string(n));
    s.setString("GiftNote", std::string(9000, static_cast<char>('a' + n)));
    s.setInt("KeyAmount", s.getInt("KeyAmount") + 1);
}

const std::vector<Occasion>& purchaseFlow() {
    static const std::vector<Occasion> flow = {
        buy(kCars[0]), openChest, buy(kCars[1]), claimGift,
        buy(kCars[2]), claimGift, openChest,     buy(kCars[3]),
    };
    return flow;
}

// What the walk found over all its runs.
struct Tally {
    int positions = 0;
    int failedOccasions = 0;
    int halfOccasions = 0;  // a file whose balances do not match what it owns
    int lostOccasions = 0;  // an occasion the profile said it saved, missing from the file
};

// The profile's pairs of writes, checked on what a file holds: money spent always has its car,
// every chest its key and its money, every gift its key, date and note.
int unmatchedPairs(const SqliteStore& s) {
    int bad = 0;
    std::int32_t spent = 0;
    for (const Car& car : kCars) {
        if (s.hasKey(car.key)) spent += car.price;
    }
    const std::int32_t chests = s.getInt("ChestsOpened");
    const std::int32_t gifts = s.getInt("LastGiftNum");
    if (s.getInt("MoneyAmount") != kStartMoney - spent + chests * kChestMoney) ++bad;
    if (s.getInt("KeyAmount") != kStartKeys - chests + gifts) ++bad;
    if (gifts > 0 &&
        (s.getString("LastGiftDate") != "2026-01-0" + std::to_string(gifts) ||
         s.getString("GiftNote") != std::string(9000, static_cast<char>('a' + gifts)))) {
        ++bad;
    }
    return bad;
}

class FaultWalkTest : public ::testing::Test {
  protected:
    void SetUp() override { durability::installFaultVfs(); }
    void TearDown() override { durability::disarmFaults(); }

    void freshProfile() {
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        auto opened = SqliteStore::open(path);
        ASSERT_TRUE(opened.store) << opened.error;
        opened.store->setInt("MoneyAmount", kStartMoney);
        opened.store->setInt("KeyAmount", kStartKeys);
    }

    // Runs the flow with `plan` armed: opens the profile, plays every occasion, closes it. Checks
    // after each occasion that memory holds what was saved, then that the reopened file holds
    // exactly the occasions the profile reported saved.
    void runOnce(const FaultPlan& plan, Tally& tally) {
        freshProfile();
        MemoryStore model;
        model.setInt("MoneyAmount", kStartMoney);
        model.setInt("KeyAmount", kStartKeys);
        std::vector<bool> saved;
        durability::armFaults(plan);
        {
            auto opened = SqliteStore::open(path);
            if (opened.store) {
                SqliteStore& store = *opened.store;
                store.setErrorSink([](std::string_view) {});
                for (const Occasion& occasion : purchaseFlow()) {
                    const std::uint64_t before = store.saveFailures();
                    {
                        StoreOccasion unit(store);
                        occasion(store);
                    }
                    const bool ok = store.saveFailures() == before;
                    saved.push_back(ok);
                    if (ok) {
                        occasion(model);
                    } else {
                        ++tally.failedOccasions;
                        EXPECT_EQ(store.lastSaveFailure(),
                                  plan.error == FaultPlan::Error::DiskFull
                                      ? "Could not save: the disk is full. Your last action was "
                                        "not kept."
                                      : "Could not save: the disk reported an error. Your last "
                                        "action was not kept.");
                    }
                    // The next occasion starts from the saved values.
                    ASSERT_EQ(store.entries(), model.entries())
                        << "after occasion " << saved.size();
                }
            }
        }
        durability::disarmFaults();

        auto reopened = SqliteStore::open(path);
        ASSERT_TRUE(reopened.store) << reopened.error;
        EXPECT_EQ(durability::integrityCheck(path), "ok");
        tally.halfOccasions += unmatchedPairs(*reopened.store);
        // Every occasion reported saved is there, and no other.
        if (reopened.store->entries() != model.entries()) {
            int lost = 0;
            for (const auto& [key, value] : model.entries()) {
                const auto all = reopened.store->entries();
                bool found = false;
                for (const auto& [k, v] : all) found = found || (k == key && v == value);
                if (!found) ++lost;
            }
            tally.lostOccasions += lost > 0 ? lost : 1;
            ADD_FAILURE() << "the file does not hold what the profile reported saved";
        }
    }

    TempFolder folder{"stuntdrive-faults"};
    std::string path = folder.file("profile.db");
};

TEST_F(FaultWalkTest, EveryFailedWriteSyncOrTruncateLeavesWholeOccasionsOnly) {
    // A run without faults counts the calls the flow makes.
    Tally dry;
    runOnce(FaultPlan{}, dry);
    const std::int64_t calls = durability::faultCallsSeen();
    ASSERT_GT(calls, static_cast<std::int64_t>(purchaseFlow().size()));
    ASSERT_EQ(dry.failedOccasions, 0);

    struct Mode {
        const char* name;
        FaultPlan::Error error;
        FaultPlan::Spread spread;
    };
    const Mode modes[] = {
        {"disk full once", FaultPlan::Error::DiskFull, FaultPlan::Spread::Once},
        {"I/O error once", FaultPlan::Error::IoError, FaultPlan::Spread::Once},
        {"disk full from then on", FaultPlan::Error::DiskFull, FaultPlan::Spread::FromThenOn},
        {"I/O error from then on", FaultPlan::Error::IoError, FaultPlan::Spread::FromThenOn},
    };
    Tally tally;
    for (const Mode& mode : modes) {
        for (std::int64_t n = 1; n <= calls; ++n) {
            SCOPED_TRACE(std::string(mode.name) + " at call " + std::to_string(n));
            runOnce(FaultPlan{n, mode.error, mode.spread}, tally);
            ASSERT_GE(durability::faultsInjected(), 1);
            ++tally.positions;
            if (HasFatalFailure()) return;
        }
    }
    std::printf(
        "fault walk: %d positions tried (%lld calls x %zu modes), %d occasions failed, %d half "
        "occasions, %d completed occasions lost\n",
        tally.positions, static_cast<long long>(calls), std::size(modes), tally.failedOccasions,
        tally.halfOccasions, tally.lostOccasions);
    EXPECT_EQ(tally.halfOccasions, 0);
    EXPECT_EQ(tally.lostOccasions, 0);
    EXPECT_GT(tally.failedOccasions, 0);
}

// The same walk through the whole game: `stuntdrive run` plays a session of purchases in the menu
// while each write, sync and truncate of it fails in turn. A run stops at the line whose save
// failed, with the player's words, and exits 1; the file keeps every purchase made before it.
TEST_F(FaultWalkTest, ASessionOfPurchasesUnderEveryFaultKeepsWholePurchasesOnly) {
    const durability::PurchaseSession session(folder.file("buy.session"));
    auto fresh = [&] {
        std::filesystem::remove(path);
        std::filesystem::remove(path + "-wal");
        std::filesystem::remove(path + "-shm");
        return durability::PurchaseSession::seed(path);
    };
    ASSERT_TRUE(fresh());
    durability::armFaults({});
    const auto dry = session.run(path);
    durability::disarmFaults();
    ASSERT_EQ(dry.code, 0) << dry.out << dry.err;
    const std::int64_t calls = durability::faultCallsSeen();

    int positions = 0;
    int stopped = 0;
    int half = 0;
    int lost = 0;
    for (const auto error : {FaultPlan::Error::DiskFull, FaultPlan::Error::IoError}) {
        for (const auto spread : {FaultPlan::Spread::Once, FaultPlan::Spread::FromThenOn}) {
            for (std::int64_t n = 1; n <= calls; ++n) {
                SCOPED_TRACE("call " + std::to_string(n));
                ASSERT_TRUE(fresh());
                durability::armFaults({n, error, spread});
                const auto run = session.run(path);
                durability::disarmFaults();
                ++positions;
                if (run.code == 1) {
                    ++stopped;
                    EXPECT_NE(
                        run.out.find(":" + std::to_string(run.stoppedAt) + ": Could not save: "),
                        std::string::npos)
                        << run.out;
                } else if (run.code != 0) {
                    EXPECT_EQ(run.code, 2) << run.out << run.err;  // refused at open
                }
                const auto found = session.judge(run, path);
                EXPECT_EQ(found.problem, "");
                half += found.half;
                lost += found.lost;
            }
        }
    }
    std::printf(
        "session fault walk: %d positions tried (%lld calls x 4 modes), %d runs stopped by an "
        "unsaved save, %d half occasions, %d completed occasions lost\n",
        positions, static_cast<long long>(calls), stopped, half, lost);
    EXPECT_GT(stopped, 0);
    EXPECT_EQ(half, 0);
    EXPECT_EQ(lost, 0);
}

TEST_F(FaultWalkTest, AScriptWhoseSaveFailsFailsAtThatLineWithThePlayersWords) {
    freshProfile();
    auto opened = AppProfile::open(path);
    ASSERT_TRUE(opened.profile) << opened.error;
    opened.profile->setErrorSink([](std::string_view) {});
    session::SessionConfig config;
    config.profile = opened.profile.get();
    const std::string text = "set before int 1\nset during int 2\nset after int 3\n";
    durability::armFaults({1, FaultPlan::Error::IoError, FaultPlan::Spread::Once});
    const session::SessionReport report =
        session::runSessionScripts({{"faults.session", text, ""}}, config);
    durability::disarmFaults();
    EXPECT_EQ(report.failed, 1);
    EXPECT_EQ(report.output,
              "faults.session:1: Could not save: the disk reported an error. Your last action was "
              "not kept.\nfaults.session: failed\n0 passed, 1 failed\n");
    EXPECT_FALSE(opened.profile->value("before"));
    EXPECT_FALSE(opened.profile->value("during")) << "the script went on after the failure";
}

}  // namespace
}  // namespace sd
