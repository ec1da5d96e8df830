/*
 * Runs the consent, loading, showing and payout of full-screen ads as one chain of callbacks.
 * start() asks for consent information; its completion leads to the consent form, then to the
 * initialisation of the ad service and the first two loads. Loading fills one slot per ad kind,
 * showing uses the ad in the slot and attaches its events, and the end of a showing releases that
 * ad and loads the next. Completions go through whileAlive and reach the component as an argument,
 * so one that arrives after it is gone has no effect.
 */
#include "ads/admobpru.hpp"

#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <utility>

#include "level/game_controller.hpp"
#include "platform/engine.hpp"
#include "profile/keys.hpp"
#include "profile/wallet.hpp"
#include "rewards/reward_display_manager.hpp"

namespace sd {

// Empty at start-up; awake() fills it with the first object made, and each later one compares
// itself with it.
Ref<Admobpru> Admobpru::include;

// The text names are the link between a method and its callers by name. GetPrivacyButton passes
// "ShowPrivacyOptionsForm" to the button, so that entry and that string have to change together.
const ClassInfo& Admobpru::classInfo() {
    static const ClassInfo info{
        "Admobpru",
        {
            Operation::of("UpdatePrivacyButton", &Admobpru::UpdatePrivacyButton),
            Operation::of("ShowPrivacyOptionsForm", &Admobpru::ShowPrivacyOptionsForm),
            Operation::of("LoadInterstitialAd", &Admobpru::LoadInterstitialAd),
            Operation::of("ShowInterstitialAd", &Admobpru::ShowInterstitialAd),
            Operation::of("LoadRewardedAd", &Admobpru::LoadRewardedAd),
            Operation::of("ShowKeyRewardedAd", &Admobpru::ShowKeyRewardedAd),
        }};
    return info;
}

namespace {

constexpr std::string_view kRequiredStatusLine =
    "Entro en el UpdatePrivacyButton y te muesto lo que es el PrivacyOptionsRequirementStatus: ";

// "1", "2.5": the reward amount as the service reports it, without trailing zeros (six
// significant digits, as a stream writes a double).
std::string amountText(double amount) {
    // Six significant digits in the general format take at most 13 characters, as in
    // -1.23457e-308, so the 32 bytes are enough and the error code of to_chars need not be read.
    std::array<char, 32> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), amount,
                                   std::chars_format::general, 6)
                         .ptr;
    return std::string(digits.data(), end);
}

// The log line of a not-ready path whose caller's component is missing from the scene.
std::string missing(std::string_view component, std::string_view next) {
    // The exception object is made only for its text and is not thrown here.
    return std::string("Error: ") + NullReference().what() + " (the scene has no " +
           std::string(component) + "; " + std::string(next) + ")";
}

// The display kind of a doubled money reward, by the popup's tiers.
std::int32_t moneyTier(std::int32_t amount) {
    // Called with the doubled amount: a reward of 49 gives 98 and tier 1, 50 gives 100 and tier 2,
    // 250 gives 500 and tier 3.
    if (amount <= 99) return 1;
    if (amount <= 499) return 2;
    return 3;
}

// Destroys the ad that ended its showing and empties its slot, if the slot still holds it.
void release(std::shared_ptr<FullScreenAd>& slot, FullScreenAd& shown) {
    shown.destroy();
    // Compared by address, so a different ad that has taken the slot in the meantime is not
    // touched here.
    if (slot.get() == &shown) slot.reset();
}

}  // namespace

// Holds a Ref instead of a bare `this` and tests it at each call, so bodies take the component as
// their first parameter and should not capture `this`. The definition can stay in this source file
// because the template is private and used only here.
template <class... Args, class F>
std::function<void(Args...)> Admobpru::whileAlive(F body) {
    // The wrapper is not mutable, which makes the body it holds const: a body lambda marked
    // mutable would not compile.
    return [self = Ref<Admobpru>(*this), body = std::move(body)](Args... args) {
        if (Admobpru* me = self.get()) body(*me, args...);
    };
}

Admobpru::Admobpru(AdUnitIds units)
    : _adUnitIdInterstitial(std::move(units.interstitial)),
      _adUnitIdRewarded(std::move(units.rewarded)) {}

