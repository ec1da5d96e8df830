#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "flow/transition.hpp"
#include "menu/ad_requests.hpp"
#include "platform/ads.hpp"
#include "platform/component.hpp"
#include "platform/ui.hpp"
#include "rewards/ad_service.hpp"

namespace sd {

// The advertising account's unit identifiers, one per ad kind. They are settings of the shipped
// game (game/ads_content), given to the service when its object is made.
struct AdUnitIds {
    std::string interstitial;
    std::string rewarded;
};

// The game's one advertising service. Its object lies in the boot scene with the tag "AdmobTag";
// the first one made becomes the class-wide instance and survives every scene load, a later one
// removes itself. At its scene start it obtains consent, then initialises the ad service and keeps
// one interstitial and one rewarded ad loaded; it shows them when the scene flow, the level or the
// reward popup asks, pays the rewards of rewarded ads and decides whether audio resumes after a
// full-screen ad. It also drives the menu's privacy-options button.
//
// Callers reach it at the moment of use and keep no reference: scene flow and the level through
// AdRequests, the reward popup through DoubleRewardAds, the menu through PrivacyButtonOwner, all
// found on the object tagged "AdmobTag", which only the live instance carries.
class Admobpru final : public Component,
                       public AdRequests,
                       public rewards::DoubleRewardAds,
                       public menu::PrivacyButtonOwner {
    SD_COMPONENT(Admobpru)
  public:
    explicit Admobpru(AdUnitIds units);

    // The single live service. None until the first service object is made, and none again once
    // its object is destroyed or its engine is gone.
    static Ref<Admobpru> include;

    Ref<Button> _privacyButton;
    const std::string _adUnitIdInterstitial;
    std::shared_ptr<FullScreenAd> _interstitialAd;
    const std::string _adUnitIdRewarded;
    std::shared_ptr<FullScreenAd> _rewardedAd;

    void GetPrivacyButton(Button& privacyButton) override;
    void UpdatePrivacyButton();
    void ShowPrivacyOptionsForm();

    void LoadInterstitialAd();
    void ShowInterstitialAd() override;
    void LoadRewardedAd();
    void ShowDoubleRewardedAd(std::int32_t currentType, std::int32_t currentAmount) override;
    void ShowKeyRewardedAd() override;

    // Where the service is in its life.
    enum class Stage {
        Created,
        Duplicate,                   // removed itself: another service is the instance
        AwaitingConsentInformation,  // the consent update is out
        AwaitingConsentForm,         // the consent form step is out
        InitialisingAds,
        Ready,             // the first loads were requested
        StoppedWithoutAds  // the consent flow ended without ads
    };
    [[nodiscard]] Stage stage() const { return stage_; }

    // Reward type codes of the reward popup, as the doubling reads them.
    static constexpr std::int32_t kKeys = 0;
    static constexpr std::int32_t kCar = 4;

  private:
    void awake();
    void start();

    void onConsentInformation(const std::optional<AdError>& error);
    void onConsentForm(const std::optional<AdError>& error);
    void load(AdKind kind);
    void RegisterEventHandlers(FullScreenAd& interstitial);
    void RegisterEventHandlersRewardedMenu(FullScreenAd& rewarded);
    void RegisterEventHandlersRewardedGame(FullScreenAd& rewarded);
    // The handlers all three sets share; `resumeAudio` chooses the audio at the end of a showing.
    void registerHandlers(FullScreenAd& ad, bool resumeAudio);
    void payDoubleReward(std::int32_t type, std::int32_t amount, const AdReward& reward);
    void payKeyReward(const AdReward& reward);
    void postponeInterstitial();
    void logReward(const AdReward& reward);

    // Wraps a completion so that it does nothing once this service is gone.
    template <class... Args, class F>
    std::function<void(Args...)> whileAlive(F body);

    Stage stage_ = Stage::Created;
};

}  // namespace sd
