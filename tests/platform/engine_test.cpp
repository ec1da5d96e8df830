#include "platform/engine.hpp"
#include "platform/text_table.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sd {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// What the probes saw, in order: "awake A", "start A", "update A", "destroy A".
std::vector<std::string> journal;

void note(const Component& c, const char* what) {
    journal.push_back(std::string(what) + " " + c.gameObject().name());
}

// A component that writes its occasions to the journal and runs an optional reaction in each.
class Probe final : public Component {
    SD_COMPONENT(Probe)
  public:
    using Reaction = std::function<void(Probe&)>;
    Probe() = default;
    explicit Probe(Reaction onAwake) : whenAwake(std::move(onAwake)) {}

    Reaction whenAwake, whenStart, whenUpdate, whenDestroy;
    bool quiet = false;  // no "update" lines, for long runs
    int updates = 0;
    int destroys = 0;

  private:
    void awake() {
        note(*this, "awake");
        if (whenAwake) whenAwake(*this);
    }
    void start() {
        note(*this, "start");
        if (whenStart) whenStart(*this);
    }
    void update() {
        ++updates;
        if (!quiet) note(*this, "update");
        if (whenUpdate) whenUpdate(*this);
    }
    void onDestroy() {
        ++destroys;
        note(*this, "destroy");
        if (whenDestroy) whenDestroy(*this);
    }
};

const ClassInfo& Probe::classInfo() {
    static const ClassInfo info{"Probe"};
    return info;
}

// Counts when a coroutine frame is freed.
struct FrameTracer {
    int* freed;
    ~FrameTracer() { ++*freed; }
};

// Timed sequences and scheduled calls.
class Timer final : public Component {
    SD_COMPONENT(Timer)
  public:
    int done = 0;
    int pings = 0;
    int repeats = 0;
    int steps = 0;

    Sequence waitFor(WaitAwaiter wait) {
        co_await wait;
        ++done;
    }
    Sequence traced(int* freed) {
        FrameTracer tracer{freed};
        co_await waitSeconds(1.0);
        ++done;
    }
    // After a frame, starts a sequence whose first wait is zero seconds.
    Sequence spawner() {
        co_await nextFrame();
        startSequence(zeroWaits());
    }
    Sequence zeroWaits() {
        for (int i = 0; i < 100; ++i) {
            ++steps;
            co_await waitSeconds(0.0);
        }
    }
    Sequence throwsAfterWait(Ref<GameObject> target) {
        co_await nextFrame();
        target->setActive(false);
        ++done;
    }

    void Ping() { ++pings; }
    void PingWith(int) { ++pings; }
    // Schedules itself again with no delay: once per frame, never a loop inside one frame.
    void Repeat() {
        if (++repeats < 1000) invoke("Repeat", 0.0);
    }
};

const ClassInfo& Timer::classInfo() {
    static const ClassInfo info{"Timer",
                                {
                                    Operation::of("Ping", &Timer::Ping),
                                    Operation::of("PingWith", &Timer::PingWith),
                                    Operation::of("Repeat", &Timer::Repeat),
                                }};
    return info;
}

// Asks for scene loads from inside its own operations and keeps working afterwards.
class Loader final : public Component {
    SD_COMPONENT(Loader)
  public:
    std::string afterwards;
    int sceneSeen = -2;

    void Go(int index) {
        engine().loadScene(index);
        // The call goes on after the request: its object and scene are still here.
        afterwards = gameObject().name() + " still in scene " +
                     std::to_string(gameObject().scene().buildIndex());
    }
    void GoAsync(int index) { engine().loadSceneAsync(index); }

  private:
    void lateUpdate() { sceneSeen = engine().activeSceneIndex(); }
};

const ClassInfo& Loader::classInfo() {
    static const ClassInfo info{"Loader",
                                {
                                    Operation::of("Go", &Loader::Go),
                                    Operation::of("GoAsync", &Loader::GoAsync),
                                }};
    return info;
}

// A service whose object outlives scene loads; a later duplicate removes itself.
class Service final : public Component {
    SD_COMPONENT(Service)
  public:
    static Ref<Service> include;
    static int duplicatesRemoved;

  private:
    void awake() {
        if (include) {
            ++duplicatesRemoved;
            engine().destroy(gameObject());
            return;
        }
        include = *this;
        engine().dontDestroyOnLoad(gameObject());
    }
    void start() { note(*this, "start"); }
};

Ref<Service> Service::include;
int Service::duplicatesRemoved = 0;

const ClassInfo& Service::classInfo() {
    static const ClassInfo info{"Service"};
    return info;
}

// Reacts to nothing.
class Inert final : public Component {
    SD_COMPONENT(Inert)
};

const ClassInfo& Inert::classInfo() {
    static const ClassInfo info{"Inert"};
    return info;
}

// Only an update, kept private as game components keep theirs.
class OnlyUpdate final : public Component {
    SD_COMPONENT(OnlyUpdate)
  public:
    int updates = 0;

  private:
    void update() { ++updates; }
};

const ClassInfo& OnlyUpdate::classInfo() {
    static const ClassInfo info{"OnlyUpdate"};
    return info;
}

// Only an onDestroy: it hears it only if it was woken.
class OnlyFarewell final : public Component {
    SD_COMPONENT(OnlyFarewell)

  private:
    void onDestroy() { note(*this, "farewell"); }
};

