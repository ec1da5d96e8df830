/*
 * Tests the queue that defers callbacks, the simulated ad and consent services, and the point in
 * an engine frame where their completions arrive. Loads, showings and consent requests answer
 * through callbacks, so a test sees a result only after it drains the service by hand or ticks an
 * engine that does so. The ad tests share a fixture that owns one service and one log. They load
 * an ad, attach a recorder to its events, act as the player by clicking, earning or closing, then
 * drain and compare the whole event list in order.
 */
#include "platform/ads.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.hpp"

namespace sd {
namespace {

// A latency is the number of drains an item sits out. "late" is posted first with latency 2, so it
// misses two drains and runs in the third. Work that a running item posts without latency joins
// the drain in progress, while its latency 1 moves "next drain" to the second.
TEST(MainLoopQueue, RunsItemsInOrderAfterTheirLatencyAndChainsImmediateWorkInOneDrain) {
    MainLoopQueue queue;
    Log log;
    std::vector<std::string> ran;
    queue.post([&] { ran.push_back("late"); }, 2);
    queue.post([&] {
        ran.push_back("first");
        queue.post([&] { ran.push_back("chained"); });        // same drain
        queue.post([&] { ran.push_back("next drain"); }, 1);  // one drain later
    });
    queue.deliver(log);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "chained"}));
    queue.deliver(log);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "chained", "next drain"}));
    queue.deliver(log);
    EXPECT_EQ(ran.back(), "late");
    // Items leave the queue once they have run, the chained ones included.
    EXPECT_EQ(queue.size(), 0u);
}

// deliver() catches what an item throws and turns it into one Error entry that carries the
// exception's text. The item behind it still runs, so one broken handler cannot hold up the rest
// of the drain.
TEST(MainLoopQueue, AFailingItemIsLoggedAndTheOthersStillRun) {
    MainLoopQueue queue;
    Log log;
    int ran = 0;
    queue.post([] { throw std::runtime_error("handler broke"); });
    queue.post([&] { ++ran; });
    queue.deliver(log);
    EXPECT_EQ(ran, 1);
    // An ASSERT, because the lines below index the first entry and must not run on an empty log.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
    EXPECT_NE(log.entries()[0].text.find("handler broke"), std::string::npos);
}

// What a holder of simulated ads sees, in order.
struct Recorder {
    // Kept in order of arrival. Tests compare the whole vector, so an extra or misplaced event
    // fails as surely as a lacking one.
    std::vector<std::string> events;
    // The handlers capture this recorder by pointer, so it must stay alive and in place for as
    // long as the ad can still raise events.
    void attach(FullScreenAd& ad) {
        // The expected "paid 1500 USD" relies on the value being an integer, since std::to_string
        // would add decimals to a floating-point one.
        ad.paid.add([this](const AdValue& v) {
            events.push_back("paid " + std::to_string(v.value) + " " + v.currencyCode);
        });
        ad.impressionRecorded.add([this] { events.push_back("impression"); });
        ad.clicked.add([this] { events.push_back("clicked"); });
        ad.fullScreenContentOpened.add([this] { events.push_back("opened"); });
        ad.fullScreenContentClosed.add([this] { events.push_back("closed"); });
        // Only the fact of the failure is noted; the error's text is dropped.
        ad.fullScreenContentFailed.add([this](const AdError&) { events.push_back("failed"); });
    }
};

class SimulatedAds : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so config changes, injected errors and
    // showing counts do not leak from one test into the next.
    SimulatedAdService ads;
    Log log;

    // `done` tells a load that has not called back yet from one that called back with an empty ad.
    struct Loaded {
        std::shared_ptr<FullScreenAd> ad;
        std::optional<AdError> error;
        bool done = false;
    };
    // Starts a load and drains once, which completes it only at zero latency. The callback writes
    // to a local by reference and must therefore run before this returns; the latency test calls
    // the service directly for that reason.
    Loaded load(AdKind kind, std::string unit = "unit") {
        Loaded out;
        ads.load(kind, unit, AdRequest{},
                 [&out](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                     out.ad = std::move(ad);
                     out.error = std::move(error);
                     out.done = true;
                 });
        ads.deliverPending(log);
        return out;
    }
};

