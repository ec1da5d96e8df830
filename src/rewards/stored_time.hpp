#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "platform/culture.hpp"
#include "platform/log.hpp"
#include "platform/preference_store.hpp"
#include "profile/keys.hpp"

namespace sd::rewards {

// A time the profile keeps twice, both written in one occasion: as the device culture's general
// text under `text`, the form profiles have always held, and as "YYYY-MM-DDTHH:MM:SSZ" under
// `utc`, which reads as the same instant whatever the culture is at the next start.
struct StoredTimeKeys {
    std::string_view text;
    std::string_view utc;
};
inline constexpr StoredTimeKeys kClaimKeyTime{keys::LastClaimKeyTime, keys::LastClaimKeyTimeUtc};
inline constexpr StoredTimeKeys kMissionTime{keys::LastMissionTime, keys::LastMissionTimeUtc};

// Whether either form is stored.
[[nodiscard]] bool hasStoredTime(const PreferenceStore& store, StoredTimeKeys keys);

// Writes `t` in both forms in one occasion; returns the culture text written.
std::string writeStoredTime(PreferenceStore& store, const Culture& culture, StoredTimeKeys keys,
                            UtcTime t);

// The stored instant: the culture-invariant form when it reads, otherwise the culture text read
// with `culture` (a profile written before the invariant form existed, or one whose invariant
// form was damaged, which is logged). nullopt when neither reads.
[[nodiscard]] std::optional<UtcTime> readStoredTime(const PreferenceStore& store,
                                                    const Culture& culture, StoredTimeKeys keys,
                                                    Log& log);

}  // namespace sd::rewards