const ClassInfo& OnlyFarewell::classInfo() {
    static const ClassInfo info{"OnlyFarewell"};
    return info;
}

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        journal.clear();
        Service::include = nullptr;
        Service::duplicatesRemoved = 0;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->tick(kFrame);
    }
    bool logged(const std::string& line) const { return engine->log().contains(line); }
    // The first live object of that name.
    GameObject* object(const std::string& name) const {
        for (GameObject* o : engine->liveObjects()) {
            if (o->name() == name) return o;
        }
        return nullptr;
    }
    template <class T>
    T& single() {
        T* found = engine->findObjectOfType<T>();
        EXPECT_NE(found, nullptr);
        return *found;
    }
    // A scene of one object carrying a T.
    template <class T>
    void sceneWith(int index, const char* name) {
        engine->registerScene(index, [name](Scene& s) { s.create(name).addComponent<T>(); });
    }

    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
};

// Time.

// Buttons and scripts find operations by name: every one of a long table, the first of a repeated
// name, and none for a name the class does not have.
TEST(ClassInfoTest, FindsEachOperationByNameAndTheFirstOfARepeatedOne) {
    struct Dummy : Component {};
    std::vector<Operation> ops;
    for (int i = 0; i < 40; ++i) {
        ops.push_back(Operation::rowInt<Dummy>("Op" + std::to_string(i), [](Dummy&, int) {}));
    }
    ops.push_back(Operation::row<Dummy>("Op7", [](Dummy&) {}));  // repeats a name, takes no int
    const ClassInfo info("Dummy", std::move(ops));
    for (int i = 0; i < 40; ++i) {
        const Operation* op = info.find("Op" + std::to_string(i));
        ASSERT_NE(op, nullptr) << i;
        EXPECT_EQ(op->name, "Op" + std::to_string(i));
    }
    EXPECT_EQ(info.find("Op7")->arg, ArgKind::Int);
    for (const char* unknown : {"", "Op", "Op40", "op1", "Op1 "})
        EXPECT_EQ(info.find(unknown), nullptr);
    const ClassInfo none("None");
    EXPECT_EQ(none.find("Op1"), nullptr);
}

// A table given room for a few texts and then filled with many more still finds each, keeps the
// first value of a repeated text and finds nothing for texts it does not hold.
TEST(TextTableTest, GrowsPastItsRoomAndKeepsTheFirstValueOfAText) {
    std::vector<std::string> texts;
    for (int i = 0; i < 100; ++i) texts.push_back("Menu.entries[" + std::to_string(i) + "]");
    TextTable<int> table(2);
    for (int i = 0; i < 100; ++i) table.add(texts[static_cast<std::size_t>(i)], i);
    table.add(texts[7], -7);
    for (int i = 0; i < 100; ++i) {
        const int* found = table.find("Menu.entries[" + std::to_string(i) + "]");
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(*found, i);
    }
    for (const char* unknown : {"", "Menu.entries[100]", "Menu.entries", "menu.entries[1]"})
        EXPECT_EQ(table.find(unknown), nullptr) << unknown;
}

TEST_F(EngineTest, WaitsCountTheirOwnKindOfTime) {
    struct Case {
        const char* what;
        float timeScale;
        WaitAwaiter wait;
        int frames;  // until the sequence goes on; -1: not within ten seconds
    };
    const std::vector<Case> cases = {
        {"game second", 1.0f, waitSeconds(1.0), 60},
        {"game second at half speed", 0.5f, waitSeconds(1.0), 120},
        {"game second at time scale 0", 0.0f, waitSeconds(1.0), -1},
        {"real second at time scale 0", 0.0f, waitRealSeconds(1.0), 60},
        {"real half second at double speed", 2.0f, waitRealSeconds(0.5), 30},
        {"next frame at time scale 0", 0.0f, nextFrame(), 1},
    };
    for (const auto& c : cases) {
        engine = std::make_unique<Engine>();
        sceneWith<Timer>(0, "Timer");
        engine->startGame(0);
        engine->time.timeScale = c.timeScale;
        Timer& timer = single<Timer>();
        timer.startSequence(timer.waitFor(c.wait));
        int frames = 0;
        while (timer.done == 0 && frames < 600) {
            engine->tick(kFrame);
            ++frames;
        }
        EXPECT_EQ(timer.done == 0 ? -1 : frames, c.frames) << c.what;
    }
}

TEST_F(EngineTest, GameTimeWaitResumesWhenTheTimeScaleComesBack) {
    sceneWith<Timer>(0, "Timer");
    engine->startGame(0);
    Timer& timer = single<Timer>();
    timer.startSequence(timer.waitFor(waitSeconds(1.0)));
    frames(30);
    engine->time.timeScale = 0.0f;
    frames(600);
    EXPECT_EQ(timer.done, 0);
    EXPECT_NEAR(engine->time.time, 0.5, 1e-9);
    engine->time.timeScale = 1.0f;
    frames(29);
    EXPECT_EQ(timer.done, 0);
    frames(1);
    EXPECT_EQ(timer.done, 1);
}

TEST_F(EngineTest, ScheduledCallCountsGameTime) {
    sceneWith<Timer>(0, "Timer");
    engine->startGame(0);
    Timer& timer = single<Timer>();
    engine->time.timeScale = 0.0f;
    timer.invoke("Ping", 0.5);
    frames(300);
    EXPECT_EQ(timer.pings, 0);
    engine->time.timeScale = 1.0f;
    frames(29);
    EXPECT_EQ(timer.pings, 0);
    frames(1);
    EXPECT_EQ(timer.pings, 1);
    frames(60);
    EXPECT_EQ(timer.pings, 1);
}

