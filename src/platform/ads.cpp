/*
 * Simulates the advertising and consent services and runs the queue that carries their results to
 * the game. A request changes state or settles its outcome, then posts a completion; the caller
 * hears of it when the queue is next drained and the item is due. A loaded ad that is shown
 * becomes the service's on-screen ad, and closing, failing, clicking or earning the reward turns
 * into queued events on that ad. Queued items hold the ad by shared pointer and test at delivery
 * whether it was destroyed. Consent runs the same way, but reads its config when the item runs.
 */
#include "platform/ads.hpp"

#include <exception>
#include <utility>

namespace sd {

void MainLoopQueue::post(std::function<void()> work, std::uint32_t latencyFrames) {
    // Between drains the next one to run is number drains_ + 1, while inside a drain drains_
    // already counts the current one. With drains_ at 5, an item of latency 2 posted between
    // drains is due at drain 8, and one posted during drain 5 at drain 7.
    const std::uint64_t due = (delivering_ ? drains_ : drains_ + 1) + latencyFrames;
    items_.push_back({due, std::move(work)});
}

void MainLoopQueue::runDue(Log& log) {
    delivering_ = true;
    // Index walk: an item may post more work (appended, and run now when due) or clear the queue.
    for (std::size_t i = 0; i < items_.size();) {
        // An item not yet due is stepped over and keeps its place, so later items that are due
        // still run in this drain.
        if (items_[i].dueDrain > drains_) {
            ++i;
            continue;
        }
        // The work is moved out and erased before it runs, because it may post, which can
        // reallocate the vector, or clear the queue. The erase shifts the next item into slot i,
        // so i is not advanced.
        std::function<void()> work = std::move(items_[i].work);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        // An exception escaping from here would skip the reset of delivering_, and deliver would
        // then return at once on each later frame.
        try {
            work();
        } catch (const std::exception& e) {
            log.error(std::string("An advertising or consent event failed: ") + e.what() +
                      "; that event was cut short and the game goes on");
        } catch (...) {
            log.error(
                "An advertising or consent event failed; it was cut short and the game goes on");
        }
    }
    delivering_ = false;
}

std::string_view adKindName(AdKind kind) {
    return kind == AdKind::Interstitial ? "interstitial" : "rewarded";
}

std::string_view privacyStatusName(PrivacyOptionsRequirementStatus status) {
    switch (status) {
        case PrivacyOptionsRequirementStatus::NotRequired:
            return "NotRequired";
        case PrivacyOptionsRequirementStatus::Required:
            return "Required";
        case PrivacyOptionsRequirementStatus::Unknown:
            break;
    }
    // Reached for Unknown and for a value outside the enumeration. The switch has no default, so
    // compilers can warn when a new status lacks a case.
    return "Unknown";
}

// One simulated ad. It reaches its service through a liveness flag, so an ad that outlives the
// service (held by a component of a closing game) stays harmless.
class SimulatedAdService::Ad final : public FullScreenAd, public std::enable_shared_from_this<Ad> {
  public:
    Ad(SimulatedAdService& service, AdKind kind, std::uint64_t id, std::string unitId)
        : service_(&service),
          serviceAlive_(service.alive_),
          kind_(kind),
          id_(id),
          unitId_(std::move(unitId)) {}

    [[nodiscard]] AdKind kind() const override { return kind_; }
    [[nodiscard]] bool canShowAd() const override {
        return !shown_ && !destroyed_ && serviceLive();
    }
    void show() override { begin({}); }
    void show(std::function<void(const AdReward&)> onUserEarnedReward) override {
        begin(std::move(onUserEarnedReward));
    }
    void destroy() override { destroyed_ = true; }
    [[nodiscard]] std::string responseInfo() const override {
        return "{ \"adUnitId\": \"" + unitId_ + "\", \"responseId\": \"sim-" + std::to_string(id_) +
               "\", \"adapter\": \"simulated\" }";
    }

    [[nodiscard]] bool destroyed() const { return destroyed_; }