void Admobpru::awake() {
    Admobpru* live = include.get();
    // `live` is null for the first object, and again after the former instance was destroyed; in
    // both cases the new object becomes the instance.
    if (live && live != this) {
        // start() goes on only from Created, so this stage keeps a duplicate from beginning a
        // second consent flow should its start still be called.
        stage_ = Stage::Duplicate;
        engine().destroy(gameObject());
        return;
    }
    include = *this;
    // Without this the next scene load would remove the object, and the completions still out
    // would find no component and do nothing.
    engine().dontDestroyOnLoad(gameObject());
}

void Admobpru::start() {
    if (stage_ != Stage::Created) return;
    Engine& e = engine();
    // Ad events then reach the handlers below inside a frame of the main loop.
    e.ads().setRaiseAdEventsOnMainLoop(true);
    ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = true;
    // Set before the request goes out: if the completion is called from inside update(), it moves
    // the stage on and nothing here overwrites it afterwards.
    stage_ = Stage::AwaitingConsentInformation;
    e.consent().update(parameters, whileAlive<std::optional<AdError>>(
                                       [](Admobpru& me, std::optional<AdError> error) {
                                           me.onConsentInformation(error);
                                       }));
}

void Admobpru::onConsentInformation(const std::optional<AdError>& error) {
    // Done before the error test, so the button follows the status the service now reports whether
    // the update worked or not. With no button handed over yet, this only writes a log line.
    UpdatePrivacyButton();
    Engine& e = engine();
    if (error) {
        e.log().error(error->message);
        // The chain ends here, since the form and the initialisation are reached only from the
        // code below.
        stage_ = Stage::StoppedWithoutAds;
        return;
    }
    // Set ahead of the call for the same reason as in start().
    stage_ = Stage::AwaitingConsentForm;
    e.consent().loadAndShowConsentFormIfRequired(whileAlive<std::optional<AdError>>(
        [](Admobpru& me, std::optional<AdError> formError) { me.onConsentForm(formError); }));
}

void Admobpru::onConsentForm(const std::optional<AdError>& error) {
    Engine& e = engine();
    if (error) {
        e.log().error(error->message);
        stage_ = Stage::StoppedWithoutAds;
        return;
    }
    // The absence of an error does not mean that ads are permitted, so the permission is asked for
    // separately.
    if (!e.consent().canRequestAds()) {
        stage_ = Stage::StoppedWithoutAds;
        return;
    }
    stage_ = Stage::InitialisingAds;
    e.ads().initialize(
        whileAlive<const InitializationStatus&>([](Admobpru& me, const InitializationStatus&) {
            // Ready says that the service is initialised and not that an ad can be shown: both
            // loads finish later and may fail.
            me.stage_ = Stage::Ready;
            me.LoadInterstitialAd();
            me.LoadRewardedAd();
        }));
}

// The button may arrive before or after the consent information. Both events end in
// UpdatePrivacyButton, so whichever comes second brings the button to the right state.
void Admobpru::GetPrivacyButton(Button& privacyButton) {
    _privacyButton = privacyButton;
    privacyButton.addClick(*this, "ShowPrivacyOptionsForm");
    UpdatePrivacyButton();
}

void Admobpru::UpdatePrivacyButton() {
    Engine& e = engine();
    // Null until GetPrivacyButton has run, and again when the button is gone with its scene, which
    // this service outlives.
    Button* button = _privacyButton.get();
    if (!button) {
        e.log().info("Entro en el UpdatePrivacyButton pero dobladisimo");
        return;
    }
    const PrivacyOptionsRequirementStatus status = e.consent().privacyOptionsRequirementStatus();
    // Any status other than Required both disables and hides the button.
    const bool required = status == PrivacyOptionsRequirementStatus::Required;
    button->interactable = required;
    button->gameObject().setActive(required);
    constexpr std::string_view kConsentPart = " // y ahora el ConsentInformation:";
    // The line names two statuses: first the constant Required, as the value compared with, then
    // the current one.
    const std::string_view requiredName =
        privacyStatusName(PrivacyOptionsRequirementStatus::Required);
    const std::string_view statusName = privacyStatusName(status);
    std::string line;
    // The sum of the four parts, so the appends below need no further allocation.
    line.reserve(kRequiredStatusLine.size() + requiredName.size() + kConsentPart.size() +
                 statusName.size());
    line.append(kRequiredStatusLine).append(requiredName).append(kConsentPart).append(statusName);
    e.log().info(line);
}