TEST_F(EngineTest, ScheduledCallOfAnUnknownOrArgumentOperationIsLoggedAndDropped) {
    sceneWith<Timer>(0, "Timer");
    engine->startGame(0);
    Timer& timer = single<Timer>();
    timer.invoke("Pong", 0.1);
    timer.invoke("PingWith", 0.1);
    frames(30);
    EXPECT_EQ(timer.pings, 0);
    EXPECT_TRUE(
        logged("Timer has no operation Pong without arguments; the scheduled call is dropped"));
    EXPECT_TRUE(
        logged("Timer has no operation PingWith without arguments; the scheduled call is dropped"));
}

// A wait or call added while a long wait is pending ends on its own frame, not the long one's.
TEST_F(EngineTest, AShorterWaitAddedDuringALongOneEndsOnItsOwnFrame) {
    sceneWith<Timer>(0, "Timer");
    engine->startGame(0);
    Timer& timer = single<Timer>();
    timer.startSequence(timer.waitFor(waitRealSeconds(5.0)));
    frames(30);
    timer.startSequence(timer.waitFor(waitRealSeconds(0.5)));
    timer.invoke("Ping", 0.25);
    frames(14);
    EXPECT_EQ(timer.pings, 0);
    frames(1);
    EXPECT_EQ(timer.pings, 1);
    frames(14);
    EXPECT_EQ(timer.done, 0);
    frames(1);
    EXPECT_EQ(timer.done, 1);
    frames(239);
    EXPECT_EQ(timer.done, 1);
    frames(1);  // five seconds in
    EXPECT_EQ(timer.done, 2);
}

// A zero delay means the next frame: a call that schedules itself again runs once a frame, and a
// sequence started from another sequence does not pass its zero wait in the frame it started.
TEST_F(EngineTest, ZeroDelaysWaitForTheNextFrame) {
    sceneWith<Timer>(0, "Timer");
    engine->startGame(0);
    Timer& timer = single<Timer>();
    timer.invoke("Repeat", 0.0);
    timer.startSequence(timer.spawner());
    frames(1);
    EXPECT_EQ(timer.repeats, 1);
    EXPECT_EQ(timer.steps, 1);
    frames(2);
    EXPECT_EQ(timer.repeats, 3);
    EXPECT_EQ(timer.steps, 3);
}

// Lifetime of sequences and scheduled calls.

TEST_F(EngineTest, DestroyedComponentNeverResumesItsSequenceOrScheduledCall) {
    engine->registerScene(0, [](Scene& s) {
        s.create("Doomed").addComponent<Timer>();
        s.create("DoomedObject").addComponent<Timer>();
    });
    engine->startGame(0);
    const auto& timers = engine->componentsOf(Timer::classInfo());
    ASSERT_EQ(timers.size(), 2u);
    Timer& byComponent = static_cast<Timer&>(*timers[0]);
    Timer& byObject = static_cast<Timer&>(*timers[1]);
    int freed = 0;
    for (Timer* t : {&byComponent, &byObject}) {
        t->startSequence(t->traced(&freed));
        t->invoke("Ping", 0.5);
    }
    frames(10);
    engine->destroy(byComponent);
    engine->destroy(byObject.gameObject());
    EXPECT_EQ(freed, 0);  // freed with its owner, at the end of the frame
    frames(1);
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(engine->componentsOf(Timer::classInfo()).size(), 0u);
    frames(120);
    EXPECT_EQ(freed, 2);
}

TEST_F(EngineTest, FinishedSequenceIsFreed) {
    sceneWith<Timer>(0, "Timer");
    engine->startGame(0);
    Timer& timer = single<Timer>();
    int freed = 0;
    timer.startSequence(timer.traced(&freed));
    // Dropped before it starts: its body never runs and its frame goes (LeakSanitizer checks).
    { Sequence never = timer.traced(&freed); }
    frames(59);
    EXPECT_EQ(freed, 0);
    frames(1);
    EXPECT_EQ(timer.done, 1);
    EXPECT_EQ(freed, 1);
}

// References.

TEST_F(EngineTest, DestroyedObjectReadsAsNoneAtOnce) {
    engine->registerScene(0, [](Scene& s) {
        GameObject& parent = s.create("Parent");
        s.create("Child", &parent).addComponent<Probe>();
    });
    engine->startGame(0);
    Ref<GameObject> parent = object("Parent");
    Ref<GameObject> child = object("Child");
    Ref<Probe> probe = &single<Probe>();
    ASSERT_TRUE(parent && child && probe);

    engine->destroy(*parent);
    EXPECT_FALSE(parent);
    EXPECT_FALSE(child);
    EXPECT_FALSE(probe);
    EXPECT_EQ(parent.get(), nullptr);
    EXPECT_THROW((void)parent->name(), NullReference);
    EXPECT_THROW((void)*probe, NullReference);
    EXPECT_EQ(engine->findObjectOfType<Probe>(), nullptr);
    frames(1);
    EXPECT_EQ(engine->liveObjects().size(), 0u);
    EXPECT_FALSE(parent);
}

