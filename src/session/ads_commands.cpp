// The session commands of the advertising and consent services: each script's games run on a
// simulated ad service and consent service that the script configures (`ads ...`, `consent ...`)
// and whose ad on screen it ends (`ad close|fail|reward`). The configuration outlives a `start`;
// the services' queues and the ad on screen do not.
#include <cstdint>
#include <optional>
#include <string>

#include "ads/admobpru.hpp"
#include "platform/ads.hpp"
#include "platform/object_names.hpp"
#include "session/session.hpp"

namespace sd::session {

namespace {

// Holds what one session's script has set up and done with the two simulated services. The hook
// below hands out plain pointers to `ads` and `consent`, so this object has to stay alive and in
// place for as long as the game may use them.
struct AdsScript {
    SimulatedAdService ads;
    SimulatedConsentService consent;
    std::size_t browserChecked = 0;  // addresses opened before the last `expect browser`
};

// Steps call this when they run and capture no AdsScript at parse time, so a step acts on the
// session it is given.
AdsScript& adsOf(Session& s) {
    return s.state<AdsScript>();
}

// The bool exists only for its initialiser, which registers the hook during static initialisation;
// its value means nothing. The hook empties both services before it publishes them, so a game does
// not begin with the previous one's ad on screen. `browserChecked` is left as it is, which is why
// `expect browser` clamps it.
const bool kServicesHook = [] {
    registerSessionServicesHook([](Session& s, Services& services) {
        AdsScript& script = adsOf(s);
        script.ads.reset();
        script.consent.reset();
        services.ads = &script.ads;
        services.consent = &script.consent;
    });
    return true;
}();

// Whatever is not "interstitial" becomes Rewarded, so the list given to oneOf has to stay at these
// two words; a third kind would need its own branch here.
AdKind kindArg(SessionArgs& a) {
    return a.oneOf("the ad kind", {"interstitial", "rewarded"}) == "interstitial"
               ? AdKind::Interstitial
               : AdKind::Rewarded;
}

// `expect ad` compares this text with the script's own word, so the names from adKindName and the
// "none" used here must be spelled as that command spells its choices.
std::string onScreenText(const std::optional<AdKind>& kind) {
    return kind ? std::string(adKindName(*kind)) : std::string("none");
}

// `ad close|fail|reward|click`: ends or acts on the ad on screen.
SessionCommand adAction(std::string word, std::string summary, bool (*act)(SimulatedAdService&),
                        std::string needs) {
    // These commands take no arguments, so the name and the usage line are the same text.
    return {"ad " + word, "ad " + word, std::move(summary),
            [word, act, needs](SessionArgs& a) -> SessionStep {
                a.end();
                // The words are captured by copy because the step runs after this parser has
                // returned.
                return [word, act, needs](Session& s) {
                    (void)s.game();
                    SimulatedAdService& ads = adsOf(s).ads;
                    // `act` returns false when the action does not apply, and the message then
                    // tells what is on screen after the attempt. If `ad close` is refused with
                    // nothing showing, it reads "ad close: expected an ad, got no ad on screen".
                    if (!act(ads)) {
                        s.fail("ad " + word + ": expected " + needs + ", got " +
                               (ads.onScreen() ? std::string(adKindName(*ads.onScreen()))
                                               : std::string("no ad")) +
                               " on screen");
                    }
                };
            }};
}

// Each row gives a name, a usage line, a summary and a parser. The parser reads its words in the
// order of the usage line, calls end() once it has read them, and returns the step that does the
// work. Steps that only configure a service do not call s.game(), while those that act on or
// inspect the ad on screen or the live advertising service do.
const SessionCommandRegistrar kAdsCommands{
    {"ads fill", "ads fill interstitial|rewarded on|off",
     "whether loads of that ad kind fill (from the next load on)",
     [](SessionArgs& a) -> SessionStep {
         const AdKind kind = kindArg(a);
         const bool on = a.oneOf("the fill", {"on", "off"}) == "on";
         a.end();
         return [kind, on](Session& s) {
             // Taken by reference, as the write has to reach the service's own configuration. The
             // conditional below selects one of the two flags to assign, so the other kind keeps
             // its setting.
             auto& config = adsOf(s).ads.config();
             (kind == AdKind::Interstitial ? config.fillInterstitial : config.fillRewarded) = on;
         };
     }},
    {"ads latency", "ads latency N", "frames an ad load takes to complete (0: in its frame)",
     [](SessionArgs& a) -> SessionStep {
         // The range 0 to 36'000 fits the unsigned type, so the cast cannot change the value.
         const auto n = static_cast<std::uint32_t>(a.integer("N", 0, 36'000));
         a.end();
         return [n](Session& s) { adsOf(s).ads.config().latencyFrames = n; };
     }},
    {"ads error", "ads error load interstitial|rewarded",
     "the next load of that ad kind fails with a network error",
     [](SessionArgs& a) -> SessionStep {
         // Only one word is possible, so the result is dropped, but the call must stay: it
         // consumes "load", which kindArg would otherwise read as the ad kind.
         a.oneOf("the failing step", {"load"});
         const AdKind kind = kindArg(a);
         a.end();
         return [kind](Session& s) { adsOf(s).ads.failNextLoad(kind); };
     }},
    {"ads reward-order", "ads reward-order reward-first|close-first",
     "which a rewarded ad reports first when its reward was earned on screen",
     [](SessionArgs& a) -> SessionStep {
         const bool rewardFirst =
             a.oneOf("the order", {"reward-first", "close-first"}) == "reward-first";
         a.end();
         return [rewardFirst](Session& s) {
             adsOf(s).ads.config().rewardOrder =
                 rewardFirst ? SimulatedAdService::RewardOrder::RewardThenClose
                             : SimulatedAdService::RewardOrder::CloseThenReward;
         };
     }},
    {"consent required", "consent required", "the consent form must be answered before ads",
     [](SessionArgs& a) -> SessionStep {
         a.end();
         // Writes the same flag as `consent not-required`, so the later of the two commands
         // decides.
         return [](Session& s) { adsOf(s).consent.config().consentRequired = true; };
     }},
    {"consent not-required", "consent not-required", "no consent form is needed (the default)",
     [](SessionArgs& a) -> SessionStep {
         a.end();
         return [](Session& s) { adsOf(s).consent.config().consentRequired = false; };
     }},
    {"consent error", "consent error update|form",
     "the consent information update fails, or the consent and privacy-options forms fail",
     [](SessionArgs& a) -> SessionStep {
         const bool update = a.oneOf("the failing step", {"update", "form"}) == "update";
         a.end();
         // The step only sets a flag. The two errors are independent, so a script can have both on
         // by giving the command twice, and they last into later starts with the rest of the
         // configuration.
         return [update](Session& s) {
             auto& config = adsOf(s).consent.config();
             (update ? config.updateError : config.formError) = true;
         };
     }},
    {"consent ads", "consent ads allowed|denied",
     "whether ads may be requested once consent is settled (default allowed)",
     [](SessionArgs& a) -> SessionStep {
         const bool allowed = a.oneOf("the choice", {"allowed", "denied"}) == "allowed";
         a.end();
         return [allowed](Session& s) { adsOf(s).consent.config().adsAllowed = allowed; };
     }},
    {"consent privacy", "consent privacy required|not-required|unknown",
     "the privacy-options requirement the consent service reports (default not-required)",
     [](SessionArgs& a) -> SessionStep {
         const std::string v = a.oneOf("the status", {"required", "not-required", "unknown"});
         a.end();
         // The word is turned into the enum while parsing, so the step carries only the value.
         // Unknown is the fall-through for the one word left.
         const auto status = v == "required"       ? PrivacyOptionsRequirementStatus::Required
                             : v == "not-required" ? PrivacyOptionsRequirementStatus::NotRequired
                                                   : PrivacyOptionsRequirementStatus::Unknown;
         return [status](Session& s) { adsOf(s).consent.config().privacy = status; };
     }},
    adAction(
        "close", "the player closes the ad on screen (its events arrive in the next frame)",
        [](SimulatedAdService& ads) { return ads.close(); }, "an ad"),
    adAction(
        "fail", "the ad on screen fails to show its content",
        [](SimulatedAdService& ads) { return ads.failToShow(); }, "an ad"),
    adAction(
        "reward",
        "the rewarded ad on screen, or the one just closed, grants its reward (before or "
        "after `ad close`: both end the same)",
        [](SimulatedAdService& ads) { return ads.earnReward(); },
        "a rewarded ad on screen, or one just closed without its reward,"),
    adAction(
        "click", "the player clicks the ad on screen",
        [](SimulatedAdService& ads) { return ads.click(); }, "an ad"),
    {"ad double", "ad double TYPE AMOUNT",
     "ask the live advertising service to double a reward (TYPE: the popup's reward type code), "
     "as the reward popup does, audio paused first",
     [](SessionArgs& a) -> SessionStep {
         // Both bounds are those of the 32-bit type, so the cast loses nothing. Negative numbers
         // and type codes without a meaning pass through to the service unchanged.
         const auto type = static_cast<std::int32_t>(a.integer("TYPE", INT32_MIN, INT32_MAX));
         const auto amount = static_cast<std::int32_t>(a.integer("AMOUNT", INT32_MIN, INT32_MAX));
         a.end();
         return [type, amount](Session& s) {
             Engine& engine = s.game();
             Admobpru* service = Admobpru::include.get();
             // The service is dereferenced below without another test, so this relies on fail()
             // not returning.
             if (!service) s.fail("ad double: expected a live advertising service, got none");
             engine.audio.pauseAll();
             service->ShowDoubleRewardedAd(type, amount);
         };
     }},
    {"expect ad", "expect ad interstitial|rewarded|none", "the full-screen ad on screen",
     [](SessionArgs& a) -> SessionStep {
         const std::string want = a.oneOf("the ad", {"interstitial", "rewarded", "none"});
         a.end();
         return [want](Session& s) {
             (void)s.game();
             // Turning the optional kind into a word lets "none" be compared like the two kinds,
             // with no separate case for an empty screen.
             const std::string got = onScreenText(adsOf(s).ads.onScreen());
             if (got != want) s.fail("expected ad " + want + " on screen, got " + got);
         };
     }},
    {"expect ad-slot", "expect ad-slot interstitial|rewarded loaded|empty",
     "whether the live advertising service holds a loaded ad of that kind",
     [](SessionArgs& a) -> SessionStep {
         const AdKind kind = kindArg(a);
         const bool loaded = a.oneOf("the slot", {"loaded", "empty"}) == "loaded";
         a.end();
         return [kind, loaded](Session& s) {
             (void)s.game();
             const std::string slot = "the " + std::string(adKindName(kind)) + " slot";
             Admobpru* service = Admobpru::include.get();
             // A missing service fails the check even when the script expects "empty": having no
             // service is not taken for an empty slot. As in `ad double`, the code after this
             // needs fail() not to return.
             if (!service) {
                 s.fail("expected " + slot + (loaded ? " loaded" : " empty") +
                        ", got no live advertising service");
             }
             // Both branches are members of the service, so the reference binds to the slot itself
             // and the ad is neither copied nor moved out of it.
             const auto& ad =
                 kind == AdKind::Interstitial ? service->_interstitialAd : service->_rewardedAd;
             // One comparison covers both expectations. It is entered only on a mismatch, so the
             // state reported as found is the opposite of the one wanted.
             if (static_cast<bool>(ad) != loaded) {
                 s.fail("expected " + slot + (loaded ? " loaded" : " empty") + ", got " +
                        (ad ? "loaded" : "empty"));
             }
         };
     }},
    {"expect browser", "expect browser opened [\"ADDRESS\"] | expect browser none",
     "an address (that one, if given, last) was opened since the last such check, or none was",
     [](SessionArgs& a) -> SessionStep {
         const bool opened = a.oneOf("what", {"opened", "none"}) == "opened";
         std::optional<std::string> address;
         // The address is read only after "opened" and may be left out. After "none" a further
         // word stays unread for end() to deal with.
         if (opened && a.more()) address = a.text("ADDRESS");
         a.end();
         return [opened, address](Session& s) {
             const auto& list = s.browser().opened;
             // A reference, so that moving the mark below is remembered by the next check.
             std::size_t& checked = adsOf(s).browserChecked;
             // With a mark of 1 and 3 addresses opened, `from` is 1 and the count is 2. The clamp
             // matters if the list is shorter than the mark: 5 against 2 gives `from` 2 and a
             // count of 0, where the unsigned subtraction would otherwise wrap to a huge number.
             const std::size_t from = std::min(checked, list.size());
             // The mark moves before anything is tested, so a check uses up the new addresses
             // whether it passes or fails.
             checked = list.size();
             const std::size_t count = list.size() - from;
             if (!opened) {
                 // A count above 0 also means the list is not empty, which back() requires.
                 if (count != 0) {
                     s.fail("expected browser none since the last check, got " +
                            std::to_string(count) + " opened, the last " + quoted(list.back()));
                 }
                 return;
             }
             // This has to come before the address comparison: it rules out an empty list for
             // back() and stops an address from before the last check from matching.
             if (count == 0) {
                 s.fail(std::string("expected browser opened") +
                        (address ? " " + quoted(*address) : std::string()) +
                        " since the last check, got none");
             }
             // Only the newest address is compared. If A and then B were opened, expecting A
             // fails, and a later check no longer sees either of them.
             if (address && list.back() != *address) {
                 s.fail("expected browser opened " + quoted(*address) + ", got " +
                        quoted(list.back()));
             }
         };
     }},
};

}  // namespace

}  // namespace sd::session
