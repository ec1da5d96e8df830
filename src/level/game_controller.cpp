/*
 * Turns stored preferences into a running level scene and then serves its buttons. At start the
 * preferences pick the level or free-roam map, the car, the view distance and the sky; unchosen
 * levels and cars are destroyed. Buttons that leave the scene hide the interface and start a
 * sequence, and all three sequences go through runTransition with the same callbacks. Results
 * reach the next scene through the preferences, so a value must be stored before the reload that
 * reads it.
 */
#include "level/game_controller.hpp"

#include <cstddef>
#include <string>

#include "flow/transition.hpp"
#include "platform/engine.hpp"
#include "platform/number_format.hpp"
#include "profile/keys.hpp"
#include "profile/markers.hpp"

namespace sd {

namespace {

// An empty reference is skipped, so one unfilled slot in a scene list does not stop the loop over
// the others.
void setActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->setActive(active);
}

void destroy(Engine& engine, const Ref<GameObject>& object) {
    if (GameObject* o = object.get()) engine.destroy(*o);
}

// Names the valid indices for an error message: first 1 and count 3 give "1 to 3". An empty list
// returns early, since 0 + 0 - 1 would wrap around in unsigned arithmetic.
std::string range(std::size_t first, std::size_t count) {
    if (count == 0) return "none";
    return std::to_string(first) + " to " + std::to_string(first + count - 1);
}

}  // namespace

const ClassInfo& GameController::classInfo() {
    static const ClassInfo info{
        "GameController", [] {
            std::vector<Operation> ops = {
                Operation::of("pauseGame", &GameController::pauseGame),
                Operation::of("continueGame", &GameController::continueGame),
                Operation::of("restartGame", &GameController::restartGame),
                Operation::of("NextLevel", &GameController::NextLevel),
                Operation::of("goMenu", &GameController::goMenu),
                Operation::of("loadScene", &GameController::loadScene),
                Operation::of("ShowIntersAd", &GameController::ShowIntersAd),
                Operation::of("urlManager", &GameController::urlManager),
                Operation::of("KeyRewardAd", &GameController::KeyRewardAd),
                Operation::of("KeyRewardEarned", &GameController::KeyRewardEarned),
                Operation::of("RewardAdFail", &GameController::RewardAdFail),
                Operation::of("UpdateCurrency", &GameController::UpdateCurrency),
                Operation::of("SetPolkaDot", &GameController::SetPolkaDot),
            };
            // One clearing operation per level marker, all over one body; the level scene has no
            // free-roam marker to clear.
            for (const Marker& marker : markers()) {
                if (marker.group == MarkerGroup::FreeRoam) continue;
                // The operation keeps this pointer for as long as the static info lives, so the
                // marker table must stay in place just as long.
                const Marker* m = &marker;
                ops.push_back(Operation::row<GameController>(
                    marker.operation, [m](GameController& c) { c.clearMarkerOf(*m); }));
            }
            return ops;
        }()};
    return info;
}

// Works out from the preferences alone what start will keep, without checking the indices against
// the lists. For example, FreeRoam 0, levelActual 4, CarAngle 2 and cocheIndex 1 give level 4 and
// car 1 of list 2. In free roam level stays -1, because start destroys the whole level list.
GameController::Kept GameController::keptBy(const PreferenceStore& prefs) {
    Kept kept;
    if (prefs.getInt(keys::FreeRoam) == 0) kept.level = prefs.getInt(keys::levelActual);
    const int angle = prefs.getInt(keys::CarAngle);
    if (angle == 1 || angle == 2) {
        kept.carList = angle;
        kept.car = prefs.getInt(keys::cocheIndex);
    }
    return kept;
}

// The order matters: setUpLevel reads freeRoamStatus and setUpCars reads angle, so each member is
// loaded before its call.
void GameController::start() {
    Engine& e = engine();
    PreferenceStore& prefs = e.prefs();
    e.time.targetFrameRate = 60;

    // Any value other than 1 or 2 leaves the camera's far plane as the scene set it; the skybox
    // choice below works the same way.
    const int cameraDistance = prefs.getInt(keys::CameraDistance);
    if (cameraDistance == 2) {
        gameCamera->farClipPlane = static_cast<float>(cameraDistance2);
    } else if (cameraDistance == 1) {
        gameCamera->farClipPlane = static_cast<float>(cameraDistance1);
    }

    const int levelActual = prefs.getInt(keys::levelActual);
    freeRoamStatus = prefs.getInt(keys::FreeRoam);
    setUpLevel(levelActual);

    const int skybox = prefs.getInt(keys::Skybox);
    if (skybox == 2) {
        e.render.skybox = skyboxSeason;
        e.render.reflection = reflectionSeason;
    } else if (skybox == 1) {
        e.render.skybox = skyboxRiroDedo;
        e.render.reflection = reflectionRiroDedo;
    }

    // Pausing or finishing a level leaves time at scale 0 and the audio paused, and Restart
    // requests no resume, so the new scene sets both going here.
    e.time.timeScale = 1.0f;
    e.audio.resumeAll();

    const int cocheIndex = prefs.getInt(keys::cocheIndex);
    contador = prefs.getInt(keys::contadorPlayerPref);
    angle = prefs.getInt(keys::CarAngle);
    setUpCars(cocheIndex);

    rewardedCounter = 0;
    e.log().info(std::to_string(levelActual));
}