TEST_F(EngineTest, ReferenceOutlivesItsEngine) {
    sceneWith<Probe>(0, "Probe");
    engine->startGame(0);
    Ref<Probe> probe = &single<Probe>();
    engine.reset();
    EXPECT_FALSE(probe);
    EXPECT_THROW((void)probe->updates, NullReference);
}

// A null reference inside an occasion ends that occasion only: the frame and the game go on.
TEST_F(EngineTest, NullReferenceIsCaughtAndLoggedAtTheEdgeOfTheOccasion) {
    engine->registerScene(0, [](Scene& s) {
        s.create("Gone");
        Probe& first = s.create("First").addComponent<Probe>();
        s.create("Second").addComponent<Probe>();
        s.create("Timer").addComponent<Timer>();
        first.whenUpdate = [](Probe& p) {
            Ref<GameObject> gone;
            for (GameObject* o : p.engine().liveObjects()) {
                if (o->name() == "Gone") gone = o;
            }
            p.engine().destroy(*gone);
            gone->setActive(false);
        };
    });
    engine->startGame(0);
    Timer& timer = single<Timer>();
    timer.startSequence(timer.throwsAfterWait(object("Gone")));
    journal.clear();
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"update First", "update Second"}));
    const std::string what = "Object reference not set to an instance of an object";
    EXPECT_TRUE(logged("Exception in Probe.update: " + what +
                       "; the occasion was cut short and the game goes on"));
    EXPECT_TRUE(logged("Exception in a timed sequence of Timer: " + what +
                       "; the sequence ends and the game goes on"));
    EXPECT_EQ(timer.done, 0);
    frames(1);
    EXPECT_EQ(journal.size(), 4u);
}

// Anything thrown inside an operation is caught, not only standard exceptions.
TEST_F(EngineTest, CallLogsAnyFailureOfTheOperation) {
    sceneWith<Probe>(0, "Probe");
    engine->startGame(0);
    const Operation throwsInt{"Throws", ArgKind::None, [](Component&, const OpArg&) { throw 7; }};
    const Operation throwsStd{"Fails", ArgKind::None,
                              [](Component&, const OpArg&) { throw std::runtime_error("broken"); }};
    EXPECT_NO_THROW(engine->call(single<Probe>(), throwsInt, OpArg::none()));
    EXPECT_NO_THROW(engine->call(single<Probe>(), throwsStd, OpArg::none()));
    EXPECT_TRUE(
        logged("Exception in Probe.Fails: broken; the occasion was cut short and the game "
               "goes on"));
    EXPECT_TRUE(
        logged("Unknown failure in Probe.Throws; the occasion was cut short and the game "
               "goes on"));
}

// Scenes.

TEST_F(EngineTest, LoadAskedForInsideACallTakesEffectAtTheStartOfTheNextFrame) {
    engine->registerScene(0, [](Scene& s) {
        GameObject& o = s.create("Menu");
        o.addComponent<Loader>();
        o.addComponent<Probe>().quiet = true;
    });
    engine->registerScene(3, [](Scene& s) { s.create("Level").addComponent<Probe>(); });
    engine->startGame(0);
    Loader& loader = single<Loader>();
    Ref<GameObject> menu = object("Menu");

    // From an operation called between frames, as a button press is.
    engine->call(loader, *Loader::classInfo().find("Go"), OpArg::of(3));
    EXPECT_EQ(loader.afterwards, "Menu still in scene 0");
    EXPECT_EQ(engine->activeSceneIndex(), 0);
    journal.clear();
    frames(1);
    EXPECT_EQ(engine->activeSceneIndex(), 3);
    EXPECT_FALSE(menu);
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy Menu", "awake Level", "start Level",
                                                 "update Level"}));
}

TEST_F(EngineTest, LoadAskedForDuringAnUpdateLetsTheFrameFinishInTheOldScene) {
    engine->registerScene(0, [](Scene& s) {
        GameObject& o = s.create("Menu");
        Loader& loader = o.addComponent<Loader>();
        o.addComponent<Probe>().whenUpdate = [&loader](Probe& p) {
            if (p.updates == 2) loader.Go(1);
        };
    });
    engine->registerScene(1, [](Scene& s) { s.create("Level").addComponent<Probe>(); });
    engine->startGame(0);
    Loader& loader = single<Loader>();
    frames(2);
    EXPECT_EQ(loader.sceneSeen, 0);  // its lateUpdate ran after the request, in scene 0
    EXPECT_EQ(loader.afterwards, "Menu still in scene 0");
    frames(1);
    EXPECT_EQ(engine->activeSceneIndex(), 1);
    EXPECT_EQ(object("Menu"), nullptr);
}

TEST_F(EngineTest, LoadOfAnUnknownSceneIsLoggedAndTheSceneStays) {
    sceneWith<Loader>(0, "Menu");
    engine->startGame(0);
    single<Loader>().Go(9);
    single<Loader>().GoAsync(9);
    frames(3);
    EXPECT_EQ(engine->activeSceneIndex(), 0);
    EXPECT_TRUE(logged("Scene 9 is not in the build; the current scene stays"));
}