void Admobpru::ShowPrivacyOptionsForm() {
    Engine& e = engine();
    e.log().info("Showing privacy options form.");
    e.consent().showPrivacyOptionsForm(
        whileAlive<std::optional<AdError>>([](Admobpru& me, std::optional<AdError> error) {
            if (error) {
                me.engine().log().error("Error showing privacy options form with error: " +
                                        error->message);
            }
            // Runs after an error too, as the status is read afresh. UpdatePrivacyButton copes
            // with a missing button itself; this test only spares its log line when the menu went
            // away while the form was open.
            if (me._privacyButton) me.UpdatePrivacyButton();
        }));
}

void Admobpru::LoadInterstitialAd() {
    load(AdKind::Interstitial);
}

void Admobpru::LoadRewardedAd() {
    load(AdKind::Rewarded);
}

// Empties the slot before it asks for a new ad, so a Show call made before the completion takes
// its not-ready path. Without permission it returns before touching the slot, and an ad already
// there stays.
void Admobpru::load(AdKind kind) {
    Engine& e = engine();
    if (!e.consent().canRequestAds()) return;
    const bool interstitial = kind == AdKind::Interstitial;
    std::shared_ptr<FullScreenAd>& slot = interstitial ? _interstitialAd : _rewardedAd;
    if (slot) {
        slot->destroy();
        slot.reset();
    }
    e.log().info(interstitial ? "Loading the interstitial ad." : "Loading the rewarded ad.");
    e.ads().load(
        kind, interstitial ? _adUnitIdInterstitial : _adUnitIdRewarded, AdRequest{},
        whileAlive<std::shared_ptr<FullScreenAd>, std::optional<AdError>>(
            [interstitial](Admobpru& me, std::shared_ptr<FullScreenAd> ad,
                           std::optional<AdError> error) {
                Log& log = me.engine().log();
                // Either sign counts as a failure: a missing ad without an error is logged with an
                // empty message, and an ad that comes with an error is dropped. The slot is left
                // as it is and no retry is scheduled; a later Show call that finds no usable ad
                // loads again.
                if (!ad || error) {
                    log.error(std::string(interstitial
                                              ? "interstitial ad failed to load an ad with error : "
                                              : "Rewarded ad failed to load an ad with error : ") +
                              (error ? error->message : std::string()));
                    return;
                }
                log.info(std::string(interstitial ? "Interstitial ad loaded with response : "
                                                  : "Rewarded ad loaded with response : ") +
                         ad->responseInfo());
                std::shared_ptr<FullScreenAd>& target =
                    interstitial ? me._interstitialAd : me._rewardedAd;
                // Two loads in flight: the later ad takes the slot and the earlier is released.
                if (target) target->destroy();
                target = std::move(ad);
            }));
}

void Admobpru::ShowInterstitialAd() {
    Engine& e = engine();
    // A loaded ad may have become unshowable, so having one in the slot is not enough.
    if (_interstitialAd && _interstitialAd->canShowAd()) {
        e.log().info("Showing interstitial ad.");
        _interstitialAd->show();
        // Handlers are attached at the showing and not at the load, so an ad that is replaced
        // unshown never gets them.
        RegisterEventHandlers(*_interstitialAd);
        return;
    }
    e.log().error("Interstitial ad is not ready yet.");
    LoadInterstitialAd();
    // The next scene transition or fall asks again.
    e.prefs().setInt(keys::contadorPlayerPref, 5);
    // No showing begins on this path, so no closing event will come to resume the audio.
    e.audio.resumeAll();
}