// Each row expects an ad or an error, never both and never neither. The error is matched by its
// opening words, so the rest of the message may change.
TEST_F(SimulatedAds, ALoadFillsOrFailsByKindFillErrorAndUnit) {
    struct Case {
        const char* what;
        AdKind kind;
        bool fillInterstitial, fillRewarded, failNext;
        std::string unit;
        bool fills;
        std::string error;  // start of the error text
    };
    const Case cases[] = {
        {"interstitial fills", AdKind::Interstitial, true, true, false, "u", true, ""},
        {"rewarded fills", AdKind::Rewarded, true, true, false, "u", true, ""},
        {"interstitial fill off", AdKind::Interstitial, false, true, false, "u", false, "No fill"},
        {"rewarded fill off", AdKind::Rewarded, true, false, false, "u", false, "No fill"},
        {"other kind's fill off", AdKind::Interstitial, true, false, false, "u", true, ""},
        {"load error", AdKind::Rewarded, true, true, true, "u", false, "Network error"},
        {"empty unit", AdKind::Interstitial, true, true, false, "", false, "Invalid request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both flags are written for every row because the service, and with it the config, is
        // shared by the whole loop.
        ads.config().fillInterstitial = c.fillInterstitial;
        ads.config().fillRewarded = c.fillRewarded;
        // Injected for the row's kind only. The row after it loads the other kind, so it is the
        // rewarded load after the loop that shows the error was used up.
        if (c.failNext) ads.failNextLoad(c.kind);
        const Loaded got = load(c.kind, c.unit);
        ASSERT_TRUE(got.done);
        EXPECT_EQ(static_cast<bool>(got.ad), c.fills);
        EXPECT_EQ(got.error.has_value(), !c.fills);
        if (got.error) {
            EXPECT_TRUE(got.error->message.starts_with(c.error)) << got.error->message;
        }
        if (got.ad) {
            EXPECT_EQ(got.ad->kind(), c.kind);
            EXPECT_TRUE(got.ad->canShowAd());
        }
    }
    // The injected error was for one load only.
    EXPECT_TRUE(load(AdKind::Rewarded).ad);
}

TEST_F(SimulatedAds, ALoadCompletesAfterItsLatencyInFrames) {
    // With latency 3 the first three drains deliver nothing and the fourth completes the load.
    ads.config().latencyFrames = 3;
    bool done = false;
    ads.load(AdKind::Interstitial, "u", AdRequest{},
             [&](std::shared_ptr<FullScreenAd>, std::optional<AdError>) { done = true; });
    for (int drain = 1; drain <= 3; ++drain) {
        ads.deliverPending(log);
        EXPECT_FALSE(done) << "drain " << drain;
    }
    ads.deliverPending(log);
    EXPECT_TRUE(done);
}

// The show request takes the screen at once, but a drain made while the ad is up reports nothing.
// After the close, one drain delivers the whole showing, with the click between the payment and
// the close.
TEST_F(SimulatedAds, AShownAdStaysOnScreenUntilClosedAndReportsItsShowingInOrder) {
    auto ad = load(AdKind::Interstitial).ad;
    Recorder rec;
    ad->show();
    rec.attach(*ad);  // handlers attached right after the show request still hear everything
    EXPECT_EQ(ads.onScreen(), AdKind::Interstitial);
    EXPECT_FALSE(ad->canShowAd());
    ads.deliverPending(log);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_TRUE(ads.click());
    EXPECT_TRUE(ads.close());
    EXPECT_EQ(ads.onScreen(), std::nullopt);
    ads.deliverPending(log);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"opened", "impression", "paid 1500 USD",
                                                    "clicked", "closed"}));
    // With nothing on screen close() returns false, and the count stays at the one showing.
    EXPECT_FALSE(ads.close());
    EXPECT_EQ(ads.showings(AdKind::Interstitial), 1);
}

// The failure replaces the whole showing: neither "opened" nor "closed" may appear beside it.
TEST_F(SimulatedAds, AShowingThatFailsReportsOnlyTheFailure) {
    auto ad = load(AdKind::Interstitial).ad;
    Recorder rec;
    ad->show();
    rec.attach(*ad);
    EXPECT_TRUE(ads.failToShow());
    ads.deliverPending(log);
    EXPECT_EQ(rec.events, std::vector<std::string>{"failed"});
}

