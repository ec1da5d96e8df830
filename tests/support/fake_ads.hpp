#pragma once

#include "flow/transition.hpp"
#include "platform/component.hpp"

namespace sd::testing {

// Stands in for the advertising service: what the real one must offer to be found, counting the
// ads it is asked for.
class FakeAds final : public Component, public AdRequests {
    SD_COMPONENT(FakeAds)
  public:
    int interstitials = 0;
    int keyAds = 0;
    void ShowInterstitialAd() override { ++interstitials; }
    void ShowKeyRewardedAd() override { ++keyAds; }
};

inline const ClassInfo& FakeAds::classInfo() {
    static const ClassInfo info{"FakeAds"};
    return info;
}

}  // namespace sd::testing