void Admobpru::ShowDoubleRewardedAd(std::int32_t currentType, std::int32_t currentAmount) {
    Engine& e = engine();
    // A zero amount and a car have nothing to double, so they take the refusal path below even
    // when an ad is ready.
    if (_rewardedAd && _rewardedAd->canShowAd() && currentAmount != 0 && currentType != kCar) {
        // Type and amount are captured by value, so the payout uses what was asked for even if the
        // popup has changed by the time the reward arrives.
        _rewardedAd->show(whileAlive<const AdReward&>(
            [currentType, currentAmount](Admobpru& me, const AdReward& reward) {
                me.payDoubleReward(currentType, currentAmount, reward);
            }));
        RegisterEventHandlersRewardedMenu(*_rewardedAd);
        return;
    }
    e.log().error("Reward ad is not ready yet. Please try again later.");
    // Throwing and catching in place turns a missing popup into a log line, so the reload and the
    // audio below are reached either way.
    try {
        auto* display = e.findObjectOfType<RewardDisplayManager>();
        if (!display) throw NullReference();
        display->RewardAdFail();
    } catch (const NullReference&) {
        e.log().error(missing("RewardDisplayManager", "a new rewarded ad is loaded"));
    }
    LoadRewardedAd();
    e.audio.resumeAll();
}

void Admobpru::ShowKeyRewardedAd() {
    Engine& e = engine();
    if (_rewardedAd && _rewardedAd->canShowAd()) {
        // The callback captures nothing, because the payout is the same for each showing.
        _rewardedAd->show(whileAlive<const AdReward&>(
            [](Admobpru& me, const AdReward& reward) { me.payKeyReward(reward); }));
        RegisterEventHandlersRewardedGame(*_rewardedAd);
        return;
    }
    e.log().error("Reward ad is not ready yet. Please try again later.");
    try {
        auto* level = e.findObjectOfType<GameController>();
        if (!level) throw NullReference();
        level->RewardAdFail();
    } catch (const NullReference&) {
        e.log().error(missing("GameController", "a new rewarded ad is loaded"));
    }
    // The level stays paused behind its panel: audio is left as the caller set it.
    LoadRewardedAd();
}

// Pays `amount` one more time while the popup shows the total. With type 2 and amount 60 the
// wallet is given 60, and the popup shows 120 in tier 2.
void Admobpru::payDoubleReward(std::int32_t type, std::int32_t amount, const AdReward& reward) {
    Engine& e = engine();
    PreferenceStore& prefs = e.prefs();
    std::int32_t displayKind = 0;
    // A plain sum would overflow int32 from an amount of 1073741824 on, which C++ leaves undefined
    // for signed types.
    const std::int32_t doubled = saturatingAdd(amount, amount);
    bool display = true;
    if (type == kKeys) {
        AddKey(prefs, amount);
        displayKind = kKeys;
    } else if (type >= 1 && type <= 3) {
        AddMoney(prefs, amount);
        // The tier comes from the doubled amount and not from `type`, since doubling can cross a
        // limit: 60 lies in tier 1, its double 120 in tier 2.
        displayKind = moneyTier(doubled);
    } else {
        display = false;  // a car outcome: nothing to pay twice
    }
    // The payment is already made at this point, so a missing popup costs the player only the
    // display.
    if (display) {
        try {
            auto* popup = e.findObjectOfType<RewardDisplayManager>();
            if (!popup) throw NullReference();
            popup->ShowReward(displayKind, doubled, false);
        } catch (const NullReference&) {
            e.log().error(missing("RewardDisplayManager", "the doubled reward stays paid"));
        }
    }
    postponeInterstitial();
    logReward(reward);
}

void Admobpru::payKeyReward(const AdReward& reward) {
    Engine& e = engine();
    // One key whatever the ad unit reports.
    AddKey(e.prefs(), 1);
    // The key is stored before the level is told, so a level that reads the count on this call
    // finds it there.
    try {
        auto* level = e.findObjectOfType<GameController>();
        if (!level) throw NullReference();
        level->KeyRewardEarned();
    } catch (const NullReference&) {
        e.log().error(missing("GameController", "the key stays paid"));
    }
    postponeInterstitial();
    logReward(reward);
}

// A rewarded ad that paid out moves the next interstitial one scene transition later.
void Admobpru::postponeInterstitial() {
    PreferenceStore& prefs = engine().prefs();
    // Only the value 2 is moved back. Any other value stays, so a second payout does not push the
    // counter further.
    if (prefs.getInt(keys::contadorPlayerPref) == 2) prefs.setInt(keys::contadorPlayerPref, 1);
}

