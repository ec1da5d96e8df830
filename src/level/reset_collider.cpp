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

namespace {

// What a reset volume read at its start, and where the store stood then. A level holds dozens of
// volumes, all started in one frame: while the store stands where it stood for the last one, its
// reads stand too. One per thread, as an engine and its store live on one.
struct StartReads {
    PreferenceStore::ContentStamp stamp;
    int contador = 0;
    int freeRoamStatus = 0;
};
thread_local StartReads lastStartReads;

}  // namespace

void ResetCollider::start() {
    const PreferenceStore& prefs = engine().prefs();
    const PreferenceStore::ContentStamp stamp = prefs.contentStamp();
    StartReads& last = lastStartReads;
    if (!stamp.kept() || stamp != last.stamp) {
        last.contador = prefs.getInt(keys::contadorPlayerPref);
        last.freeRoamStatus = prefs.getInt(keys::FreeRoam);
        last.stamp = stamp;
    }
    contador = last.contador;
    freeRoamStatus = last.freeRoamStatus;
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
