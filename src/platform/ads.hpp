#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.hpp"

// The mobile advertising service and the consent-management service, as the game's advertising
// component sees them, and simulated services behind them for headless runs, tests and the
// terminal game. Every completion and every ad event is delivered on the main loop: the services
// queue them and the engine drains the queues once a frame, in its sequence phase.
namespace sd {

// Work a service owes the game, run on the main loop inside a frame. An item posted with latency
// N runs N drains after the next one; an item posted during a drain with latency 0 runs in that
// same drain, so a chain of immediate completions finishes within one frame.
class MainLoopQueue {
  public:
    void post(std::function<void()> work, std::uint32_t latencyFrames = 0);
    // Runs every item that is due, in the order posted. A failure inside one item is logged and
    // the others still run. Inline up to the items: most frames drain an empty queue.
    void deliver(Log& log) {
        if (delivering_) return;  // a completion that drains again runs nothing twice
        ++drains_;
        if (!items_.empty()) runDue(log);
    }
    void clear() { items_.clear(); }
    [[nodiscard]] std::size_t size() const { return items_.size(); }

  private:
    void runDue(Log& log);
    struct Item {
        std::uint64_t dueDrain;
        std::function<void()> work;
    };
    std::vector<Item> items_;
    std::uint64_t drains_ = 0;  // drains begun
    bool delivering_ = false;
};

enum class AdKind { Interstitial, Rewarded };
[[nodiscard]] std::string_view adKindName(AdKind kind);  // "interstitial", "rewarded"

// An error of the advertising or consent service: a code and the service's text for it.
struct AdError {
    int code = 0;
    std::string message;
};

// What an impression earned: micro-units of the currency.
struct AdValue {
    std::int64_t value = 0;
    std::string currencyCode;
};

// The reward a rewarded showing grants, as the ad unit is configured.
struct AdReward {
    std::string type;
    double amount = 0.0;
};

// A default ad request: nothing is added to it.
struct AdRequest {};

// Handlers attached to an ad's event; every handler runs, in the order added.
template <class... Args>
class AdEvent {
  public:
    void add(std::function<void(Args...)> handler) { handlers_.push_back(std::move(handler)); }
    void raise(const Args&... args) const {
        for (const auto& h : handlers_) h(args...);
    }
    [[nodiscard]] std::size_t handlerCount() const { return handlers_.size(); }

  private:
    std::vector<std::function<void(Args...)>> handlers_;
};

// A loaded full-screen ad. It serves one showing; its holder destroys it afterwards. A destroyed
// ad can no longer be shown and raises no more events. The service keeps an ad alive while it
// raises one of its events, so a handler may release the holder's last reference.
class FullScreenAd {
  public:
    virtual ~FullScreenAd() = default;

    [[nodiscard]] virtual AdKind kind() const = 0;
    [[nodiscard]] virtual bool canShowAd() const = 0;
    // Interstitial showing.
    virtual void show() = 0;
    // Rewarded showing: `onUserEarnedReward` runs once if the player earns the reward, before or
    // after the closed event, whichever order the service reports them in.
    virtual void show(std::function<void(const AdReward&)> onUserEarnedReward) = 0;
    virtual void destroy() = 0;
    [[nodiscard]] virtual std::string responseInfo() const = 0;

    AdEvent<AdValue> paid;
    AdEvent<> impressionRecorded;
    AdEvent<> clicked;
    AdEvent<> fullScreenContentOpened;
    AdEvent<> fullScreenContentClosed;
    AdEvent<AdError> fullScreenContentFailed;
};

struct InitializationStatus {
    bool ready = true;
};

// The mobile advertising service.
class AdService {
  public:
    using InitCallback = std::function<void(const InitializationStatus&)>;
    // Exactly one of the ad and the error is set.
    using LoadCallback =
        std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

    virtual ~AdService() = default;
    // Raise ad events on the game's main loop rather than on the service's own thread.
    virtual void setRaiseAdEventsOnMainLoop(bool on) = 0;
    virtual void initialize(InitCallback done) = 0;
    virtual void load(AdKind kind, std::string_view adUnitId, const AdRequest& request,
                      LoadCallback done) = 0;
    // Runs the completions and events that are due. The engine calls it once a frame.
    virtual void deliverPending(Log& log) = 0;
    // Nothing queued for the game: a delivery now would run nothing. A service that cannot tell
    // says no.
    [[nodiscard]] virtual bool idle() const { return false; }
};

// The consent service's privacy-options requirement, in its own order.
enum class PrivacyOptionsRequirementStatus { Unknown = 0, NotRequired = 1, Required = 2 };
// The service's name of a status value: "Unknown", "NotRequired", "Required".
[[nodiscard]] std::string_view privacyStatusName(PrivacyOptionsRequirementStatus status);

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

// The consent-management service. It stores the user's choices itself.
class ConsentService {
  public:
    // Set when the step failed.
    using Completion = std::function<void(std::optional<AdError> error)>;

