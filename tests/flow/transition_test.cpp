/*
 * Runs scene transitions on a real engine over an in-memory profile and checks what each step
 * leaves behind. The fixture starts a scene whose component launches the transition sequence, then
 * tests advance sixty-per-second frames and read the log, the stored counters and the active scene
 * index. The timing is the key to the frame counts: the wait ends on the 60th frame, where the
 * flag, the counters and the ad request are settled, and the new scene is active one frame later.
 * The pacing rules are also called directly, with tables of stored values and expected results.
 */
#include "flow/transition.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>

#include "profile/keys.hpp"
#include "support/fake_ads.hpp"

namespace sd {
namespace {

// A component that owns transitions the way the level controller, the fall volume and the menu do.
class Owner final : public Component {
    SD_COMPONENT(Owner)
  public:
    // The sequence sets this on the owner itself once its wait is over; from then on another go()
    // has no effect.
    bool hasExecuted = false;
    int contador = 0;
    int freeRoamStatus = 0;
    int interstitialsAsked = 0;
    bool interfaceShown = true;

    // Hides the interface first, since the sequence hands it back just when it calls the
    // transition off. Both callbacks hold `this` and the context holds the address of `contador`,
    // so they are valid only while this owner lives.
    void go(TransitionPlan plan) {
        interfaceShown = false;
        startSequence(runTransition(engine(),
                                    {hasExecuted, &contador, freeRoamStatus,
                                     [this] {
                                         // Counted before the request, so the count rises even
                                         // when no ad service is there to answer.
                                         ++interstitialsAsked;
                                         askInterstitial(engine());
                                     },
                                     [this] { interfaceShown = true; }},
                                    plan));
    }
};

const ClassInfo& Owner::classInfo() {
    static const ClassInfo info{"Owner"};
    return info;
}

using testing::FakeAds;

constexpr int kFrom = 5;
constexpr int kTo = 6;

class TransitionTest : public ::testing::Test {
  protected:
    TransitionTest() : engine(Services{&store}) {
        engine.registerScene(kFrom, [](Scene& s) { s.create("Owner").addComponent<Owner>(); });
        engine.registerScene(kTo, [](Scene& s) { s.create("Elsewhere"); });
        engine.startGame(kFrom);
    }
    // Searches anew on each call, so after a reload it yields the new scene's owner. The result is
    // dereferenced unchecked: call it only while a scene with an Owner is loaded.
    Owner& owner() { return *engine.findObjectOfType<Owner>(); }
    // Sixty of these frames make up the one second a transition waits.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(1.0 / 60.0);
    }
    // The tag is how the service is looked up, and keeping the object across loads lets a test ask
    // it again after the transition has replaced the scene.
    FakeAds& addService() {
        GameObject& object = engine.activeScene()->create("Ads");
        object.setTag(std::string(kAdServiceTag));
        engine.dontDestroyOnLoad(object);
        return object.addComponent<FakeAds>();
    }
    // Compares whole entries, so a test can tell a line logged once from one logged twice or not
    // at all.
    int times(std::string_view line) {
        int n = 0;
        for (const auto& e : engine.log().entries()) n += e.text == line ? 1 : 0;
        return n;
    }

    // Must stay above `engine`, which receives its address: members are built in declaration order
    // and destroyed in reverse, so the store exists for the engine's whole life.
    MemoryStore store;
    Engine engine;
};

TEST_F(TransitionTest, LevelRule) {
    struct Case {
        int stored;
        int freeRoam;
        int written;
        bool due;
    };
    // A stored 2 or more makes an ad due and resets to 0; below that one is added, so 1 becomes 2
    // and the ad comes at the next transition. Free roam 1 takes 0 straight to 2, while status 4
    // just adds one. INT_MAX is reset rather than incremented, so nothing overflows.
    const Case cases[] = {
        {0, 0, 1, false},      {1, 0, 2, false},
        {2, 0, 0, true},       {5, 0, 0, true},
        {0, 1, 2, false},      {1, 1, 2, false},
        {2, 1, 0, true},       {-3, 0, -2, false},
        {INT_MAX, 0, 0, true}, {INT_MIN, 4, INT_MIN + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " free roam " + std::to_string(c.freeRoam));
        store.setInt(keys::contadorPlayerPref, c.stored);
        int contador = 99;  // re-read from the profile, whatever the owner held
        // Marks the end of the log before the call, so a number logged by an earlier case cannot
        // satisfy this one.
        const std::size_t from = engine.log().size();
        EXPECT_EQ(applyLevelPacing(engine, contador, c.freeRoam), c.due);
        EXPECT_EQ(store.getInt(keys::contadorPlayerPref), c.written);
        EXPECT_EQ(contador, c.written);
        EXPECT_TRUE(engine.log().contains(std::to_string(c.stored), from));
    }
}

TEST_F(TransitionTest, FallRuleWorksOnTheStartValue) {
    struct Case {
        int atStart;
        int freeRoam;
        int written;
        bool due;
    };
    // The ad comes one step earlier than under the level rule: a start value of 1 is already due,
    // where a stored 1 there is written as 2 and waits. Free roam 1 makes even 0 due at once.
    const Case cases[] = {
        {0, 0, 1, false}, {1, 0, 0, true},    {5, 0, 0, true},
        {0, 1, 0, true},  {-2, 0, -1, false}, {INT_MIN, 0, INT_MIN + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.atStart) + " free roam " + std::to_string(c.freeRoam));
        // Were 77 used, every case would be due and write 0; the case starting at 0 expects 1 and
        // no ad.
        store.setInt(keys::contadorPlayerPref, 77);  // not read again at the fall
        int contador = c.atStart;
        EXPECT_EQ(applyFallPacing(engine, contador, c.freeRoam), c.due);
        EXPECT_EQ(store.getInt(keys::contadorPlayerPref), c.written);
    }
}