// The level scene builds only what keptBy says these two keep: a change to the choice here is
// a change to keptBy too.
void GameController::setUpLevel(int levelActual) {
    Engine& e = engine();
    if (freeRoamStatus != 0) {
        for (const auto& level : levels) destroy(e, level);
        // The stored map number indexes the map list: a value the menu never writes activates
        // nothing rather than reaching past the list.
        const std::size_t maps = freeRoamLevels.size();
        if (freeRoamStatus < 1 || static_cast<std::size_t>(freeRoamStatus) > maps) {
            e.log().error("FreeRoam " + std::to_string(freeRoamStatus) +
                          " is not a free-roam map (maps " + range(1, maps) +
                          "); no map and no coin run are activated");
            return;
        }
        // Maps are numbered from 1 and the list from 0: FreeRoam 2 activates freeRoamLevels[1].
        setActive(freeRoamLevels[static_cast<std::size_t>(freeRoamStatus - 1)], true);
        setActive(coinManager, true);
        return;
    }
    bool kept = false;
    // With five levels and levelActual 2, entry 2 is activated and entries 0, 1, 3 and 4 are
    // destroyed. A negative or too large value matches nothing, so every level is destroyed and
    // the error below reports it.
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (static_cast<int>(i) == levelActual) {
            setActive(levels[i], true);
            kept = true;
        } else {
            destroy(e, levels[i]);
        }
    }
    if (!kept) {
        e.log().error("levelActual " + std::to_string(levelActual) +
                      " is not in the level list (levels " + range(0, levels.size()) +
                      "); no level is active");
    }
}

void GameController::setUpCars(int cocheIndex) {
    if (angle != 1 && angle != 2) return;  // never chosen: the scene's own car set stays
    Engine& e = engine();
    // The angle picks the list and cocheIndex the car in it: angle 2 with cocheIndex 1 destroys
    // all of coches1 and leaves only coches2[1], activated.
    const auto& kept = angle == 1 ? coches1 : coches2;
    const auto& dropped = angle == 1 ? coches2 : coches1;
    for (const auto& car : dropped) destroy(e, car);
    bool found = false;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (static_cast<int>(i) == cocheIndex) {
            setActive(kept[i], true);
            found = true;
        } else {
            destroy(e, kept[i]);
        }
    }
    if (!found) {
        e.log().error("cocheIndex " + std::to_string(cocheIndex) +
                      " is not in the car list (cars " + range(0, kept.size()) +
                      "); no car is active");
    }
}

void GameController::pauseGame() {
    Engine& e = engine();
    e.time.timeScale = 0.0f;
    e.audio.pauseAll();
}

void GameController::continueGame() {
    Engine& e = engine();
    e.time.timeScale = 1.0f;
    e.audio.resumeAll();
}

// Called before a transition's sequence starts, so the loading screen replaces the buttons at
// once.
void GameController::hideInterface() {
    canvas->setActive(false);
    loadingScreen->setActive(true);
}

void GameController::showInterface() {
    canvas->setActive(true);
    loadingScreen->setActive(false);
}

void GameController::restartGame() {
    hideInterface();
    startSequence(Restart());
}

void GameController::NextLevel() {
    hideInterface();
    Engine& e = engine();
    PreferenceStore& prefs = e.prefs();
    const int current = prefs.getInt(keys::levelActual);
    const int count = static_cast<int>(levels.size());
    // Past the last level (or from a value outside the list's end) the list starts over.
    const int next = current < count - 1 ? current + 1 : 0;
    e.log().info("Lvl " + std::to_string(next));
    // Must be stored before Restart: the same scene is loaded again, and its start reads
    // levelActual to choose the level.
    prefs.setInt(keys::levelActual, next);
    SetPolkaDot(next);
    startSequence(Restart());
}

