#include "level/reset_collider.hpp"

#include "flow/transition.hpp"
#include "level/car_tag.hpp"
#include "platform/engine.hpp"
#include "platform/physics.hpp"
#include "profile/keys.hpp"

namespace sd {

const ClassInfo& ResetCollider::classInfo() {
    static const ClassInfo info{"ResetCollider",
                                {Operation::of("ShowIntersAd", &ResetCollider::ShowIntersAd)}};
    return info;
}

void ResetCollider::start() {
    PreferenceStore& prefs = engine().prefs();
    contador = prefs.getInt(keys::contadorPlayerPref);
    freeRoamStatus = prefs.getInt(keys::FreeRoam);
}

void ResetCollider::onTriggerEnter(Collider& other) {
    if (!isCar(other)) return;
    Engine& e = engine();
    e.time.timeScale = 0.0f;
    e.audio.pauseAll();
    canvas->setActive(false);
    loadingScreen->setActive(true);
    startSequence(Restart());
}

Sequence ResetCollider::Restart() {
    return runTransition(
        engine(),
        {hasExecuted, &contador, freeRoamStatus, [this] { ShowIntersAd(); },
         [this] {
             canvas->setActive(true);
             loadingScreen->setActive(false);
         }},
        {TransitionPlan::kActiveScene, TransitionPlan::Extra::None, TransitionPlan::Pacing::Fall});
}

void ResetCollider::ShowIntersAd() {
    askInterstitial(engine());
}

}  // namespace sd