TEST_F(EngineTest, BackgroundLoadSwapsAFrameLaterThanAPlainLoad) {
    engine->registerScene(0, [](Scene& s) {
        GameObject& o = s.create("Boot");
        o.addComponent<Loader>();
        o.addComponent<Probe>();
    });
    engine->registerScene(2, [](Scene& s) { s.create("Menu").addComponent<Probe>(); });
    engine->startGame(0);
    frames(1);
    single<Loader>().GoAsync(2);
    journal.clear();
    frames(1);
    EXPECT_EQ(engine->activeSceneIndex(), 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"update Boot"}));
    frames(1);
    EXPECT_EQ(engine->activeSceneIndex(), 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"update Boot", "destroy Boot", "awake Menu",
                                                 "start Menu", "update Menu"}));
}

// The persistent service and its later duplicate, as the ad service works across the scenes.
TEST_F(EngineTest, ObjectKeptAliveAcrossLoadsAndALaterDuplicateRemovesItself) {
    engine->registerScene(0, [](Scene& s) {
        s.create("Before").addComponent<Probe>();
        GameObject& service = s.create("Service");
        service.addComponent<Service>();
        s.create("ServiceChild", &service).addComponent<Probe>();
        s.create("After").addComponent<Probe>();
    });
    engine->registerScene(1, [](Scene& s) { s.create("Other").addComponent<Probe>(); });
    engine->startGame(0);
    EXPECT_EQ(journal, (std::vector<std::string>{"awake Before", "awake ServiceChild",
                                                 "awake After", "start Before", "start Service",
                                                 "start ServiceChild", "start After"}));
    ASSERT_TRUE(Service::include);
    Service* first = Service::include.get();

    for (int index : {1, 0, 1, 0}) {
        engine->loadScene(index);
        frames(2);
        EXPECT_EQ(engine->activeSceneIndex(), index);
        EXPECT_EQ(Service::include.get(), first);
        EXPECT_EQ(engine->findObjectOfType<Service>(), first);
        EXPECT_EQ(engine->componentsOf(Service::classInfo()).size(), 1u);
        ASSERT_NE(object("ServiceChild"), nullptr);
        EXPECT_EQ(object("ServiceChild")->parent(), &first->gameObject());
        // Persistent objects come last in scene order.
        EXPECT_EQ(engine->liveObjects().back()->name(), "ServiceChild");
    }
    EXPECT_EQ(Service::duplicatesRemoved, 2);
    int serviceStarts = 0;
    for (const auto& line : journal) serviceStarts += line == "start Service";
    EXPECT_EQ(serviceStarts, 1);

    engine.reset();
    EXPECT_FALSE(Service::include);
}

// An object parented under a persistent object goes with it; a dangling child would be freed with
// the old scene while its parent still lists it.
TEST_F(EngineTest, ObjectParentedUnderAPersistentObjectSurvivesLoadsWithIt) {
    engine->registerScene(0, [](Scene& s) {
        s.create("Service").addComponent<Service>();
        s.create("Panel").addComponent<Probe>().quiet = true;
    });
    engine->registerScene(1, [](Scene& s) { s.create("Other"); });
    engine->startGame(0);
    Ref<GameObject> panel = object("Panel");
    GameObject& service = Service::include->gameObject();
    panel->setParent(&service);
    engine->loadScene(1);
    frames(2);
    ASSERT_TRUE(panel);
    EXPECT_EQ(service.transform().childCount(), 1u);
    EXPECT_EQ(panel->scene().buildIndex(), service.scene().buildIndex());
    const int updates = panel->getComponent<Probe>()->updates;
    frames(1);
    EXPECT_EQ(panel->getComponent<Probe>()->updates, updates + 1);

    // Back at the root of the persistent scene it still survives; destroyed with a parent it goes.
    panel->setParent(nullptr);
    engine->loadScene(0);
    frames(1);
    EXPECT_TRUE(panel);
    panel->setParent(&service);
    engine->destroy(service);
    frames(1);
    EXPECT_FALSE(panel);
}

// Occasions.

TEST_F(EngineTest, HooksAreFoundOnlyOnClassesThatHaveThem) {
    const Hooks& none = HookTable::of<Inert>();
    EXPECT_FALSE(none.awake || none.start || none.update || none.lateUpdate || none.triggerEnter ||
                 none.gui || none.destroyed);
    const Hooks& one = HookTable::of<OnlyUpdate>();
    EXPECT_TRUE(one.update);
    EXPECT_FALSE(one.awake || one.start || one.lateUpdate || one.triggerEnter || one.gui ||
                 one.destroyed);

    engine->registerScene(0, [](Scene& s) {
        GameObject& o = s.create("Thing");
        o.addComponent<Inert>();
        o.addComponent<OnlyUpdate>();
    });
    engine->startGame(0);
    frames(3);
    EXPECT_EQ(single<OnlyUpdate>().updates, 3);
}

TEST_F(EngineTest, AwakeOnFirstActivationStartBeforeTheFirstUpdate) {
    engine->registerScene(0, [](Scene& s) {
        s.create("A").addComponent<Probe>();
        GameObject& hidden = s.create("Hidden");
        hidden.setActive(false);
        s.create("Late", &hidden).addComponent<Probe>();
        Probe& c = s.create("C").addComponent<Probe>();
        // Activated during another's start: it starts in the same pass.
        c.whenStart = [&hidden](Probe&) { hidden.setActive(true); };
    });
    engine->startGame(0);
    EXPECT_EQ(journal, (std::vector<std::string>{"awake A", "awake C", "start A", "start C",
                                                 "awake Late", "start Late"}));
    journal.clear();
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"update A", "update C", "update Late"}));
}