void GameController::goMenu(int MenuScene) {
    hideInterface();
    startSequence(GoMenu2(MenuScene));
}

void GameController::loadScene(int levelIndex) {
    hideInterface();
    startSequence(loadScene2(levelIndex));
}

// Reloads the active scene. contador goes in by address, so the transition works on this
// controller's own counter, and the callbacks capture this, so they may run only while the
// controller exists.
Sequence GameController::Restart() {
    return runTransition(
        engine(),
        {hasExecuted, &contador, freeRoamStatus, [this] { ShowIntersAd(); },
         [this] { showInterface(); }},
        {TransitionPlan::kActiveScene, TransitionPlan::Extra::None, TransitionPlan::Pacing::Level});
}

// Differs from Restart in its target and in asking for time and audio to be resumed, which a level
// scene does for itself in start.
Sequence GameController::GoMenu2(int MenuScene) {
    return runTransition(
        engine(),
        {hasExecuted, &contador, freeRoamStatus, [this] { ShowIntersAd(); },
         [this] { showInterface(); }},
        {MenuScene, TransitionPlan::Extra::ResumeTimeAndAudio, TransitionPlan::Pacing::Level});
}

Sequence GameController::loadScene2(int levelIndex) {
    return runTransition(engine(),
                         {hasExecuted, &contador, freeRoamStatus, [this] { ShowIntersAd(); },
                          [this] { showInterface(); }},
                         {levelIndex, TransitionPlan::Extra::None, TransitionPlan::Pacing::Level});
}

void GameController::ShowIntersAd() {
    Engine& e = engine();
    e.audio.pauseAll();
    // The service resumes the audio when its ad ends; with no service nothing would, and the menu
    // (unlike a reloaded level) never resumes it at its start.
    if (!askInterstitial(e)) e.audio.resumeAll();
}

void GameController::urlManager(const std::string& urlLink) {
    engine().openUrl(urlLink);
}

// Requests are counted whether or not the service accepts them. Counts 0 to 4 ask for an
// advertisement; from 5 on, the call only shows the failure indicators until start resets the
// count.
void GameController::KeyRewardAd() {
    if (rewardedCounter >= kMaxKeyRewardRequests) {
        RewardAdFail();
        return;
    }
    Engine& e = engine();
    e.audio.pauseAll();
    if (!askKeyRewardedAd(e)) RewardAdFail();
    ++rewardedCounter;
}

// Swaps each offer button for the image at the same index. With three buttons and two images, the
// third button is hidden and an error is logged. No key is added here, so KeyAmount must already
// be stored for the labels to show it.
void GameController::KeyRewardEarned() {
    Engine& e = engine();
    e.audio.pauseAll();
    for (std::size_t i = 0; i < adRewardKeyButton.size(); ++i) {
        setActive(adRewardKeyButton[i], false);
        if (i < rewardKeyImg.size()) {
            setActive(rewardKeyImg[i], true);
        } else {
            e.log().error("adRewardKeyButton[" + std::to_string(i) +
                          "] has no rewardKeyImg to show in its place; the button is only hidden");
        }
    }
    UpdateCurrency();
}

void GameController::RewardAdFail() {
    // Off and on again, so the indicator shows afresh at every failure.
    for (const auto& indicator : rewardFail) {
        setActive(indicator, false);
        setActive(indicator, true);
    }
}

// Reads both balances afresh from the preferences and keeps no copy, so callers store a change
// first and then call this.
void GameController::UpdateCurrency() {
    PreferenceStore& prefs = engine().prefs();
    const std::int32_t money = prefs.getInt(keys::MoneyAmount);
    const std::int32_t keysHeld = prefs.getInt(keys::KeyAmount);
    for (const auto& label : moneyText) {
        if (Text* t = label.get()) assignDecimal(t->text, money);
    }
    for (const auto& label : keyText) {
        if (Text* t = label.get()) assignDecimal(t->text, keysHeld);
    }
}

// Clears the new-content marker of the given level; a level without one is an ordinary case,
// logged as information only.
void GameController::SetPolkaDot(int lvlActual) {
    const Marker* marker = markerForLevel(lvlActual);
    if (!marker) {
        engine().log().info("Polka Dot not set");
        return;
    }
    clearMarkerOf(*marker);
}

// Shared by SetPolkaDot and the per-marker operations registered in classInfo.
void GameController::clearMarkerOf(const Marker& marker) {
    clearMarker(engine().prefs(), marker);
}

}  // namespace sd