    std::function<void(const AdReward&)> onReward;
    bool opened = false;
    bool rewardEarned = false;
    bool rewardDelivered = false;

  private:
    // The weak pointer expires once the service's flag is freed, and the flag itself reads false
    // from the start of the service's destructor. Either one stops the ad from touching service_.
    [[nodiscard]] bool serviceLive() const {
        auto flag = serviceAlive_.lock();
        return flag && *flag;
    }

    void begin(std::function<void(const AdReward&)> reward) {
        if (!serviceLive()) return;
        onReward = std::move(reward);
        SimulatedAdService& service = *service_;
        auto self = shared_from_this();
        if (shown_ || destroyed_) {
            // The refusal is queued rather than raised here, so the caller's show returns before
            // its failure handler runs. The destroyed test is made at delivery, so an ad destroyed
            // by then reports nothing.
            service.queue_.post([self] {
                if (!self->destroyed_) {
                    self->fullScreenContentFailed.raise(
                        AdError{1, "The ad has already been shown."});
                }
            });
            return;
        }
        // Set before the on-screen test, so an ad refused because another is showing is spent too:
        // canShowAd turns false and a further show reports error 1.
        shown_ = true;
        if (service.onScreen_) {
            service.queue_.post([self] {
                if (!self->destroyed_) {
                    self->fullScreenContentFailed.raise(
                        AdError{2, "Another full-screen ad is already on screen."});
                }
            });
            return;
        }
        service.showing(self);
    }

