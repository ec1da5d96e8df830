#include "flow/transition.hpp"
#include "menu/menu_manager.hpp"
#include "menu/scene_refs.hpp"
#include "platform/engine.hpp"
#include "profile/keys.hpp"

namespace sd {

namespace {

// The boot scene, loaded straight after the consent reset.
constexpr int kBootScene = 0;

}  // namespace

// Each selection stores its argument unchecked; the level scene and the garage interpret it.

void MenuManager::elegirCoche(int cocheIndex) {
    engine().prefs().setInt(keys::cocheIndex, cocheIndex);
}

void MenuManager::SetCarType(int carType) {
    engine().prefs().setInt(keys::CarType, carType);
}

void MenuManager::SetGameMode(int gameMode) {
    engine().prefs().setInt(keys::GameMode, gameMode);
}

void MenuManager::loadLevel(int levelIndex) {
    engine().prefs().setInt(keys::levelActual, levelIndex);
}

void MenuManager::SetCameraDistance(int setCameraDis) {
    engine().prefs().setInt(keys::CameraDistance, setCameraDis);
}

void MenuManager::SelectSkybox(int skyboxValue) {
    engine().prefs().setInt(keys::Skybox, skyboxValue);
}

void MenuManager::CarAngleHigh() {
    engine().prefs().setInt(keys::CarAngle, 2);
}

void MenuManager::CarAngleLow() {
    engine().prefs().setInt(keys::CarAngle, 1);
}

void MenuManager::FreeRoamSt(int freeRoamValue) {
    engine().prefs().setInt(keys::FreeRoam, freeRoamValue);
}

void MenuManager::urlManager(const std::string& urlLink) {
    engine().openUrl(urlLink);
}

void MenuManager::exitGameButton() {
    engine().quit();
}

// The consent reset forgets the ad-settings choice, drops the advertising service so that the next
// one runs its consent flow again, and restarts from the boot scene. Without a service object the
// reset still clears the choice and restarts: the player asked for a fresh consent, and the boot
// scene brings a service back.
void MenuManager::EliminarGDPRPref() {
    Engine& e = engine();
    e.prefs().deleteKey(keys::npa);
    if (GameObject* service = e.findWithTag(kAdServiceTag)) {
        e.destroy(*service);
    } else {
        e.log().error(
            "EliminarGDPRPref: no object is tagged \"AdmobTag\", so no advertising service was "
            "reset; the consent choice is cleared and the boot scene loads");
    }
    e.loadScene(kBootScene);
}

void MenuManager::loadScene(int levelIndex) {
    menu::setActive(mainCanvas.get(), false);
    menu::setActive(loadingScreen.get(), true);
    startSequence(loadScene2(levelIndex));
}

// The menu's way into a chosen scene: the shared transition with the start-ad mark and never an
// interstitial.
Sequence MenuManager::loadScene2(int levelIndex) {
    TransitionPlan plan;
    plan.target = levelIndex;
    plan.extra = TransitionPlan::Extra::StartAdMark;
    plan.pacing = TransitionPlan::Pacing::None;
    return runTransition(engine(),
                         TransitionOwner{hasExecuted,
                                         nullptr,
                                         0,
                                         {},
                                         [this] {
                                             menu::setActive(mainCanvas.get(), true);
                                             menu::setActive(loadingScreen.get(), false);
                                         }},
                         plan);
}

// With no service to show the ad, nothing would ever resume the audio this paused: the menu
// resumes it itself (the missing-service line is already written).
void MenuManager::ShowIntersAd() {
    Engine& e = engine();
    e.audio.pauseAll();
    if (!askInterstitial(e)) e.audio.resumeAll();
}

}  // namespace sd
