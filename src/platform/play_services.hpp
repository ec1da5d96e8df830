#pragma once

#include <cstdint>
#include <string>

#include "platform/ads.hpp"
#include "platform/clock.hpp"
#include "platform/culture.hpp"
#include "platform/preference_store.hpp"
#include "platform/services.hpp"

namespace sd {

// The services of a game a person plays, as both front ends set them up: the profile's store,
// random draws from `seed`, the system clock, the named culture (the locale environment's when
// empty), the simulated advertising service with its fill, and the front end's own browser.
class PlayServices {
  public:
    PlayServices(PreferenceStore& store, Browser& browser, std::uint64_t seed,
                 const std::string& culture, bool adsFill)
        : random_(seed),
          culture_(culture.empty() ? Culture::fromEnvironment() : Culture(culture)),
          ads_({.fillInterstitial = adsFill, .fillRewarded = adsFill}) {
        services_.store = &store;
        services_.random = &random_;
        services_.browser = &browser;
        services_.clock = &clock_;
        services_.culture = &culture_;
        services_.ads = &ads_;
    }
    // The services point into this object.
    PlayServices(const PlayServices&) = delete;
    PlayServices& operator=(const PlayServices&) = delete;

    [[nodiscard]] const Services& services() const { return services_; }
    [[nodiscard]] SimulatedAdService& ads() { return ads_; }

  private:
    Random random_;
    SystemClock clock_;
    Culture culture_;
    SimulatedAdService ads_;
    Services services_;
};

}  // namespace sd