TEST_F(TransitionTest, StartAdMarkNeedsThreeStarts) {
    struct Case {
        int showStartAd;
        int gamesPlayed;
        int after;
    };
    // A mark of 1 moves to 2 once three games have been played; marks 0 and 2 stay as they are
    // whatever the count.
    for (const Case c :
         {Case{1, 3, 2}, Case{1, 7, 2}, Case{1, 2, 1}, Case{0, 3, 0}, Case{2, 3, 2}}) {
        store.setInt(keys::ShowStartAd, c.showStartAd);
        store.setInt(keys::gamesPlayed, c.gamesPlayed);
        applyStartAdMark(engine);
        EXPECT_EQ(store.getInt(keys::ShowStartAd), c.after)
            << c.showStartAd << "/" << c.gamesPlayed;
    }
}

TEST_F(TransitionTest, WaitsOneRealSecondWhileTimeStandsThenLoadsAtOnce) {
    engine.time.timeScale = 0.0f;
    owner().go({kTo, TransitionPlan::Extra::None, TransitionPlan::Pacing::Level});
    EXPECT_EQ(times("WaitingLoadingTime"), 1);

    // 59 frames are about 0.98 seconds, just short of the wait. They count although the time scale
    // is 0, so the wait runs on real time.
    frames(59);
    EXPECT_EQ(times("ExecutingGoScene"), 0);
    EXPECT_FALSE(owner().hasExecuted);
    EXPECT_FALSE(store.hasKey(keys::contadorPlayerPref));

    frames(1);
    EXPECT_EQ(times("ExecutingGoScene"), 1);
    EXPECT_TRUE(owner().hasExecuted);
    EXPECT_EQ(store.getInt(keys::contadorPlayerPref), 1);  // written before the load
    // The load is requested in this frame but takes effect in the next tick, so the old scene and
    // its owner can still be inspected here.
    EXPECT_EQ(engine.activeSceneIndex(), kFrom);
    frames(1);
    EXPECT_EQ(engine.activeSceneIndex(), kTo);
}

TEST_F(TransitionTest, ReloadTargetsTheActiveScene) {
    Owner* first = &owner();
    first->go(
        {TransitionPlan::kActiveScene, TransitionPlan::Extra::None, TransitionPlan::Pacing::Fall});
    // Sixty frames of waiting and one for the load. After it `first` belongs to the unloaded
    // scene, so the check below fetches the owner again.
    frames(61);
    EXPECT_EQ(engine.activeSceneIndex(), kFrom);
    EXPECT_FALSE(owner().hasExecuted);  // a fresh owner in the reloaded scene
}

TEST_F(TransitionTest, OncePastItsWaitTheOwnerStartsNoOther) {
    Owner& o = owner();
    o.go({kTo, TransitionPlan::Extra::None, TransitionPlan::Pacing::Level});
    frames(60);
    // Falls between the end of the wait and the load, when the owner still exists but its flag is
    // set. A second run would log both lines twice and raise the counter to 2.
    o.go({kTo, TransitionPlan::Extra::None, TransitionPlan::Pacing::Level});
    EXPECT_EQ(times("WaitingLoadingTime"), 1);
    EXPECT_EQ(times("ExecutingGoScene"), 1);
    EXPECT_EQ(store.getInt(keys::contadorPlayerPref), 1);
}

// A target that is not in the build calls the transition off after its wait: none of its steps
// run, the owner's interface comes back and its next transition runs as if none had started.
TEST_F(TransitionTest, ATargetNotInTheBuildGivesTheInterfaceBack) {
    // A stored 2 would make an ad due and be reset to 0, so finding 2 and no request afterwards
    // shows the pacing step was skipped.
    store.setInt(keys::contadorPlayerPref, 2);
    Owner& o = owner();
    engine.time.timeScale = 0.0f;
    o.go({99, TransitionPlan::Extra::ResumeTimeAndAudio, TransitionPlan::Pacing::Level});
    EXPECT_FALSE(o.interfaceShown);
    frames(61);
    EXPECT_TRUE(engine.log().contains(
        "Scene 99 is not in the build; the transition is called off and the interface comes back"));
    EXPECT_TRUE(o.interfaceShown);
    EXPECT_FALSE(o.hasExecuted);
    EXPECT_EQ(times("ExecutingGoScene"), 0);
    EXPECT_EQ(store.getInt(keys::contadorPlayerPref), 2);
    EXPECT_EQ(o.interstitialsAsked, 0);
    EXPECT_EQ(engine.time.timeScale, 0.0f);
    EXPECT_EQ(engine.activeSceneIndex(), kFrom);

    o.go({kTo, TransitionPlan::Extra::None, TransitionPlan::Pacing::Level});
    frames(61);
    EXPECT_EQ(engine.activeSceneIndex(), kTo);
}