    virtual ~ConsentService() = default;
    virtual void update(const ConsentRequestParameters& parameters, Completion done) = 0;
    virtual void loadAndShowConsentFormIfRequired(Completion done) = 0;
    virtual void showPrivacyOptionsForm(Completion done) = 0;
    [[nodiscard]] virtual bool canRequestAds() const = 0;
    [[nodiscard]] virtual PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus()
        const = 0;
    virtual void deliverPending(Log& log) = 0;
    // As AdService::idle.
    [[nodiscard]] virtual bool idle() const { return false; }
};

// A simulated advertising service. Per ad kind a load fills or not, after a latency in frames,
// and may be made to fail once. A shown ad stays on screen until the runner or the front end
// closes it, fails it or grants its reward.
class SimulatedAdService final : public AdService {
  public:
    // Which of "reward earned" and "closed" a rewarded showing reports first when the reward was
    // earned before the player closed the ad.
    enum class RewardOrder { RewardThenClose, CloseThenReward };

    struct Config {
        bool fillInterstitial = true;
        bool fillRewarded = true;
        std::uint32_t latencyFrames = 0;
        RewardOrder rewardOrder = RewardOrder::RewardThenClose;
        // What the ad unit grants; the game pays its own amounts and only logs these.
        std::string rewardType = "Reward";
        double rewardAmount = 1.0;
    };

    SimulatedAdService() = default;
    explicit SimulatedAdService(Config config) : config_(config) {}
    ~SimulatedAdService() override;

    void setRaiseAdEventsOnMainLoop(bool on) override { eventsOnMainLoop_ = on; }
    void initialize(InitCallback done) override;
    void load(AdKind kind, std::string_view adUnitId, const AdRequest& request,
              LoadCallback done) override;
    void deliverPending(Log& log) override { queue_.deliver(log); }
    [[nodiscard]] bool idle() const override { return queue_.size() == 0; }

    Config& config() { return config_; }
    // The next load of `kind` fails with a network error.
    void failNextLoad(AdKind kind);

    // The ad on screen, if any, and the ways to end it. Each returns false when no ad of the
    // needed kind is on screen.
    [[nodiscard]] std::optional<AdKind> onScreen() const;
    bool close();
    bool failToShow();
    // The player earns the reward of the rewarded ad on screen, or of the rewarded ad just closed
    // whose reward has not come yet (a reward reported after the close).
    bool earnReward();
    bool click();

    [[nodiscard]] bool raisesAdEventsOnMainLoop() const { return eventsOnMainLoop_; }
    [[nodiscard]] bool initialized() const { return initialized_; }
    [[nodiscard]] int loadsRequested(AdKind kind) const;
    [[nodiscard]] int showings(AdKind kind) const;
    [[nodiscard]] std::size_t pending() const { return queue_.size(); }
    // Forgets the queue, the ad on screen and the counts (a new game starts); keeps the config.
    void reset();

    class Ad;

  private:
    friend class Ad;
    void showing(const std::shared_ptr<Ad>& ad);

    Config config_;
    MainLoopQueue queue_;
    bool eventsOnMainLoop_ = false;
    bool initialized_ = false;
    bool failNextInterstitial_ = false;
    bool failNextRewarded_ = false;
    int loads_[2] = {0, 0};
    int showings_[2] = {0, 0};
    std::uint64_t nextAdId_ = 1;
    std::shared_ptr<Ad> onScreen_;
    std::shared_ptr<Ad> closedAwaitingReward_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A simulated consent service: whether consent is required (a form is then shown and answered at
// once), injected errors for the update and for the forms, whether ads may be requested once
// consent is settled, and the privacy-options requirement it reports.
class SimulatedConsentService final : public ConsentService {
  public:
    struct Config {
        bool consentRequired = false;
        bool updateError = false;
        bool formError = false;
        bool adsAllowed = true;
        PrivacyOptionsRequirementStatus privacy = PrivacyOptionsRequirementStatus::NotRequired;
    };

    SimulatedConsentService() = default;
    explicit SimulatedConsentService(Config config) : config_(config) {}

    void update(const ConsentRequestParameters& parameters, Completion done) override;
    void loadAndShowConsentFormIfRequired(Completion done) override;
    void showPrivacyOptionsForm(Completion done) override;
    // True once an update succeeded and, where consent is required, its form was answered
    // without error, and then only while the config allows ads.
    [[nodiscard]] bool canRequestAds() const override;
    [[nodiscard]] PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const override {
        return config_.privacy;
    }
    void deliverPending(Log& log) override { queue_.deliver(log); }
    [[nodiscard]] bool idle() const override { return queue_.size() == 0; }

    Config& config() { return config_; }
    [[nodiscard]] int updates() const { return updates_; }
    [[nodiscard]] int formsShown() const { return formsShown_; }
    [[nodiscard]] int privacyFormsShown() const { return privacyFormsShown_; }
    [[nodiscard]] const std::optional<ConsentRequestParameters>& lastParameters() const {
        return lastParameters_;
    }
    [[nodiscard]] std::size_t pending() const { return queue_.size(); }
    // Forgets the queue and the settled state (a new game starts); keeps the config.
    void reset();

  private:
    Config config_;
    MainLoopQueue queue_;
    bool updated_ = false;
    bool settled_ = false;
    int updates_ = 0;
    int formsShown_ = 0;
    int privacyFormsShown_ = 0;
    std::optional<ConsentRequestParameters> lastParameters_;
};

}  // namespace sd