TEST_F(SimulatedAds, ADestroyedAdRaisesNothingAndAShownAdCannotShowAgain) {
    auto ad = load(AdKind::Interstitial).ad;
    Recorder rec;
    rec.attach(*ad);
    ad->show();
    // The refusal is reported by the next drain even though the first showing is still up and has
    // reported nothing yet.
    ad->show();  // a second show of the same ad fails to open
    ads.deliverPending(log);
    EXPECT_EQ(rec.events, std::vector<std::string>{"failed"});
    // Destroying the ad silences its events, so the close that follows adds nothing and the list
    // still holds just the earlier failure.
    ad->destroy();
    ads.close();
    ads.deliverPending(log);
    EXPECT_EQ(rec.events, std::vector<std::string>{"failed"});
}

// The refused ad gets the failure, and the ad already on screen keeps its place.
TEST_F(SimulatedAds, AnAdAskedToShowOverAnotherFailsToOpen) {
    auto first = load(AdKind::Interstitial).ad;
    auto second = load(AdKind::Rewarded).ad;
    Recorder rec;
    rec.attach(*second);
    first->show();
    second->show([](const AdReward&) {});
    ads.deliverPending(log);
    EXPECT_EQ(rec.events, std::vector<std::string>{"failed"});
    EXPECT_EQ(ads.onScreen(), AdKind::Interstitial);
}

