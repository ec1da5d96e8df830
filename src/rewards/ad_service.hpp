#pragma once

#include <cstdint>
#include <string_view>

namespace sd {

class Engine;

namespace rewards {

// What the reward display asks of the advertising service. The service's component (on the
// object tagged "AdmobTag", which outlives scene loads) implements it; the display finds it at the
// moment of use and never keeps it.
class DoubleRewardAds {
  public:
    virtual void ShowDoubleRewardedAd(std::int32_t currentType, std::int32_t currentAmount) = 0;

  protected:
    ~DoubleRewardAds() = default;
};

inline constexpr std::string_view kAdServiceTag = "AdmobTag";
// The line written when no advertising service exists; the request then counts as failed.
inline constexpr std::string_view kNoAdServiceLine = "Error: No ha cargado el gameobject Admobpru.";

// The one place the rewards reach the service: hands it the doubling request and returns true,
// or returns false when no live service exists (the caller takes its missing-service path).
[[nodiscard]] bool requestDoubleRewardedAd(Engine& engine, std::int32_t currentType,
                                           std::int32_t currentAmount);

}  // namespace rewards
}  // namespace sd