TEST_F(TransitionTest, ExtraStepsOfEachVariant) {
    struct Case {
        TransitionPlan::Extra extra;
        TransitionPlan::Pacing pacing;
        float timeScale;
        bool paused;
        int showStartAd;
        bool counterWritten;
    };
    const Case cases[] = {
        {TransitionPlan::Extra::None, TransitionPlan::Pacing::Level, 0.0f, true, 1, true},
        {TransitionPlan::Extra::ResumeTimeAndAudio, TransitionPlan::Pacing::Level, 1.0f, false, 1,
         true},
        {TransitionPlan::Extra::StartAdMark, TransitionPlan::Pacing::None, 0.0f, true, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.extra));
        // The previous case ended in the other scene, which has no owner; restarting gives a new
        // one with its flag clear.
        engine.startGame(kFrom);
        // Without the key, its presence afterwards tells whether this case wrote the counter.
        store.deleteKey(keys::contadorPlayerPref);
        store.setInt(keys::ShowStartAd, 1);
        store.setInt(keys::gamesPlayed, 3);
        engine.time.timeScale = 0.0f;
        engine.audio.pauseAll();
        owner().go({kTo, c.extra, c.pacing});
        frames(60);
        EXPECT_EQ(engine.time.timeScale, c.timeScale);
        EXPECT_EQ(engine.audio.paused, c.paused);
        EXPECT_EQ(store.getInt(keys::ShowStartAd), c.showStartAd);
        EXPECT_EQ(store.hasKey(keys::contadorPlayerPref), c.counterWritten);
        frames(1);
        EXPECT_EQ(engine.activeSceneIndex(), kTo);
    }
}

TEST_F(TransitionTest, MenuVariantNeverShowsAnInterstitial) {
    // Under the level rule 5 would be due and reset to 0. With no service present, a request would
    // also log the missing-service line.
    store.setInt(keys::contadorPlayerPref, 5);
    owner().go({kTo, TransitionPlan::Extra::StartAdMark, TransitionPlan::Pacing::None});
    frames(61);
    EXPECT_EQ(store.getInt(keys::contadorPlayerPref), 5);
    EXPECT_EQ(times(kMissingAdService), 0);
}

TEST_F(TransitionTest, DueInterstitialWithoutAServiceIsLoggedAndTheLoadGoesAhead) {
    store.setInt(keys::contadorPlayerPref, 2);
    owner().go({kTo, TransitionPlan::Extra::None, TransitionPlan::Pacing::Level});
    frames(60);
    // Read at frame 60, because the owner is gone after the load.
    EXPECT_EQ(owner().interstitialsAsked, 1);
    EXPECT_EQ(times(kMissingAdService), 1);
    EXPECT_EQ(store.getInt(keys::contadorPlayerPref), 0);
    frames(1);
    EXPECT_EQ(engine.activeSceneIndex(), kTo);
}

TEST_F(TransitionTest, AFailingInterstitialRequestDoesNotStopTheLoad) {
    store.setInt(keys::contadorPlayerPref, 2);
    Owner& o = owner();
    // Starts the sequence directly to pass a throwing request and an empty interface callback. The
    // exception must be caught inside the sequence, and its text ends up in the log line checked
    // below.
    o.startSequence(runTransition(
        engine, {o.hasExecuted, &o.contador, 0, [] { throw std::runtime_error("no ad unit"); }, {}},
        {kTo, TransitionPlan::Extra::None, TransitionPlan::Pacing::Level}));
    frames(61);
    EXPECT_TRUE(engine.log().contains(
        "The interstitial request failed: no ad unit; the scene load goes ahead"));
    EXPECT_EQ(engine.activeSceneIndex(), kTo);
}

TEST_F(TransitionTest, TheLiveServiceAnswersWhileItsObjectLives) {
    FakeAds& ads = addService();
    EXPECT_EQ(liveAdService(engine), static_cast<AdRequests*>(&ads));
    store.setInt(keys::contadorPlayerPref, 2);
    owner().go({kTo, TransitionPlan::Extra::None, TransitionPlan::Pacing::Level});
    frames(61);
    EXPECT_EQ(ads.interstitials, 1);
    EXPECT_EQ(times(kMissingAdService), 0);
    EXPECT_TRUE(askKeyRewardedAd(engine));  // it outlived the load
    EXPECT_EQ(ads.keyAds, 1);

    // The lookup gives null right after the destruction, without a tick, and the next request
    // returns false and logs the first missing-service line.
    engine.destroy(ads.gameObject());
    EXPECT_EQ(liveAdService(engine), nullptr);
    EXPECT_FALSE(askInterstitial(engine));
    EXPECT_EQ(times(kMissingAdService), 1);
}

}  // namespace
}  // namespace sd
