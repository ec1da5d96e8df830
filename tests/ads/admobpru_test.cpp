/*
 * Runs the advertising service inside whole simulated games and checks consent, loading, showing
 * and paying out. A test sets up the simulated ad and consent services, opens the game, steps
 * frames, and then reads the log, the stored balances and the scene objects. The consent flow
 * starts inside open(), so settings meant for it are made before that call. Each open() builds a
 * new engine with an empty log, while the store, the browser and the two simulated services belong
 * to the fixture and carry over. Two derived fixtures add the reward popup and the level's key
 * offer.
 */
#include "ads/admobpru.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ads/ads_fixture.hpp"
#include "level/game_controller.hpp"
#include "menu/menu_manager.hpp"
#include "profile/keys.hpp"
#include "rewards/reward_display_manager.hpp"

namespace sd {
namespace {

using adstest::AdsGame;

// These are compared with whole log entries, so a change of wording in the service must be made
// here too.
constexpr std::string_view kLoadingInterstitial = "Loading the interstitial ad.";
constexpr std::string_view kLoadingRewarded = "Loading the rewarded ad.";
constexpr std::string_view kNotReady = "Reward ad is not ready yet. Please try again later.";
// Logged by the button update while the service has no live button, which is the case in every
// boot before the menu exists.
constexpr std::string_view kButtonMissing = "Entro en el UpdatePrivacyButton pero dobladisimo";

// The word "Required" in the middle is fixed text and only the end varies: for NotRequired the
// line still reads "Required // ..." and ends in "NotRequired".
std::string privacyLine(std::string_view current) {
    return "Entro en el UpdatePrivacyButton y te muesto lo que es el "
           "PrivacyOptionsRequirementStatus: Required // y ahora el ConsentInformation:" +
           std::string(current);
}

using Service = AdsGame;

TEST_F(Service, TheFirstObjectBecomesTheInstanceAndADuplicateRemovesItselfUnasked) {
    open();
    Admobpru& first = service();
    EXPECT_EQ(first.gameObject().tag(), "AdmobTag");
    frames(1);
    ASSERT_EQ(first.stage(), Admobpru::Stage::Ready);

    // A second object made while the first is live, as the boot scene's reload makes it.
    GameObject& second = engine->activeScene()->create("AdService");
    // The duplicate is detected within addComponent itself, since the checks below hold before
    // another frame has run.
    Admobpru& duplicate = second.addComponent<Admobpru>(AdUnitIds{"i", "r"});
    EXPECT_FALSE(second.alive());
    EXPECT_EQ(duplicate.stage(), Admobpru::Stage::Duplicate);
    EXPECT_EQ(Admobpru::include.get(), &first);
    frames(2);
    // Still one update and one load after two more frames: the duplicate started no consent flow
    // of its own.
    EXPECT_EQ(consent.updates(), 1);
    EXPECT_EQ(count(kLoadingInterstitial), 1u);
}

TEST_F(Service, TheInstanceReadsAsNoneOnceItsObjectOrItsEngineIsGone) {
    open();
    // The instance reads as null right after this call, with no frame in between.
    engine->destroy(service().gameObject());
    EXPECT_EQ(Admobpru::include.get(), nullptr);

    // The next object made becomes the instance and runs the consent flow again.
    GameObject& next = engine->activeScene()->create("AdService");
    next.setTag("AdmobTag");
    Admobpru& fresh = next.addComponent<Admobpru>(AdUnitIds{"i", "r"});
    frames(1);
    EXPECT_EQ(Admobpru::include.get(), &fresh);
    // One update came from open() and one from the new object. The simulated service keeps
    // counting because open() is not called again.
    EXPECT_EQ(consent.updates(), 2);
    EXPECT_EQ(fresh.stage(), Admobpru::Stage::Ready);

    // Destroying the engine takes its objects along, and the instance must not be left pointing at
    // one of them.
    engine.reset();
    EXPECT_EQ(Admobpru::include.get(), nullptr);
}

TEST_F(Service, TheConsentFlowLoadsAdsOnlyWhenConsentAllowsThem) {
    struct Case {
        const char* what;
        SimulatedConsentService::Config config;
        Admobpru::Stage stage;
        bool loads;
        std::string errorLine;  // logged at error level; empty: no error
    };
    using C = SimulatedConsentService::Config;
    // The flags are positional: consent required, update fails, form fails, ads allowed. They are
    // all bools, so reordering the members of Config would still compile but change what the rows
    // mean.
    const Case cases[] = {
        {"not required", C{}, Admobpru::Stage::Ready, true, ""},
        {"required and answered", C{true, false, false, true, {}}, Admobpru::Stage::Ready, true,
         ""},
        {"update error", C{false, true, false, true, {}}, Admobpru::Stage::StoppedWithoutAds, false,
         "Consent information update failed: the consent server could not be reached."},
        {"form error", C{true, false, true, true, {}}, Admobpru::Stage::StoppedWithoutAds, false,
         "The consent form could not be loaded."},
        {"ads denied", C{false, false, false, false, {}}, Admobpru::Stage::StoppedWithoutAds, false,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before open(), which already asks for the consent information: the stage is
        // AwaitingConsentInformation before the first frame. The setting has to survive the
        // reset() that open() calls.
        consent.config() = c.config;
        open();
        EXPECT_EQ(service().stage(), Admobpru::Stage::AwaitingConsentInformation);
        EXPECT_TRUE(ads.raisesAdEventsOnMainLoop());
        frames(1);  // every step completes within the first frame
        EXPECT_EQ(service().stage(), c.stage);
        // A stopped flow does not even initialize the ad service, so this goes together with the
        // load checks below.
        EXPECT_EQ(ads.initialized(), c.loads);
        // The privacy button is updated after the consent update, error or not; the menu has not
        // handed it over yet.
        EXPECT_EQ(count(kButtonMissing), 1u);
        EXPECT_EQ(count(kLoadingInterstitial), c.loads ? 1u : 0u);
        EXPECT_EQ(count(kLoadingRewarded), c.loads ? 1u : 0u);
        EXPECT_EQ(static_cast<bool>(service()._interstitialAd), c.loads);
        EXPECT_EQ(static_cast<bool>(service()._rewardedAd), c.loads);
        // Counts every error entry and not just the expected one, so an unexpected extra error
        // fails the row as well. Denied ads stop the flow without an error.
        std::size_t errors = 0;
        for (const auto& e : engine->log().entries()) errors += e.level == LogLevel::Error;
        EXPECT_EQ(errors, c.errorLine.empty() ? 0u : 1u);
        if (!c.errorLine.empty()) {
            EXPECT_EQ(countAt(LogLevel::Error, c.errorLine), 1u);
        }

        if (!c.loads) {
            // A stopped flow never loads: the not-ready paths ask for loads that do nothing.
            service().ShowInterstitialAd();
            // The first two rows did load ads, so the zeros below also depend on open() resetting
            // the request counters.
            service().ShowKeyRewardedAd();
            frames(1);
            EXPECT_EQ(ads.loadsRequested(AdKind::Interstitial), 0);
            EXPECT_EQ(ads.loadsRequested(AdKind::Rewarded), 0);
        }
    }
}

TEST_F(Service, LoadsLogTheirOutcomeAndAFailedLoadLeavesTheSlotEmpty) {
    ads.config().fillInterstitial = false;
    open();
    // Armed after open(), which resets the ad service, and before the first frame, in which the
    // load is requested. It affects one load, so the later LoadRewardedAd() succeeds without any
    // change of settings, whereas fillInterstitial stays off.
    ads.failNextLoad(AdKind::Rewarded);
    frames(1);
    EXPECT_EQ(countAt(LogLevel::Error,
                      "interstitial ad failed to load an ad with error : No fill: no ad is "
                      "available for this ad unit."),
              1u);
    EXPECT_EQ(countAt(LogLevel::Error,
                      "Rewarded ad failed to load an ad with error : Network error: the ad "
                      "request could not reach the ad server."),
              1u);
    EXPECT_FALSE(service()._interstitialAd);
    EXPECT_FALSE(service()._rewardedAd);
    frames(10);  // nothing retries
    EXPECT_EQ(ads.loadsRequested(AdKind::Interstitial), 1);

    service().LoadRewardedAd();
    frames(1);
    // Matched by its beginning because the rest of the logged response does not matter here.
    EXPECT_EQ(countStarting("Rewarded ad loaded with response : { \"adUnitId\": "
                            "\"stuntdrive-rewarded-main\""),
              1u);
    EXPECT_TRUE(service()._rewardedAd);
}

TEST_F(Service, ThePrivacyButtonFollowsTheRequirementStatus) {
    struct Case {
        PrivacyOptionsRequirementStatus status;
        bool shown;
        const char* name;
    };
    const Case cases[] = {
        {PrivacyOptionsRequirementStatus::Unknown, false, "Unknown"},
        {PrivacyOptionsRequirementStatus::NotRequired, false, "NotRequired"},
        {PrivacyOptionsRequirementStatus::Required, true, "Required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        consent.config().privacy = c.status;
        // Opens a new game for each status, so the button is looked up afresh and the log counts
        // start from zero.
        openToMenu();
        Button& button = *component<MenuManager>()._privacyButton.get();
        EXPECT_EQ(button.gameObject().activeSelf(), c.shown);
        EXPECT_EQ(button.interactable, c.shown);
        // Exactly one such line: the update during boot had no button and logged the
        // missing-button line instead, and the menu's hand-over caused this one.
        EXPECT_EQ(count(privacyLine(c.name)), 1u);
        EXPECT_EQ(service()._privacyButton.get(), &button);
    }
}

TEST_F(Service, ThePrivacyFormRefreshesTheButtonAndLogsItsError) {
    consent.config().privacy = PrivacyOptionsRequirementStatus::Required;
    openToMenu();
    Button& button = *component<MenuManager>()._privacyButton.get();
    ASSERT_EQ(button.clicks().size(), 1u);  // each hand-over adds one click action
    // Handing over the same button again adds a second click action rather than replacing the
    // first, so a caller should hand a button over once per menu.
    service().GetPrivacyButton(button);
    EXPECT_EQ(button.clicks().size(), 2u);

    consent.config().formError = true;
    // The status changes while the menu is open. The button can only end up hidden if the service
    // reads the status again after the form, and it must do so even when the form reports an
    // error.
    consent.config().privacy = PrivacyOptionsRequirementStatus::NotRequired;
    service().ShowPrivacyOptionsForm();
    EXPECT_EQ(count("Showing privacy options form."), 1u);
    frames(1);
    EXPECT_EQ(consent.privacyFormsShown(), 1);
    EXPECT_EQ(countAt(LogLevel::Error,
                      "Error showing privacy options form with error: The privacy options form "
                      "could not be loaded."),
              1u);
    EXPECT_FALSE(button.gameObject().activeSelf());

    // Once the menu is gone its button counts as none.
    engine->loadScene(kBootScene);
    frames(1);
    service().UpdatePrivacyButton();
    // The first of the two was logged during boot, before the menu existed. The second shows that
    // the service, which outlives the menu scene, notices that its button is gone.
    EXPECT_EQ(count(kButtonMissing), 2u);
}

TEST_F(Service, AnInterstitialShowsClosesAndLoadsTheNext) {
    open();
    frames(1);
    // Kept only to compare addresses. It is not dereferenced after the close, when the service has
    // let go of this ad.
    FullScreenAd* first = service()._interstitialAd.get();
    engine->audio.pauseAll();  // as the caller does
    service().ShowInterstitialAd();
    EXPECT_EQ(count("Showing interstitial ad."), 1u);
    EXPECT_EQ(ads.onScreen(), AdKind::Interstitial);
    EXPECT_EQ(service()._interstitialAd.get(), first);  // kept while on screen
    ads.click();
    ads.close();
    frames(1);
    for (const char* line :
         {"Interstitial ad full screen content opened.", "Interstitial ad recorded an impression.",
          "Interstitial ad paid 1500 USD.", "Interstitial ad was clicked.",
          "Interstitial ad full screen content closed."}) {
        EXPECT_EQ(count(line), 1u) << line;
    }
    // Closing the ad resumes the audio that the caller paused, so the caller need not do it.
    EXPECT_FALSE(engine->audio.paused);
    // One load from the first frame and one requested when the ad closed.
    EXPECT_EQ(count(kLoadingInterstitial), 2u);
    ASSERT_TRUE(service()._interstitialAd);
    EXPECT_NE(service()._interstitialAd.get(), first);
}

TEST_F(Service, AnInterstitialThatFailsToOpenIsReplacedAndAudioResumes) {
    open();
    frames(1);
    engine->audio.pauseAll();
    service().ShowInterstitialAd();
    // Fails after the show call, so the service has to clean up here as it does after a close:
    // drop the ad, resume the audio and load another. Otherwise the game would stay silent with a
    // used ad in the slot.
    ads.failToShow();
    frames(1);
    EXPECT_EQ(countAt(LogLevel::Error,
                      "Interstitial ad failed to open full screen content with error : The ad "
                      "failed to show full screen content."),
              1u);
    EXPECT_EQ(count("Interstitial ad full screen content opened."), 0u);
    EXPECT_FALSE(engine->audio.paused);
    EXPECT_TRUE(service()._interstitialAd);
    EXPECT_EQ(count(kLoadingInterstitial), 2u);
}

TEST_F(Service, AnInterstitialNotReadyWritesFiveLoadsAgainAndResumesAudio) {
    // A load takes five frames and only one is run below, so the slot is still empty when the ad
    // is asked for.
    ads.config().latencyFrames = 5;
    open();
    frames(1);
    store.setInt(keys::contadorPlayerPref, 0);
    engine->audio.pauseAll();
    service().ShowInterstitialAd();  // the first load is still out
    EXPECT_EQ(countAt(LogLevel::Error, "Interstitial ad is not ready yet."), 1u);
    // The counter was set to 0 above, so the 5 was written by the not-ready path.
    EXPECT_EQ(key(keys::contadorPlayerPref), 5);
    EXPECT_FALSE(engine->audio.paused);
    EXPECT_EQ(ads.onScreen(), std::nullopt);
    // The second request is made although the first is still pending; the service does not merge
    // them.
    EXPECT_EQ(ads.loadsRequested(AdKind::Interstitial), 2);
}

// The menu with a reward on display, a rewarded ad loaded, and the doubling offered.
class Doubling : public AdsGame {
  protected:
    void SetUp() override {
        openToMenu();
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can count
        // on a loaded ad.
        ASSERT_TRUE(service()._rewardedAd);
    }
    RewardDisplayManager& display() { return component<RewardDisplayManager>(); }
    // Pays and shows a reward as its granter does, then presses the doubling button.
    void offer(int type, int amount) {
        // Type 0 pays keys and types 1 to 3 pay money; other types change no balance here.
        // ShowReward only displays, so the payment has to be made by hand: offer(1, 30) puts 30 in
        // the store, and the watched ad later adds another 30.
        if (type == 0) store.setInt(keys::KeyAmount, store.getInt(keys::KeyAmount) + amount);
        if (type >= 1 && type <= 3) {
            store.setInt(keys::MoneyAmount, store.getInt(keys::MoneyAmount) + amount);
        }
        display().ShowReward(type, amount, true);
        tap("RewardDisplayManager.RewardX2Button");
    }
    // Lets a frame run after the close so that the payment, the popup and the replacement ad are
    // settled before a test reads them.
    void watch() {
        ads.earnReward();
        ads.close();
        frames(1);
    }
};

TEST_F(Doubling, TheAdPaysTheRewardAgainAndThePopupShowsTheDoubledTierWithoutAnOffer) {
    struct Case {
        int type, amount;
        int money, keys;  // balances at the end
        int shownKind;
        std::string label;
    };
    // The shown kind follows the doubled amount, not the offered type: 200 of type 2 becomes 400
    // and stays kind 2, while 250 of type 2 becomes 500 and shows as kind 3. Keys stay kind 0 and
    // are labelled "x4" instead of "+4".
    const Case cases[] = {
        {1, 30, 60, 0, 1, "+60"},    {2, 50, 100, 0, 2, "+100"}, {2, 200, 400, 0, 2, "+400"},
        {3, 300, 600, 0, 3, "+600"}, {1, 49, 98, 0, 1, "+98"},   {2, 250, 500, 0, 3, "+500"},
        {0, 2, 0, 4, 0, "x4"},       {0, 1, 0, 2, 0, "x2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.amount));
        // All rows share one store, so both balances start from zero and the final one is exactly
        // twice the amount.
        store.setInt(keys::MoneyAmount, 0);
        store.setInt(keys::KeyAmount, 0);
        offer(c.type, c.amount);
        EXPECT_TRUE(engine->audio.paused);
        EXPECT_EQ(ads.onScreen(), AdKind::Rewarded);
        watch();
        EXPECT_EQ(key(keys::MoneyAmount), c.money);
        EXPECT_EQ(key(keys::KeyAmount), c.keys);
        EXPECT_EQ(display().currentType, c.shownKind);
        EXPECT_EQ(display().currentAmount, 2 * c.amount);
        EXPECT_EQ(display().amountText->text, c.label);
        EXPECT_FALSE(display().RewardX2Button->activeSelf());
        EXPECT_TRUE(display().AcceptNoAdButton->activeSelf());
        EXPECT_FALSE(engine->audio.paused);
        EXPECT_TRUE(service()._rewardedAd);  // the next one is loaded
    }
    // The rows run in one engine and its log keeps growing, so the total must equal the number of
    // rows: one reward report for each.
    EXPECT_EQ(count("Rewarded ad rewarded the user. Type: Reward, amount: 1."), std::size(cases));
}

TEST_F(Doubling, BothOrdersOfRewardAndCloseEndTheSame) {
    for (auto order : {SimulatedAdService::RewardOrder::RewardThenClose,
                       SimulatedAdService::RewardOrder::CloseThenReward}) {
        store.setInt(keys::MoneyAmount, 0);
        // watch() makes the same calls in both passes; this setting is what varies the order of
        // the reward and the close.
        ads.config().rewardOrder = order;
        offer(1, 50);
        watch();
        EXPECT_EQ(key(keys::MoneyAmount), 100);
        EXPECT_EQ(display().amountText->text, "+100");
        EXPECT_FALSE(engine->audio.paused);
    }
    // The reward reported after the close, once the ad is already destroyed.
    store.setInt(keys::MoneyAmount, 0);
    offer(1, 50);
    ads.close();
    frames(1);
    // Only the offer's own 50 is there after the close. The late reward then adds the other 50, so
    // the amount owed has to be remembered beyond the life of the ad.
    EXPECT_EQ(key(keys::MoneyAmount), 50);
    ads.earnReward();
    frames(1);
    EXPECT_EQ(key(keys::MoneyAmount), 100);
    EXPECT_EQ(display().amountText->text, "+100");
    EXPECT_FALSE(engine->audio.paused);
}

TEST_F(Doubling, ACarOrAZeroAmountTakesTheNotReadyPathEvenWithAnAdLoaded) {
    std::size_t notReady = 0;
    // Type 4 is refused whatever its amount of 28, and type 1 is refused because doubling 0 pays
    // nothing.
    for (auto [type, amount] : {std::pair{4, 28}, std::pair{1, 0}}) {
        SCOPED_TRACE(std::to_string(type) + " " + std::to_string(amount));
        const std::size_t before = count(kLoadingRewarded);
        display().ShowReward(type, amount, true);
        tap("RewardDisplayManager.RewardX2Button");
        EXPECT_EQ(ads.onScreen(), std::nullopt);
        // The log accumulates over both rows, so the expected count rises by one in each.
        EXPECT_EQ(countAt(LogLevel::Error, kNotReady), ++notReady);
        EXPECT_TRUE(display().rewardFail->activeSelf());
        EXPECT_FALSE(engine->audio.paused);
        // The not-ready path requests a load even though an ad is already in the slot.
        EXPECT_EQ(count(kLoadingRewarded), before + 1);
        frames(1);
    }
}

TEST_F(Doubling, ACarOutcomeWithNoCarLeftPaysNothingButStillCountsAsPaidOut) {
    store.setInt(keys::contadorPlayerPref, 2);
    store.setInt(keys::MoneyAmount, 7);
    // Unlike type 4, type 5 does get an ad. The payout then finds no car to give, so money stays
    // at 7 and the popup keeps its type.
    display().ShowReward(5, 1, true);
    tap("RewardDisplayManager.RewardX2Button");
    EXPECT_EQ(ads.onScreen(), AdKind::Rewarded);
    watch();
    EXPECT_EQ(key(keys::MoneyAmount), 7);
    EXPECT_EQ(display().currentType, 5);  // the popup was not refilled
    // Falls from 2 to 1 just as after a paid money reward, although nothing was handed out.
    EXPECT_EQ(key(keys::contadorPlayerPref), 1);
    EXPECT_EQ(count("Rewarded ad rewarded the user. Type: Reward, amount: 1."), 1u);
}

TEST_F(Doubling, APaidRewardPostponesAnInterstitialDueNextOnly) {
    // Only 2 changes, to 1. The values 0, 1, 3 and 5 must come out as they went in, so the payout
    // is no general decrement.
    for (auto [before, after] : {std::pair{0, 0}, {1, 1}, {2, 1}, {3, 3}, {5, 5}}) {
        store.setInt(keys::contadorPlayerPref, before);
        offer(1, 10);
        watch();
        EXPECT_EQ(key(keys::contadorPlayerPref), after) << before;
    }
}

TEST_F(Doubling, ClosedBeforeTheRewardLeavesThePopupAndItsOfferAsTheyWere) {
    store.setInt(keys::MoneyAmount, 0);
    offer(1, 50);
    store.setInt(keys::MoneyAmount, 50);
    // Closed without earnReward(): the balance stays at the single payment of 50, and the offer
    // button stays so that the player can try again.
    ads.close();
    frames(1);
    EXPECT_EQ(key(keys::MoneyAmount), 50);
    EXPECT_EQ(display().amountText->text, "+50");
    EXPECT_TRUE(display().RewardX2Button->activeSelf());
    EXPECT_FALSE(engine->audio.paused);
    EXPECT_TRUE(service()._rewardedAd);
}

TEST_F(Doubling, NoRewardDisplayInTheSceneIsLoggedAndTheRewardStaysPaid) {
    engine->destroy(display().gameObject());
    frames(1);
    store.setInt(keys::MoneyAmount, 0);
    // Called on the service directly because the popup and its button are gone. Nobody paid a
    // first share here, so the balance goes from 0 to 40 and not to 80.
    service().ShowDoubleRewardedAd(1, 40);
    watch();
    EXPECT_EQ(key(keys::MoneyAmount), 40);
    EXPECT_EQ(countStarting("Error: Object reference not set to an instance of an object (the "
                            "scene has no RewardDisplayManager"),
              1u);

    service().ShowDoubleRewardedAd(4, 3);  // not ready: the notice has nowhere to go
    EXPECT_EQ(countStarting("Error: Object reference not set to an instance of an object (the "
                            "scene has no RewardDisplayManager"),
              2u);
    // One load during boot, one to replace the watched ad and one from the not-ready call just
    // above.
    EXPECT_EQ(ads.loadsRequested(AdKind::Rewarded), 3);
}

// A level scene with its result panel's key offer.
class KeyOffer : public AdsGame {
  protected:
    void SetUp() override {
        openToMenu();
        // The service and its loaded ad survive the change from the menu to the level scene, which
        // the assertion below confirms.
        menuToLevel();
        ASSERT_TRUE(service()._rewardedAd);
    }
    GameController& level() { return component<GameController>(); }
};

TEST_F(KeyOffer, AWatchedAdPaysOneKeyAndLeavesTheLevelPaused) {
    for (auto order : {SimulatedAdService::RewardOrder::RewardThenClose,
                       SimulatedAdService::RewardOrder::CloseThenReward}) {
        ads.config().rewardOrder = order;
        store.setInt(keys::KeyAmount, 3);
        store.setInt(keys::contadorPlayerPref, 2);
        // Pauses first because the level must still be paused after the ad. This is the difference
        // from the doubling offer, where closing the ad resumes the audio.
        level().pauseGame();
        level().KeyRewardAd();
        EXPECT_EQ(ads.onScreen(), AdKind::Rewarded);
        ads.earnReward();
        ads.close();
        frames(1);
        EXPECT_EQ(key(keys::KeyAmount), 4);
        EXPECT_TRUE(engine->audio.paused);
        EXPECT_EQ(key(keys::contadorPlayerPref), 1);
        for (const auto& b : level().adRewardKeyButton) EXPECT_FALSE(b->activeSelf());
        for (const auto& img : level().rewardKeyImg) EXPECT_TRUE(img->activeSelf());
        EXPECT_TRUE(service()._rewardedAd);
    }
}

TEST_F(KeyOffer, NoAdReadyFlashesTheFailureLoadsAgainAndKeepsAudioPaused) {
    // SetUp has already loaded an ad, so this affects only later requests: the first press still
    // has one to show, and its replacement does not arrive.
    ads.config().fillRewarded = false;
    ads.config().latencyFrames = 3;
    level().pauseGame();
    level().KeyRewardAd();  // the loaded one is shown and fails
    ads.failToShow();
    frames(1);
    EXPECT_EQ(countAt(LogLevel::Error,
                      "Rewarded ad failed to open full screen content with error : The ad failed "
                      "to show full screen content."),
              1u);
    EXPECT_TRUE(engine->audio.paused);
    level().KeyRewardAd();  // nothing loaded now
    EXPECT_EQ(countAt(LogLevel::Error, kNotReady), 1u);
    for (const auto& f : level().rewardFail) EXPECT_TRUE(f->activeSelf());
    EXPECT_TRUE(engine->audio.paused);
    // The load during boot, the replacement after the failed showing, and the one requested by the
    // second press.
    EXPECT_EQ(ads.loadsRequested(AdKind::Rewarded), 3);
}

TEST_F(KeyOffer, TheSixthPressAsksTheServiceForNothing) {
    ads.config().fillRewarded = false;  // after the first showing, presses find none ready
    // No frame runs and no ad is closed between the presses. They split into 1 showing, 4
    // not-ready errors and 1 press that does not reach the service, and the counter stops at 5.
    for (int press = 1; press <= 6; ++press) level().KeyRewardAd();
    // The first press shows the loaded ad; the next four find none showable; the sixth asks
    // nothing and only flashes the failure.
    EXPECT_EQ(ads.showings(AdKind::Rewarded), 1);
    EXPECT_EQ(countAt(LogLevel::Error, kNotReady), 4u);
    EXPECT_EQ(level().rewardedCounter, 5);
    for (const auto& f : level().rewardFail) EXPECT_TRUE(f->activeSelf());
}

TEST_F(Service, AdsSettingsKeepTheLiveServiceAndItsLoadedAds) {
    openToMenu();
    Admobpru& live = service();
    FullScreenAd* interstitial = live._interstitialAd.get();
    FullScreenAd* rewarded = live._rewardedAd.get();
    // Both must be non-null, or the pointer comparisons at the end could pass by comparing null
    // with null.
    ASSERT_TRUE(interstitial && rewarded);
    EXPECT_FALSE(obj("UIManager.panelMenu").activeSelf());  // hidden when made
    tap("UIManager.ShowMenu");
    tap("UIManager.OnUserClickAdsSettings");
    EXPECT_EQ(key(keys::npa), -1);
    frames(1);
    EXPECT_EQ(engine->activeSceneIndex(), kBootScene);
    // The boot scene waits one second, which is 60 frames of 1/60 s; 70 leaves room for the scene
    // change.
    frames(70);
    EXPECT_EQ(engine->activeSceneIndex(), kMenuScene);
    EXPECT_EQ(&service(), &live);
    EXPECT_EQ(live._interstitialAd.get(), interstitial);
    EXPECT_EQ(live._rewardedAd.get(), rewarded);
    // The reloaded boot scene brings its own service object, but that one removes itself, so
    // consent is not asked for again and nothing is reloaded.
    EXPECT_EQ(consent.updates(), 1);
    EXPECT_EQ(count(kLoadingInterstitial), 1u);
    std::size_t services = 0;
    for (GameObject* o : engine->liveObjects()) services += o->getComponent<Admobpru>() != nullptr;
    EXPECT_EQ(services, 1u);
}

TEST_F(Service, TheConsentResetMakesANewInstanceThatRunsTheFlowAgain) {
    consent.config().consentRequired = true;
    openToMenu();
    // A Ref reads as empty once its object is destroyed, so it can be tested after the reset, when
    // a plain reference would dangle.
    const Ref<Admobpru> old = service();
    component<MenuManager>().EliminarGDPRPref();
    EXPECT_FALSE(old);
    frames(1);
    EXPECT_EQ(engine->activeSceneIndex(), kBootScene);
    // Checked before service() is used below, which throws when there is no instance.
    ASSERT_NE(Admobpru::include.get(), nullptr);
    EXPECT_EQ(consent.updates(), 2);
    EXPECT_EQ(consent.formsShown(), 1);  // consent once given stays given
    EXPECT_EQ(count(kLoadingInterstitial), 2u);
    EXPECT_EQ(service().stage(), Admobpru::Stage::Ready);
}

}  // namespace
}  // namespace sd