void Admobpru::logReward(const AdReward& reward) {
    engine().log().info("Rewarded ad rewarded the user. Type: " + reward.type +
                        ", amount: " + amountText(reward.amount) + ".");
}

void Admobpru::RegisterEventHandlers(FullScreenAd& interstitial) {
    Log* log = &engine().log();
    interstitial.paid.add(whileAlive<AdValue>([log](Admobpru&, AdValue value) {
        log->info("Interstitial ad paid " + std::to_string(value.value) + " " + value.currencyCode +
                  ".");
    }));
    interstitial.impressionRecorded.add(
        whileAlive<>([log](Admobpru&) { log->info("Interstitial ad recorded an impression."); }));
    interstitial.clicked.add(
        whileAlive<>([log](Admobpru&) { log->info("Interstitial ad was clicked."); }));
    interstitial.fullScreenContentOpened.add(whileAlive<>(
        [log](Admobpru&) { log->info("Interstitial ad full screen content opened."); }));
    // A plain pointer, because the handler is stored in the ad itself: a shared_ptr captured here
    // would form a cycle and keep the ad alive.
    FullScreenAd* shown = &interstitial;
    interstitial.fullScreenContentClosed.add(whileAlive<>([shown](Admobpru& me) {
        Engine& e = me.engine();
        e.log().info("Interstitial ad full screen content closed.");
        // Releasing comes before loading, so load() does not find this ad in the slot and destroy
        // it a second time.
        release(me._interstitialAd, *shown);
        me.LoadInterstitialAd();
        e.audio.resumeAll();
    }));
    interstitial.fullScreenContentFailed.add(
        whileAlive<AdError>([shown](Admobpru& me, AdError error) {
            Engine& e = me.engine();
            e.log().error("Interstitial ad failed to open full screen content with error : " +
                          error.message);
            // A failed showing takes the same three steps as a closed one; otherwise the used ad
            // would stay in the slot and the audio would wait for a closing that does not come.
            release(me._interstitialAd, *shown);
            me.LoadInterstitialAd();
            e.audio.resumeAll();
        }));
}

void Admobpru::RegisterEventHandlersRewardedMenu(FullScreenAd& rewarded) {
    registerHandlers(rewarded, true);
}

void Admobpru::RegisterEventHandlersRewardedGame(FullScreenAd& rewarded) {
    registerHandlers(rewarded, false);
}

void Admobpru::registerHandlers(FullScreenAd& rewarded, bool resumeAudio) {
    Log* log = &engine().log();
    rewarded.paid.add(whileAlive<AdValue>([log](Admobpru&, AdValue value) {
        log->info("Rewarded ad paid " + std::to_string(value.value) + " " + value.currencyCode +
                  ".");
    }));
    rewarded.impressionRecorded.add(
        whileAlive<>([log](Admobpru&) { log->info("Rewarded ad recorded an impression."); }));
    rewarded.clicked.add(whileAlive<>([log](Admobpru&) { log->info("Rewarded ad was clicked."); }));
    rewarded.fullScreenContentOpened.add(
        whileAlive<>([log](Admobpru&) { log->info("Rewarded ad full screen content opened."); }));
    // The level's variant leaves audio paused: the level stays paused behind its panel.
    auto end = [resumeAudio](Admobpru& me, FullScreenAd& shown) {
        release(me._rewardedAd, shown);
        me.LoadRewardedAd();
        if (resumeAudio) {
            me.engine().audio.resumeAll();
        } else {
            // An explicit pause instead of no call, so the audio is paused even if something
            // resumed it during the ad.
            me.engine().audio.pauseAll();
        }
    };
    FullScreenAd* shown = &rewarded;
    // `end` is copied into both handlers, as the local one is gone once this method returns.
    rewarded.fullScreenContentClosed.add(whileAlive<>([shown, end](Admobpru& me) {
        me.engine().log().info("Rewarded ad full screen content closed.");
        end(me, *shown);
    }));
    rewarded.fullScreenContentFailed.add(
        whileAlive<AdError>([shown, end](Admobpru& me, AdError error) {
            me.engine().log().error("Rewarded ad failed to open full screen content with error : " +
                                    error.message);
            end(me, *shown);
        }));
}

}  // namespace sd