TEST_F(EngineTest, ComponentAddedDuringPlayAwakesAtOnceAndStartsNextFrame) {
    engine->registerScene(0, [](Scene& s) { s.create("Spawner").addComponent<Probe>(); });
    engine->startGame(0);
    journal.clear();
    Probe& spawner = single<Probe>();
    spawner.whenUpdate = [](Probe& p) {
        if (p.updates != 1) return;
        Scene& scene = p.gameObject().scene();
        scene.create("Now").addComponent<Probe>();
        // Built inactive, then shown: its components awake when it is shown.
        GameObject& later = scene.create("Later");
        later.setActive(false);
        later.addComponent<Probe>();
    };
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"update Spawner", "awake Now"}));
    journal.clear();
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"start Now", "update Spawner", "update Now"}));
    journal.clear();
    object("Later")->setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"awake Later"}));
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"awake Later", "start Later", "update Spawner",
                                                 "update Now", "update Later"}));
}

TEST_F(EngineTest, UpdateSkipsInactiveObjectsAndResumesWithoutANewStart) {
    engine->registerScene(0, [](Scene& s) {
        GameObject& panel = s.create("Panel");
        s.create("Child", &panel).addComponent<Probe>();
    });
    engine->startGame(0);
    GameObject& panel = *object("Panel");
    frames(2);
    panel.setActive(false);
    EXPECT_FALSE(object("Child")->activeInHierarchy());
    EXPECT_TRUE(object("Child")->activeSelf());
    journal.clear();
    frames(5);
    EXPECT_TRUE(journal.empty());
    panel.setActive(true);
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"update Child"}));
    EXPECT_EQ(single<Probe>().updates, 3);
}

// A hide walks only the branches that were shown: what was hidden below keeps its own flag and
// stays hidden when the hide is undone, and wakes only when it is shown itself.
TEST_F(EngineTest, HidingAndShowingAPanelLeavesItsHiddenBranchesAsTheyWere) {
    engine->registerScene(0, [](Scene& s) {
        GameObject& panel = s.create("Panel");
        GameObject& shown = s.create("Shown", &panel);
        s.create("Shown child", &shown).addComponent<Probe>();
        GameObject& closed = s.create("Closed", &panel);
        closed.setActive(false);
        s.create("Closed child", &closed).addComponent<Probe>();
    });
    engine->startGame(0);
    GameObject& panel = *object("Panel");
    auto activity = [this] {
        std::string out;
        for (const char* name : {"Panel", "Shown", "Shown child", "Closed", "Closed child"}) {
            const GameObject& o = *object(name);
            out += o.activeSelf() ? (o.activeInHierarchy() ? 'A' : 'a') : '-';
        }
        return out;
    };
    EXPECT_EQ(activity(), "AAA-a");
    panel.setActive(false);
    EXPECT_EQ(activity(), "-aa-a");
    journal.clear();
    panel.setActive(true);
    EXPECT_EQ(activity(), "AAA-a");
    EXPECT_TRUE(journal.empty());  // nothing wakes twice
    object("Closed")->setActive(true);
    EXPECT_EQ(activity(), "AAAAA");
    EXPECT_EQ(journal, (std::vector<std::string>{"awake Closed child"}));
}

// An awake that hides its parent's panel while the panel is being shown: the panel's later
// children stay hidden and asleep.
TEST_F(EngineTest, AShowThatAnAwakeUndoesLeavesTheRestOfThePanelAsleep) {
    engine->registerScene(0, [](Scene& s) {
        GameObject& panel = s.create("Panel");
        panel.setActive(false);
        s.create("First", &panel).addComponent<Probe>().whenAwake = [&panel](Probe&) {
            panel.setActive(false);
        };
        s.create("Second", &panel).addComponent<Probe>();
    });
    engine->startGame(0);
    object("Panel")->setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"awake First"}));
    EXPECT_FALSE(object("First")->activeInHierarchy());
    EXPECT_FALSE(object("Second")->activeInHierarchy());
    EXPECT_TRUE(object("Second")->activeSelf());
}

// An object whose components do nothing on waking is only marked awake; one given later, while
// it is hidden or shown, still wakes, and one with only an onDestroy wakes to hear it.
TEST_F(EngineTest, ComponentsGivenToAnObjectOfInertOnesWakeAsAnyOther) {
    engine->registerScene(0, [](Scene& s) {
        s.create("Inert").addComponent<Inert>();
        GameObject& both = s.create("Both");
        both.addComponent<Inert>();
        both.addComponent<OnlyFarewell>();
    });
    engine->startGame(0);
    GameObject& inert = *object("Inert");
    inert.setActive(false);
    inert.addComponent<Probe>();
    EXPECT_TRUE(journal.empty());
    inert.setActive(true);
    inert.addComponent<OnlyFarewell>();
    EXPECT_EQ(journal, (std::vector<std::string>{"awake Inert"}));
    journal.clear();
    engine->destroy(inert);
    engine->destroy(*object("Both"));
    frames(1);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"destroy Inert", "farewell Inert", "farewell Both"}));
}

