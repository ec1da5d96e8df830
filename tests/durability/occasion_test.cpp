// Atomic occasions: every engine occasion is one unit of work for the profile, and the SQLite
// profile puts each unit on disk whole or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "durability_fixture.hpp"
#include "platform/engine.hpp"
#include "platform/physics.hpp"
#include "platform/sqlite_store.hpp"
#include "platform/ui.hpp"

namespace sd {
namespace {

using durability::committedKeys;
using durability::RecordingStore;
using durability::TempFolder;
using Units = std::vector<std::vector<std::string>>;

constexpr double kFrame = 1.0 / 60.0;

// Writes two keys named after itself on each occasion it is given.
class Writer final : public Component {
    SD_COMPONENT(Writer)
  public:
    std::string name = "w";
    bool eachFrame = false;
    bool onEntry = false;

    void Pay() { pair("pay"); }
    Sequence steps() {
        pair("step1");
        co_await waitSeconds(0.5);
        pair("step2");
    }
    void StartSteps() { startSequence(steps()); }
    void pair(const std::string& what) {
        engine().prefs().setInt(name + "." + what + ".a", 1);
        engine().prefs().setInt(name + "." + what + ".b", 2);
    }

  private:
    void update() {
        if (eachFrame) pair("frame");
    }
    void onTriggerEnter(Collider&) {
        if (onEntry) engine().prefs().setInt(name + ".entry", 1);
    }
};

const ClassInfo& Writer::classInfo() {
    static const ClassInfo info{
        "Writer",
        {Operation::of("Pay", &Writer::Pay), Operation::of("StartSteps", &Writer::StartSteps)}};
    return info;
}

std::vector<std::string> both(const std::string& prefix) {
    return {prefix + ".a", prefix + ".b"};
}

struct World {
    Engine& engine;
    Writer& a;
    Writer& b;
    Collider& trigger;
    Collider& car;
    Button& button;
};

TEST(AtomicOccasions, EachOccasionOfTheEngineIsOneUnitOfWork) {
    struct Case {
        const char* what;
        std::function<void(World&)> act;
        int frames;
        Units expected;
    };
    const std::vector<Case> cases = {
        {"a press runs all its click actions as one unit",
         [](World& w) { w.button.click(); },
         0,
         {{"A.pay.a", "A.pay.b", "B.pay.a", "B.pay.b"}}},
        {"one trigger entry is one unit for every component of its object",
         [](World& w) { w.engine.physics.queueEntry(w.trigger, w.car); },
         1,
         {{"A.entry", "B.entry"}}},
        {"each component's frame hook is a unit of its own",
         [](World& w) { w.a.eachFrame = w.b.eachFrame = true; },
         1,
         {both("A.frame"), both("B.frame")}},
        {"an operation call and the timed sequence it starts, then each later step",
         [](World& w) {
             w.engine.call(w.a, *Writer::classInfo().find("StartSteps"), OpArg::none());
         },
         40,
         {both("A.step1"), both("A.step2")}},
        {"a scheduled call", [](World& w) { w.a.invoke("Pay", 0.2); }, 20, {both("A.pay")}},
        {"an advertising service callback",
         [](World& w) {
             Engine& e = w.engine;
             e.ads().initialize([&e](const InitializationStatus&) {
                 e.prefs().setInt("ad.a", 1);
                 e.prefs().setInt("ad.b", 2);
             });
         },
         1,
         {both("ad")}},
        {"a consent service callback",
         [](World& w) {
             Engine& e = w.engine;
             e.consent().update({}, [&e](std::optional<AdError>) {
                 e.prefs().setInt("consent.a", 1);
                 e.prefs().setInt("consent.b", 2);
             });
         },
         1,
         {both("consent")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingStore store;
        Engine engine(Services{&store});
        Writer* a = nullptr;
        Writer* b = nullptr;
        Collider* trigger = nullptr;
        Collider* car = nullptr;
        Button* button = nullptr;
        engine.registerScene(0, [&](Scene& scene) {
            GameObject& volume = scene.create("Volume");
            trigger = &volume.addComponent<Collider>();
            trigger->isTrigger = true;
            a = &volume.addComponent<Writer>();
            a->name = "A";
            b = &volume.addComponent<Writer>();
            b->name = "B";
            a->onEntry = b->onEntry = true;
            GameObject& body = scene.create("Car");
            body.transform().localPosition = {100.0f, 0.0f, 0.0f};  // nowhere near the volume
            car = &body.addComponent<Collider>();
            button = &scene.create("Button").addComponent<Button>();
            button->addClick(*a, "Pay");
            button->addClick(*b, "Pay");
        });
        engine.startGame(0);
        engine.tick(kFrame);
        ASSERT_TRUE(store.units.empty());
        World world{engine, *a, *b, *trigger, *car, *button};
        c.act(world);
        for (int i = 0; i < c.frames; ++i) engine.tick(kFrame);
        EXPECT_EQ(store.units, c.expected);
        EXPECT_EQ(store.depth, 0);
    }
}

TEST(AtomicOccasions, TheProfileDoesItsHousekeepingAtSceneLoadsOnly) {
    RecordingStore store;
    Engine engine(Services{&store});
    engine.registerScene(0, [](Scene& scene) { scene.create("Empty"); });
    engine.registerScene(1, [](Scene& scene) { scene.create("Other"); });
    engine.startGame(0);
    EXPECT_EQ(store.maintained, 1);
    for (int i = 0; i < 100; ++i) engine.tick(kFrame);
    EXPECT_EQ(store.maintained, 1);
    engine.loadScene(1);
    engine.tick(kFrame);
    EXPECT_EQ(store.maintained, 2);
    engine.loadSceneAsync(0);
    for (int i = 0; i < 5; ++i) engine.tick(kFrame);
    EXPECT_EQ(store.maintained, 3);
}

class SqliteOccasionTest : public ::testing::Test {
  protected:
    std::unique_ptr<SqliteStore> open() {
        auto result = SqliteStore::open(path);
        EXPECT_TRUE(result.store) << result.error;
        EXPECT_EQ(result.notice, "");
        return std::move(result.store);
    }
    TempFolder folder{"stuntdrive-occasion"};
    std::string path = folder.file("profile.db");
};

TEST_F(SqliteOccasionTest, AnOccasionsWritesAreReadAtOnceAndReachTheFileTogetherAtItsEnd) {
    auto store = open();
    store->setInt("before", 1);  // outside any occasion: on the file at once
    EXPECT_EQ(committedKeys(path), (std::vector<std::string>{"before=1"}));

    store->beginOccasion();
    store->setInt("MoneyAmount", 700);
    store->beginOccasion();  // an operation called from within a press
    store->setString("note", "x");
    store->endOccasion();
    EXPECT_EQ(store->getInt("MoneyAmount"), 700);
    EXPECT_EQ(store->getString("note"), "x");
    EXPECT_EQ(committedKeys(path), (std::vector<std::string>{"before=1"})) << "mid-occasion";
    store->deleteKey("before");
    store->setInt("IsCar2Sold", 1);
    store->endOccasion();
    EXPECT_EQ(committedKeys(path),
              (std::vector<std::string>{"IsCar2Sold=1", "MoneyAmount=700", "note=x"}));

    // An unmatched end changes nothing and a later lone write still stands alone.
    store->endOccasion();
    store->setInt("after", 3);
    EXPECT_EQ(committedKeys(path).size(), 4u);
}

// A child process runs `body` on the profile and is killed by SIGKILL where `body` says.
void runKilledChild(const std::string& path, const std::function<void(SqliteStore&)>& body) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto result = SqliteStore::open(path);
        if (!result.store) ::_exit(2);
        body(*result.store);
        ::_exit(3);  // the body was to be killed before this
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
}

TEST_F(SqliteOccasionTest, AGameKilledInTheMiddleOfAnOccasionKeepsNoneOfIt) {
    open()->setInt("MoneyAmount", 1000);
    // A purchase killed between its money write and its ownership write.
    runKilledChild(path, [](SqliteStore& store) {
        store.beginOccasion();
        store.setInt("MoneyAmount", 700);
        ::raise(SIGKILL);
        store.setInt("IsCar2Sold", 1);
        store.endOccasion();
    });
    EXPECT_EQ(durability::integrityCheck(path), "ok");
    EXPECT_EQ(committedKeys(path), (std::vector<std::string>{"MoneyAmount=1000"}));
    // Killed after both writes but before the occasion ended: still nothing.
    runKilledChild(path, [](SqliteStore& store) {
        store.beginOccasion();
        store.setInt("MoneyAmount", 700);
        store.setInt("IsCar2Sold", 1);
        ::raise(SIGKILL);
    });
    EXPECT_EQ(committedKeys(path), (std::vector<std::string>{"MoneyAmount=1000"}));
    // Killed right after the occasion ended: all of it, and the log it left is folded at the next
    // open.
    runKilledChild(path, [](SqliteStore& store) {
        store.beginOccasion();
        store.setInt("MoneyAmount", 700);
        store.setInt("IsCar2Sold", 1);
        store.endOccasion();
        ::raise(SIGKILL);
    });
    auto store = open();
    EXPECT_EQ(store->pendingLogPages(), 0);
    EXPECT_EQ(store->getInt("MoneyAmount"), 700);
    EXPECT_EQ(store->getInt("IsCar2Sold"), 1);
}

TEST_F(SqliteOccasionTest, AWriteThatFailsKeepsItsWholeOccasionOffTheFileAndOutOfMemory) {
    const std::string big(256 * 1024, 'b');
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file size limit stands in for a full disk; it applies to this process only.
        ::close(fds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        auto result = SqliteStore::open(path);
        if (!result.store) ::_exit(2);
        std::string reports;
        result.store->setErrorSink(
            [&](std::string_view message) { reports.append(message).push_back('\n'); });
        result.store->setInt("MoneyAmount", 1000);
        const rlimit limit{64 * 1024, 64 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        result.store->beginOccasion();
        result.store->setInt("MoneyAmount", 700);
        result.store->setString("big", big);
        result.store->setInt("IsCar2Sold", 1);
        result.store->endOccasion();
        // Memory holds what the file holds: the purchase is gone whole, and the failure is there
        // for a front end to show.
        const bool undone = !result.store->hasKey("IsCar2Sold") && !result.store->hasKey("big") &&
                            result.store->getInt("MoneyAmount") == 1000 &&
                            result.store->saveFailures() == 1 &&
                            result.store->lastSaveFailure().starts_with("Could not save: ");
        result.store->setInt("after", 5);  // the next unit of work is saved as usual
        result.store.reset();
        const std::string out = (undone ? "undone\n" : "kept\n") + reports;
        if (::write(fds[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) {
            ::_exit(4);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // The refusal comes from the write or from the occasion's commit, as SQLite's cache decides;
    // either way one report says none of the occasion's changes are kept.
    EXPECT_EQ(out.rfind("undone\ncould not save the ", 0), 0u) << out;
    EXPECT_NE(out.find(path), std::string::npos) << out;
    EXPECT_NE(out.find(" kept, and the game goes on from the saved profile\n"), std::string::npos)
        << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
    EXPECT_EQ(committedKeys(path), (std::vector<std::string>{"MoneyAmount=1000", "after=5"}));
}

TEST_F(SqliteOccasionTest, TheLogIsFoldedIntoTheFileOnlyAtSceneLoadsOrPastItsBound) {
    auto store = open();
    // A level's worth of writes is left in the log by the next scene load.
    for (int i = 0; i < 50; ++i) {
        StoreOccasion unit(*store);
        store->setInt("MoneyAmount", i);
    }
    store->maintain();
    EXPECT_GE(store->pendingLogPages(), 50);
    // SQLite on its own would fold its log after 1000 pages, in the middle of play.
    for (int i = 0; i < 1500; ++i) {
        StoreOccasion unit(*store);
        store->setInt("MoneyAmount", i);
    }
    EXPECT_GE(store->pendingLogPages(), 1500);
    store->maintain();  // a scene load
    EXPECT_EQ(store->pendingLogPages(), 0);
    EXPECT_EQ(committedKeys(path), (std::vector<std::string>{"MoneyAmount=1499"}));
    // A game that never loads a scene keeps a bounded log.
    for (int i = 0; i < SqliteStore::kLogPageBound + 10; ++i) {
        StoreOccasion unit(*store);
        store->setInt("MoneyAmount", i);
    }
    EXPECT_LT(store->pendingLogPages(), 20);
}

TEST_F(SqliteOccasionTest, WritesOutsideOccasionsKeepTheLogBoundedToo) {
    // As a script of 60,000 `set` lines or the profile tool writes: every write on its own.
    auto store = open();
    int most = 0;
    for (int i = 0; i < 60000; ++i) {
        store->setInt("key" + std::to_string(i % 500), i);
        most = std::max(most, store->pendingLogPages());
    }
    EXPECT_LE(most, SqliteStore::kLogPageBound);
    // The log file is reused from its start after each fold, never longer than the bound and the
    // pages of one write.
    constexpr std::uintmax_t kFrame = 24 + 4096;
    EXPECT_LE(std::filesystem::file_size(path + "-wal"),
              32 + (SqliteStore::kLogPageBound + 8) * kFrame);
    EXPECT_EQ(store->getInt("key499"), 59999);
}

}  // namespace
}  // namespace sd
