/*
 * Runs the boot steps: it updates the start counters in the preferences, picks a delay and
 * schedules the menu load. Nothing here cancels or checks the scheduled load; while the privacy
 * panel is open, the hold is the time scale of 0, which accepting sets back to 1.
 */
#include "flow/loading.hpp"

#include "platform/engine.hpp"
#include "profile/keys.hpp"

namespace sd {

const ClassInfo& Loading::classInfo() {
    static const ClassInfo info{
        "Loading",
        {
            Operation::of("ButtonAcceptPrivacy", &Loading::ButtonAcceptPrivacy),
            Operation::of("URLManager", &Loading::URLManager),
            Operation::of("StartGame", &Loading::StartGame),
        }};
    return info;
}

void Loading::start() {
    Engine& e = engine();
    PreferenceStore& prefs = e.prefs();
    e.time.targetFrameRate = 60;

    if (prefs.hasKey(keys::gamesPlayed)) {
        const int played = prefs.getInt(keys::gamesPlayed);
        // The count stops at 3 (a stored 2 becomes 3, a 3 stays), just enough for the `>= 3` test
        // in `applyStartAdMark`.
        if (played <= 2) prefs.setInt(keys::gamesPlayed, played + 1);
    } else {
        prefs.setInt(keys::gamesPlayed, 1);
    }
    prefs.setInt(keys::ShowStartAd, 1);

    if (prefs.hasKey(keys::isInit)) {
        loadingDelay = 1.0f;
    } else {
        loadingDelay = 2.0f;
        prefs.setInt(keys::isInit, 1);
    }

    // The key's presence is what counts, not its value: it is written on acceptance, despite its
    // name.
    if (!prefs.hasKey(keys::hasntPrivacyButtonAccepted)) {
        policyCanvas->setActive(true);
        e.time.timeScale = 0.0f;
    }
    invoke("StartGame", loadingDelay);
}

void Loading::StartGame() {
    engine().loadSceneAsync(kMenuScene);
}

void Loading::ButtonAcceptPrivacy() {
    Engine& e = engine();
    e.prefs().setInt(keys::hasntPrivacyButtonAccepted, 1);
    policyCanvas->setActive(false);
    e.time.timeScale = 1.0f;
}

void Loading::URLManager(const std::string& name) {
    engine().openUrl(name);
}

}  // namespace sd