TEST_F(EngineTest, FindObjectOfTypeFindsOnlyActiveLiveComponents) {
    engine->registerScene(0, [](Scene& s) {
        GameObject& first = s.create("First");
        first.addComponent<Timer>();
        first.setActive(false);
        s.create("Second").addComponent<Timer>();
    });
    engine->startGame(0);
    Timer* found = engine->findObjectOfType<Timer>();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->gameObject().name(), "Second");
    engine->destroy(*found);
    EXPECT_EQ(engine->findObjectOfType<Timer>(), nullptr);
    object("First")->setActive(true);
    ASSERT_NE(engine->findObjectOfType<Timer>(), nullptr);
    EXPECT_EQ(engine->findObjectOfType<Timer>()->gameObject().name(), "First");
    EXPECT_EQ(engine->findObjectOfType<Loader>(), nullptr);
}

TEST_F(EngineTest, FindWithTagFindsAnActiveTaggedObject) {
    engine->registerScene(0, [](Scene& s) {
        GameObject& hidden = s.create("Hidden");
        hidden.setTag("AdmobTag");
        hidden.setActive(false);
        s.create("Shown").setTag("AdmobTag");
    });
    engine->startGame(0);
    ASSERT_NE(engine->findWithTag("AdmobTag"), nullptr);
    EXPECT_EQ(engine->findWithTag("AdmobTag")->name(), "Shown");
    EXPECT_EQ(engine->findWithTag("CarCollider"), nullptr);
}

// The first in scene order: the loaded scene before the persistent one, whatever the order the
// tags were given in, and never an object of an unloaded scene.
TEST_F(EngineTest, FindWithTagTakesTheFirstInSceneOrder) {
    engine->registerScene(0, [](Scene& s) {
        GameObject& kept = s.create("Kept");
        kept.setTag("Car");
        s.engine().dontDestroyOnLoad(kept);
        GameObject& later = s.create("Later");
        GameObject& first = s.create("First");
        later.setTag("Car");
        first.setTag("Car");
    });
    engine->registerScene(1, [](Scene& s) { s.create("Other").setTag("Bike"); });
    engine->startGame(0);
    ASSERT_NE(engine->findWithTag("Car"), nullptr);
    EXPECT_EQ(engine->findWithTag("Car")->name(), "Later");
    object("Later")->setTag("Untagged");
    EXPECT_EQ(engine->findWithTag("Car")->name(), "First");
    object("First")->setActive(false);
    EXPECT_EQ(engine->findWithTag("Car")->name(), "Kept");
    engine->loadScene(1);
    engine->tick(1.0 / 60.0);
    EXPECT_EQ(engine->findWithTag("Car")->name(), "Kept");
    EXPECT_EQ(engine->findWithTag("Bike")->name(), "Other");
}

// The session runner addresses `Class#i` through this order.
TEST_F(EngineTest, ComponentsOfAClassComeInSceneOrder) {
    engine->registerScene(0, [](Scene& s) {
        GameObject& a = s.create("A");
        GameObject& service = s.create("Service");
        s.create("B").addComponent<Timer>();
        a.addComponent<Timer>();  // added later, yet first in scene order
        service.addComponent<Service>();
        service.addComponent<Timer>();
    });
    engine->registerScene(1, [](Scene& s) { s.create("C").addComponent<Timer>(); });
    auto names = [this] {
        std::vector<std::string> out;
        for (Component* c : engine->componentsOf(Timer::classInfo())) {
            out.push_back(c->gameObject().name());
        }
        return out;
    };
    engine->startGame(0);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "Service"}));
    engine->loadScene(1);
    frames(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"C", "Service"}));
}

// Content built when shown: a scene of many tracks builds the one it shows, in its place.
TEST_F(EngineTest, ContentIsBuiltWhenFirstShownInItsPlaceInSceneOrder) {
    int builds = 0;
    auto track = [&builds](GameObject& root) {
        ++builds;
        root.addComponent<Probe>();
        root.scene().create(root.name() + " finish", &root).addComponent<Probe>();
    };
    engine->registerScene(0, [&](Scene& s) {
        s.create("Shown at once").buildWhenShown(track);  // active already: built at once
        for (const char* name : {"Track 1", "Track 2"}) {
            GameObject& root = s.create(name);
            root.setActive(false);
            root.buildWhenShown(track);
        }
        s.create("After the tracks").addComponent<Probe>();
    });
    engine->startGame(0);
    EXPECT_EQ(builds, 1);
    GameObject* second = object("Track 2");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->contentPending());
    EXPECT_TRUE(second->components().empty());
    engine->destroy(*object("Track 1"));  // never shown: never built
    frames(1);

    journal.clear();
    second->setActive(true);
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(second->contentPending());
    // It wakes up as content that was there all along, and takes its place in scene order.
    EXPECT_EQ(journal, (std::vector<std::string>{"awake Track 2", "awake Track 2 finish"}));
    std::vector<std::string> order;
    for (Component* c : engine->componentsOf(Probe::classInfo())) {
        order.push_back(c->gameObject().name());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Shown at once", "Shown at once finish", "Track 2",
                                               "Track 2 finish", "After the tracks"}));
    second->setActive(false);
    second->setActive(true);
    EXPECT_EQ(builds, 2);  // once only
}

// Destruction.

TEST_F(EngineTest, OnDestroyRunsOnceForEachAwakenedComponent) {
    engine->registerScene(0, [](Scene& s) {
        GameObject& parent = s.create("Parent");
        parent.addComponent<Probe>();
        s.create("Child", &parent).addComponent<Probe>();
        GameObject& asleep = s.create("Asleep", &parent);
        asleep.setActive(false);
        asleep.addComponent<Probe>();
        s.create("Other").addComponent<Probe>();
    });
    engine->startGame(0);
    Probe* child = object("Child")->getComponent<Probe>();
    journal.clear();
    engine->destroy(*object("Child"));
    engine->destroy(*child);  // already going with its object
    engine->destroy(*object("Parent"));
    frames(1);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"update Other", "destroy Child", "destroy Parent"}));
}