    SimulatedAdService* service_;
    std::weak_ptr<bool> serviceAlive_;
    AdKind kind_;
    std::uint64_t id_;
    std::string unitId_;
    bool shown_ = false;
    bool destroyed_ = false;
};

namespace {

// Index of a kind in the two-element arrays loads_ and showings_.
int slotOf(AdKind kind) {
    return kind == AdKind::Interstitial ? 0 : 1;
}

// Events of an ad are raised only while its holder has not destroyed it.
template <class F>
std::function<void()> unlessDestroyed(std::shared_ptr<SimulatedAdService::Ad> ad, F raise) {
    // The test runs at delivery, not when the event is posted, so a handler that destroys the ad
    // also silences its events already in the queue. The captured pointer keeps the ad alive until
    // then.
    return [ad = std::move(ad), raise] {
        if (!ad->destroyed()) raise(*ad);
    };
}

}  // namespace

SimulatedAdService::~SimulatedAdService() {
    *alive_ = false;
}

void SimulatedAdService::initialize(InitCallback done) {
    // The service counts as initialized from the delivery of this item, not from the call.
    queue_.post([this, done = std::move(done)] {
        initialized_ = true;
        if (done) done(InitializationStatus{true});
    });
}

void SimulatedAdService::failNextLoad(AdKind kind) {
    (kind == AdKind::Interstitial ? failNextInterstitial_ : failNextRewarded_) = true;
}

void SimulatedAdService::load(AdKind kind, std::string_view adUnitId, const AdRequest&,
                              LoadCallback done) {
    // Counts requests, including those that end in an error.
    ++loads_[slotOf(kind)];
    // The outcome is settled when the request is made, as a server would answer it.
    std::optional<AdError> error;
    bool& failNext = kind == AdKind::Interstitial ? failNextInterstitial_ : failNextRewarded_;
    const bool fill =
        kind == AdKind::Interstitial ? config_.fillInterstitial : config_.fillRewarded;
    // The first matching case wins. An empty identifier is answered before failNext is read, so an
    // injected failure stays armed for the next load that names a unit; the exchange then disarms
    // it, even where the kind would not have filled anyway.
    if (adUnitId.empty()) {
        error = AdError{1, "Invalid request: the ad unit identifier is empty."};
    } else if (std::exchange(failNext, false)) {
        error = AdError{2, "Network error: the ad request could not reach the ad server."};
    } else if (!fill) {
        error = AdError{3, "No fill: no ad is available for this ad unit."};
    }
    std::shared_ptr<Ad> ad;
    // Failed loads use up no identifier: a fill, a failure and a fill give sim-1 and sim-2. On an
    // error the ad stays null, which keeps the callback's rule that exactly one of the two is set.
    if (!error) ad = std::make_shared<Ad>(*this, kind, nextAdId_++, std::string(adUnitId));
    queue_.post(
        [ad, error, done = std::move(done)] {
            if (done) done(ad, error);
        },
        config_.latencyFrames);
}

void SimulatedAdService::showing(const std::shared_ptr<Ad>& ad) {
    onScreen_ = ad;
    // A new showing forfeits the late reward of the ad closed before it, so earnReward cannot
    // credit the earlier ad while this one is on screen.
    closedAwaitingReward_.reset();
    ++showings_[slotOf(ad->kind())];
}

std::optional<AdKind> SimulatedAdService::onScreen() const {
    if (!onScreen_) return std::nullopt;
    return onScreen_->kind();
}

namespace {

// The first events of a showing, raised once, when the player first sees it end or act: a showing
// that fails to open never reports that it opened.
void raiseOpened(MainLoopQueue& queue, const std::shared_ptr<SimulatedAdService::Ad>& ad) {
    if (std::exchange(ad->opened, true)) return;
    queue.post(unlessDestroyed(ad, [](FullScreenAd& a) { a.fullScreenContentOpened.raise(); }));
    queue.post(unlessDestroyed(ad, [](FullScreenAd& a) { a.impressionRecorded.raise(); }));
    queue.post(unlessDestroyed(ad, [](FullScreenAd& a) { a.paid.raise(AdValue{1500, "USD"}); }));
}

// The reward is the show request's, not an ad event: it reaches the game even after the holder
// destroyed the ad at its close.
void postReward(MainLoopQueue& queue, const std::shared_ptr<SimulatedAdService::Ad>& ad,
                AdReward reward) {
    // Marked when posted, not when delivered, so a close in the same frame does not queue the
    // reward a second time.
    ad->rewardDelivered = true;
    queue.post([ad, reward] {
        if (ad->onReward) ad->onReward(reward);
    });
}

}  // namespace

bool SimulatedAdService::close() {
    if (!onScreen_) return false;
    // The move empties onScreen_, which frees the screen for another ad at once and makes a second
    // close return false.
    std::shared_ptr<Ad> ad = std::move(onScreen_);
    raiseOpened(queue_, ad);
    queue_.post(unlessDestroyed(ad, [](FullScreenAd& a) { a.fullScreenContentClosed.raise(); }));
    if (ad->kind() == AdKind::Rewarded) {
        // The reward was earned but held back by CloseThenReward, so it is queued here, behind the
        // closed event. Under RewardThenClose, earnReward has already posted it and neither branch
        // applies.
        if (ad->rewardEarned && !ad->rewardDelivered) {
            postReward(queue_, ad, AdReward{config_.rewardType, config_.rewardAmount});
        } else if (!ad->rewardEarned) {
            // Kept so that earnReward can still grant it, until the next showing or a reset drops
            // it.
            closedAwaitingReward_ = ad;
        }
    }
    return true;
}

bool SimulatedAdService::failToShow() {
    if (!onScreen_) return false;
    std::shared_ptr<Ad> ad = std::move(onScreen_);
    // The opening events are not queued here; they have gone out before the failure if a click or
    // an earned reward came first.
    queue_.post(unlessDestroyed(ad, [](FullScreenAd& a) {
        a.fullScreenContentFailed.raise(AdError{4, "The ad failed to show full screen content."});
    }));
    return true;
}

bool SimulatedAdService::earnReward() {
    std::shared_ptr<Ad> ad;
    bool closed = false;
    // The rewardEarned test limits a showing to one reward. A second call falls through to
    // closedAwaitingReward_, which showing() emptied when this ad came up, and so returns false.
    if (onScreen_ && onScreen_->kind() == AdKind::Rewarded && !onScreen_->rewardEarned) {
        ad = onScreen_;
    } else if (closedAwaitingReward_) {
        ad = std::move(closedAwaitingReward_);
        closed = true;
    } else {
        return false;
    }
    ad->rewardEarned = true;
    // For an ad already closed, close() has queued the opening events.
    if (!closed) raiseOpened(queue_, ad);
    // On screen, the service may hold the reward back until the close, as some networks do.
    if (closed || config_.rewardOrder == RewardOrder::RewardThenClose) {
        postReward(queue_, ad, AdReward{config_.rewardType, config_.rewardAmount});
    }
    return true;
}

bool SimulatedAdService::click() {
    if (!onScreen_) return false;
    raiseOpened(queue_, onScreen_);
    // Each click queues its own event, whereas the opening events go out with the first action
    // alone.
    queue_.post(unlessDestroyed(onScreen_, [](FullScreenAd& a) { a.clicked.raise(); }));
    return true;
}

int SimulatedAdService::loadsRequested(AdKind kind) const {
    return loads_[slotOf(kind)];
}

int SimulatedAdService::showings(AdKind kind) const {
    return showings_[slotOf(kind)];
}

void SimulatedAdService::reset() {
    // Dropped completions are not called, so whoever waits for one hears nothing. The identifier
    // counter is left running, so ads of the next game do not repeat earlier numbers.
    queue_.clear();
    onScreen_.reset();
    closedAwaitingReward_.reset();
    initialized_ = false;
    eventsOnMainLoop_ = false;
    failNextInterstitial_ = failNextRewarded_ = false;
    loads_[0] = loads_[1] = 0;
    showings_[0] = showings_[1] = 0;
}

void SimulatedConsentService::update(const ConsentRequestParameters& parameters, Completion done) {
    // The call is counted and its parameters kept at once, while the outcome depends on the config
    // as it stands at delivery.
    ++updates_;
    lastParameters_ = parameters;
    queue_.post([this, done = std::move(done)] {
        if (config_.updateError) {
            // A failed update also withdraws consent settled earlier, so canRequestAds is false
            // until another update succeeds and consent is settled again.
            updated_ = false;
            settled_ = false;
            if (done) {
                done(AdError{1,
                             "Consent information update failed: the consent server could not "
                             "be reached."});
            }
            return;
        }
        updated_ = true;
        // Consent already given stays given; a consent that is not required is settled now.
        settled_ = settled_ || !config_.consentRequired;
        if (done) done(std::nullopt);
    });
}

void SimulatedConsentService::loadAndShowConsentFormIfRequired(Completion done) {
    queue_.post([this, done = std::move(done)] {
        std::optional<AdError> error;
        // Tested at delivery: a call made right after update() sees that update's result, because
        // the queue runs due items in the order posted.
        if (!updated_) {
            error = AdError{2,
                            "The consent form cannot load before the consent information is "
                            "updated."};
        } else if (config_.consentRequired && !settled_) {
            // Counts attempts, so a form that fails to load is included. Where consent is settled
            // or not required, no form is counted and the completion gets no error.
            ++formsShown_;
            if (config_.formError) {
                error = AdError{3, "The consent form could not be loaded."};
            } else {
                settled_ = true;  // the simulated player answers the form at once
            }
        }
        if (done) done(error);
    });
}

void SimulatedConsentService::showPrivacyOptionsForm(Completion done) {
    ++privacyFormsShown_;
    // The privacy form leaves updated_ and settled_ alone, so canRequestAds gives the same answer
    // after it.
    queue_.post([this, done = std::move(done)] {
        std::optional<AdError> error;
        if (config_.formError) error = AdError{3, "The privacy options form could not be loaded."};
        if (done) done(error);
    });
}

bool SimulatedConsentService::canRequestAds() const {
    // With consent required, a successful update alone gives false, since settled_ waits for the
    // form. The config is read on each call, so switching adsAllowed takes effect at once.
    return updated_ && settled_ && config_.adsAllowed;
}

void SimulatedConsentService::reset() {
    queue_.clear();
    updated_ = false;
    settled_ = false;
    updates_ = formsShown_ = privacyFormsShown_ = 0;
    lastParameters_.reset();
}

}  // namespace sd