// The config sets the order in which the service reports, the script the order in which the player
// acts. In the second row the player earns before closing, yet the close is reported first. In the
// third the reward is earned after the close was delivered, so it comes last even from a
// reward-first service.
TEST_F(SimulatedAds, TheRewardComesBeforeOrAfterTheCloseAsConfiguredOrAsThePlayerActs) {
    enum class Script { RewardThenClose, CloseThenReward };
    struct Case {
        const char* what;
        SimulatedAdService::RewardOrder order;
        Script script;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"reward-first service, reward then close",
         SimulatedAdService::RewardOrder::RewardThenClose,
         Script::RewardThenClose,
         {"opened", "impression", "paid 1500 USD", "reward", "closed"}},
        {"close-first service, reward then close",
         SimulatedAdService::RewardOrder::CloseThenReward,
         Script::RewardThenClose,
         {"opened", "impression", "paid 1500 USD", "closed", "reward"}},
        {"reward after the close",
         SimulatedAdService::RewardOrder::RewardThenClose,
         Script::CloseThenReward,
         {"opened", "impression", "paid 1500 USD", "closed", "reward"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ads.reset();
        // Set again for each row after the reset, so no row depends on the order left by the one
        // before.
        ads.config().rewardOrder = c.order;
        auto ad = load(AdKind::Rewarded).ad;
        Recorder rec;
        // The reward comes through the callback given to show(), not through an event of the ad,
        // which is why it can still arrive after destroy().
        ad->show([&rec](const AdReward& r) {
            rec.events.push_back("reward");
            EXPECT_EQ(r.type, "Reward");
            EXPECT_EQ(r.amount, 1.0);
        });
        rec.attach(*ad);
        if (c.script == Script::RewardThenClose) {
            EXPECT_TRUE(ads.earnReward());
            EXPECT_FALSE(ads.earnReward());  // once per showing
            EXPECT_TRUE(ads.close());
        } else {
            EXPECT_TRUE(ads.close());
            // The close is drained before destroy(), which would otherwise silence it and leave
            // "closed" out of the list.
            ads.deliverPending(log);
            ad->destroy();  // the holder releases it at the close; the reward still arrives
            EXPECT_TRUE(ads.earnReward());
        }
        ads.deliverPending(log);
        EXPECT_EQ(rec.events, c.events);
        // The reward of this showing is spent and the ad is closed, so there is nothing left to
        // earn.
        EXPECT_FALSE(ads.earnReward());
    }
}

TEST_F(SimulatedAds, AnInterstitialEarnsNoReward) {
    load(AdKind::Interstitial).ad->show();
    EXPECT_FALSE(ads.earnReward());
}

// The four flags in a row's config stand, in order, for consent required, update fails, form fails
// and ads allowed in the end. A form that fails still counts as shown, but an unneeded form is not
// shown and its error never surfaces.
TEST(SimulatedConsent, TheConfigDecidesTheFlowsOutcomesAndWhetherAdsMayBeRequested) {
    struct Case {
        const char* what;
        SimulatedConsentService::Config config;
        bool updateFails, formFails, formShown, canRequestAds;
    };
    using C = SimulatedConsentService::Config;
    const Case cases[] = {
        {"not required", C{}, false, false, false, true},
        {"required, answered", C{true, false, false, true, {}}, false, false, true, true},
        {"update error", C{false, true, false, true, {}}, true, false, false, false},
        {"form error", C{true, false, true, true, {}}, false, true, true, false},
        {"form error, no form needed", C{false, false, true, true, {}}, false, false, false, true},
        {"ads denied", C{false, false, false, false, {}}, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatedConsentService consent(c.config);
        Log log;
        std::optional<AdError> update, form;
        bool formDone = false;
        // The form is requested from inside the update's callback, as a caller would chain them.
        // Both callbacks write to locals of this pass by reference, and the single drain below
        // completes both before those go out of scope.
        consent.update(ConsentRequestParameters{true}, [&](std::optional<AdError> e) {
            update = e;
            consent.loadAndShowConsentFormIfRequired([&](std::optional<AdError> f) {
                form = f;
                formDone = true;
            });
        });
        EXPECT_FALSE(consent.canRequestAds());  // nothing is settled before the update completes
        consent.deliverPending(log);
        ASSERT_TRUE(formDone);
        EXPECT_EQ(update.has_value(), c.updateFails);
        // A failed update makes the form step report an error too, although no form is shown and
        // the row's own form flag is off.
        EXPECT_EQ(form.has_value(), c.formFails || c.updateFails);
        EXPECT_EQ(consent.formsShown(), c.formShown ? 1 : 0);
        EXPECT_EQ(consent.canRequestAds(), c.canRequestAds);
        ASSERT_TRUE(consent.lastParameters());
        EXPECT_TRUE(consent.lastParameters()->tagForUnderAgeOfConsent);
    }
}

TEST(SimulatedConsent, StatusNamesFollowTheServicesOrder) {
    EXPECT_EQ(privacyStatusName(PrivacyOptionsRequirementStatus::Unknown), "Unknown");
    EXPECT_EQ(privacyStatusName(PrivacyOptionsRequirementStatus::NotRequired), "NotRequired");
    EXPECT_EQ(privacyStatusName(PrivacyOptionsRequirementStatus::Required), "Required");
    // Pins the number as well, so reordering the enumerators fails here even if the names still
    // match.
    EXPECT_EQ(static_cast<int>(PrivacyOptionsRequirementStatus::Required), 2);
}

// Notes, in order, when its update hook runs and when an ad completion arrives.
class FrameProbe final : public Component {
    SD_COMPONENT(FrameProbe)
  public:
    // Borrowed from the test and used without a null check, so the scene builder must set it
    // before the first update.
    std::vector<std::string>* trace = nullptr;

  private:
    void update() {
        trace->push_back("update");
        // The callback copies the trace pointer instead of capturing the component, so it does not
        // depend on the probe when it runs. Nothing here drains the service; the engine's own
        // frame has to.
        engine().ads().load(AdKind::Interstitial, "u", AdRequest{},
                            [t = trace](std::shared_ptr<FullScreenAd>, std::optional<AdError>) {
                                t->push_back("load done");
                            });
    }
    void lateUpdate() { trace->push_back("lateUpdate"); }
};

const ClassInfo& FrameProbe::classInfo() {
    static const ClassInfo info{"FrameProbe"};
    return info;
}

// One tick must cover the request, its completion and the late update. Draining after the late
// updates, or at the start of the next frame, would change the order of the trace.
TEST(EngineAds, CompletionsArriveInsideTheFrameBetweenUpdatesAndLateUpdates) {
    Engine engine;
    std::vector<std::string> trace;
    engine.registerScene(0, [&trace](Scene& scene) {
        scene.create("Probe").addComponent<FrameProbe>().trace = &trace;
    });
    engine.startGame(0);
    engine.tick(1.0 / 60.0);
    EXPECT_EQ(trace, (std::vector<std::string>{"update", "load done", "lateUpdate"}));
    // The engine's own services: ads fill and consent is not required.
    bool allowed = false;
    engine.consent().update({}, [&](std::optional<AdError> e) { allowed = !e; });
    // The consent callback needs a frame to be delivered. The probe adds to its trace again in
    // this tick, but that was already checked.
    engine.tick(1.0 / 60.0);
    EXPECT_TRUE(allowed);
}

}  // namespace
}  // namespace sd