// A whole scene going: an object destroyed before it hears onDestroy first; then the hierarchy,
// each object before its children, even where the scene built a child after later roots; every
// reference into the scene reads as none already in the first reaction; what a reaction destroys
// elsewhere comes last; an object never awake hears nothing.
TEST_F(EngineTest, SceneGoingTellsOnDestroyInHierarchyOrder) {
    std::vector<Ref<GameObject>> refs;
    int liveSeen = -1;
    engine->registerScene(0, [&](Scene& s) {
        GameObject& a = s.create("A");
        a.addComponent<Probe>();
        GameObject& b = s.create("B");
        b.addComponent<Probe>().whenDestroy = [&](Probe& p) {
            for (GameObject* o : p.engine().liveObjects()) {
                if (o->name() == "Kept") p.engine().destroy(*o);
            }
        };
        s.create("Plain");
        GameObject& c = s.create("C", &a);
        c.addComponent<Inert>();
        c.addComponent<Probe>();
        GameObject& quiet = s.create("Quiet", &c);
        s.create("E", &quiet).addComponent<Probe>();
        s.create("G", &b).addComponent<Probe>();
        GameObject& asleep = s.create("Asleep", &b);
        asleep.setActive(false);
        asleep.addComponent<Probe>();
        s.create("Kept").addComponent<Probe>();
        for (const auto& o : s.objects()) refs.emplace_back(o.get());
    });
    engine->startGame(0);
    engine->dontDestroyOnLoad(*object("Kept"));
    object("A")->getComponent<Probe>()->whenDestroy = [&](Probe&) {
        liveSeen = 0;
        for (const Ref<GameObject>& r : refs) liveSeen += r && r->name() != "Kept" ? 1 : 0;
    };
    journal.clear();
    engine->destroy(*object("G"));
    engine.reset();
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy G", "destroy A", "destroy C", "destroy E",
                                                 "destroy B", "destroy Kept"}));
    EXPECT_EQ(liveSeen, 0);
    for (const Ref<GameObject>& r : refs) EXPECT_FALSE(r);
}

// onDestroy reactions that destroy more: each of those gets its own onDestroy, nothing is freed
// under a reaction's feet.
TEST_F(EngineTest, OnDestroyMayDestroyMore) {
    engine->registerScene(0, [](Scene& s) {
        Probe& a = s.create("A").addComponent<Probe>();
        Probe& b = s.create("B").addComponent<Probe>();
        Probe& c = s.create("C").addComponent<Probe>();
        s.create("D").addComponent<Probe>();
        a.whenDestroy = [&b, &c](Probe& p) {
            p.engine().destroy(b);
            p.engine().destroy(c);
        };
        b.whenDestroy = [](Probe& p) {
            for (GameObject* o : p.engine().liveObjects()) {
                if (o->name() == "D") p.engine().destroy(*o);
            }
        };
    });
    engine->startGame(0);
    journal.clear();
    engine->destroy(*object("A")->getComponent<Probe>());
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"update B", "update C", "update D", "destroy A",
                                                 "destroy B", "destroy C", "destroy D"}));
    EXPECT_EQ(engine->componentsOf(Probe::classInfo()).size(), 0u);
    EXPECT_EQ(object("D"), nullptr);
    frames(1);
}

// An onDestroy that builds a new object while its scene unloads: the newcomer goes with the scene.
TEST_F(EngineTest, ObjectBuiltWhileItsSceneUnloadsGoesWithIt) {
    engine->registerScene(0, [](Scene& s) {
        s.create("Spawner").addComponent<Probe>().whenDestroy = [](Probe& p) {
            p.gameObject().scene().create("Straggler").addComponent<Probe>();
        };
    });
    engine->registerScene(1, [](Scene& s) { s.create("Next"); });
    engine->startGame(0);
    engine->loadScene(1);
    frames(3);
    EXPECT_EQ(object("Straggler"), nullptr);
    EXPECT_TRUE(
        logged("\"Straggler\" was created while its scene unloads; it goes with the scene"));
    EXPECT_EQ(engine->componentsOf(Probe::classInfo()).size(), 0u);
    engine->loadScene(0);
    frames(1);
    engine.reset();  // the spawner spawns once more while the engine goes
}

TEST_F(EngineTest, EngineGoesCleanlyWithLiveSequencesAndPersistentObjects) {
    int freed = 0;
    engine->registerScene(0, [&freed](Scene& s) {
        s.create("Service").addComponent<Service>();
        GameObject& o = s.create("Timer");
        Timer& t = o.addComponent<Timer>();
        o.addComponent<Probe>().whenStart = [&t, &freed](Probe&) {
            t.startSequence(t.traced(&freed));
            t.invoke("Ping", 5.0);
        };
    });
    engine->startGame(0);
    frames(10);
    ASSERT_TRUE(Service::include);
    journal.clear();
    engine.reset();
    EXPECT_EQ(freed, 1);
    EXPECT_FALSE(Service::include);
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy Timer"}));
}

}  // namespace
}  // namespace sd
