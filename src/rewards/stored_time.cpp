/*
 * Stores an instant under two keys and reads it back, trying the culture-independent form first.
 * The culture text is the fallback, so its result depends on the culture passed in.
 */
#include "rewards/stored_time.hpp"

#include <string>

namespace sd::rewards {

bool hasStoredTime(const PreferenceStore& store, StoredTimeKeys keys) {
    return store.hasKey(keys.text) || store.hasKey(keys.utc);
}

std::string writeStoredTime(PreferenceStore& store, const Culture& culture, StoredTimeKeys keys,
                            UtcTime t) {
    // Both forms or neither reach the disk: a killed game never leaves them telling two times.
    StoreOccasion occasion(store);
    std::string text = culture.format(t);
    store.setString(keys.text, text);
    store.setString(keys.utc, formatIso8601Utc(t));
    return text;
}

std::optional<UtcTime> readStoredTime(const PreferenceStore& store, const Culture& culture,
                                      StoredTimeKeys keys, Log& log) {
    if (store.hasKey(keys.utc)) {
        const std::string stored = store.getString(keys.utc);
        // A damaged UTC text is logged and falls through to the culture text; a missing UTC key
        // gets there without a log line.
        if (const auto t = parseIso8601Utc(stored)) return t;
        log.error(std::string(keys.utc) + " \"" + stored.substr(0, 64) +
                  "\" is not a YYYY-MM-DDTHH:MM:SSZ time; " + std::string(keys.text) +
                  " is read instead");
    }
    return culture.parse(store.getString(keys.text));
}

}  // namespace sd::rewards
