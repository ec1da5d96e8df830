/*
 * Takes the game from one scene to the next and decides whether an interstitial is asked for on
 * the way. `runTransition` waits, checks the target, marks the owner, applies the plan's extra
 * step and pacing rule, and loads the scene last. Both pacing rules write the same stored counter,
 * so falls and level transitions influence each other's turn.
 */
#include "flow/transition.hpp"

#include <exception>
#include <string>

#include "profile/keys.hpp"

namespace sd {

AdRequests* liveAdService(Engine& engine) {
    GameObject* object = engine.findWithTag(kAdServiceTag);
    return object ? object->getComponent<AdRequests>() : nullptr;
}

bool askInterstitial(Engine& engine) {
    AdRequests* service = liveAdService(engine);
    if (!service) {
        engine.log().info(kMissingAdService);
        return false;
    }
    service->ShowInterstitialAd();
    return true;
}

bool askKeyRewardedAd(Engine& engine) {
    AdRequests* service = liveAdService(engine);
    if (!service) {
        engine.log().info(kMissingAdService);
        return false;
    }
    service->ShowKeyRewardedAd();
    return true;
}

// Outside free roam a stored 0 goes to 1, then to 2, and the third call finds 2, resets to 0 and
// is due. In free roam 0 goes straight to 2, so every second call is due.
bool applyLevelPacing(Engine& engine, int& contador, int freeRoamStatus) {
    PreferenceStore& prefs = engine.prefs();
    contador = prefs.getInt(keys::contadorPlayerPref);
    engine.log().info(std::to_string(contador));
    // Must return before the test below, or the jump to 2 would make the same call due.
    if (freeRoamStatus != 0 && contador == 0) {
        contador = 2;
        prefs.setInt(keys::contadorPlayerPref, contador);
        return false;
    }
    if (contador >= 2) {
        contador = 0;
        prefs.setInt(keys::contadorPlayerPref, contador);
        return true;
    }
    contador += 1;  // below 2 here, so it cannot overflow
    prefs.setInt(keys::contadorPlayerPref, contador);
    return false;
}

// Outside free roam, a fall with `contador` 0 stores 1 and is not due; the owner reads that 1
// after the reload, so the next fall is due and stores 0. A 2 left by the level rule is due as
// well.
bool applyFallPacing(Engine& engine, int& contador, int freeRoamStatus) {
    PreferenceStore& prefs = engine.prefs();
    if (freeRoamStatus != 0) contador = 1;
    if (contador >= 1) {
        contador = 0;
        prefs.setInt(keys::contadorPlayerPref, contador);
        return true;
    }
    // The fall writes the next count but keeps its own start value: only the reload re-reads it.
    prefs.setInt(keys::contadorPlayerPref, contador + 1);  // 0 or less here, so no overflow
    return false;
}

// Raises the mark only from exactly 1, so repeated calls change nothing until the boot scene
// writes 1 again.
void applyStartAdMark(Engine& engine) {
    PreferenceStore& prefs = engine.prefs();
    if (prefs.getInt(keys::ShowStartAd) == 1 && prefs.getInt(keys::gamesPlayed) >= 3) {
        prefs.setInt(keys::ShowStartAd, 2);
    }
}

// `owner` and `plan` are taken by value because the sequence outlives the call that starts it, and
// its own copies must last through the wait.
Sequence runTransition(Engine& engine, TransitionOwner owner, TransitionPlan plan) {
    if (owner.hasExecuted) co_return;
    engine.log().info("WaitingLoadingTime");
    // Real time, so the wait also ends when the time scale is 0; `ResumeTimeAndAudio` restores the
    // scale only afterwards.
    co_await waitRealSeconds(1.0);

    const int target =
        plan.target == TransitionPlan::kActiveScene ? engine.activeSceneIndex() : plan.target;
    // Tested before the flag, the preferences and the counter are touched, so a called-off
    // transition leaves no trace in them.
    if (!engine.hasScene(target)) {
        engine.log().error("Scene " + std::to_string(target) +
                           " is not in the build; the transition is called off and the interface "
                           "comes back");
        if (owner.showInterface) owner.showInterface();
        co_return;
    }

    owner.hasExecuted = true;
    engine.log().info("ExecutingGoScene");
    switch (plan.extra) {
        case TransitionPlan::Extra::None:
            break;
        case TransitionPlan::Extra::ResumeTimeAndAudio:
            engine.audio.resumeAll();
            engine.time.timeScale = 1.0f;
            break;
        case TransitionPlan::Extra::StartAdMark:
            applyStartAdMark(engine);
            break;
    }

    // Without an owner's counter the rule works on this local, though the stored count is still
    // written. The fall rule then starts from 0 and is due only in free roam.
    int unused = 0;
    int& contador = owner.contador ? *owner.contador : unused;
    bool interstitialDue = false;
    switch (plan.pacing) {
        case TransitionPlan::Pacing::None:
            break;
        case TransitionPlan::Pacing::Level:
            interstitialDue = applyLevelPacing(engine, contador, owner.freeRoamStatus);
            break;
        case TransitionPlan::Pacing::Fall:
            interstitialDue = applyFallPacing(engine, contador, owner.freeRoamStatus);
            break;
    }
    // The owner's request writes the missing-service line itself when there is no service; the
    // load goes ahead whatever the request does.
    if (interstitialDue && owner.showIntersAd) {
        // `hasExecuted` is already set, so an exception that ended the sequence here would leave
        // the scene unloaded and later attempts would return at once.
        try {
            owner.showIntersAd();
        } catch (const std::exception& e) {
            engine.log().error(std::string("The interstitial request failed: ") + e.what() +
                               "; the scene load goes ahead");
        }
    }

    // Kept last: the load may end the owner, and its references with it.
    engine.loadScene(target);
}

}  // namespace sd
