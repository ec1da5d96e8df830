#pragma once

#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/preference_store.hpp"
#include "platform/ui.hpp"

namespace sd {

struct Marker;

// The level scene's controller, one per level scene. At scene start it turns the stored selection
// (level or free-roam map, car and camera angle, view distance, sky) into the scene, keeping the
// chosen level and car and destroying the others. During play it serves the level's buttons:
// pause, restart, next level, the way to the menu (scene transitions), links, the
// key-for-an-advertisement offer, the balance labels and the new-content markers.
class GameController final : public Component {
    SD_COMPONENT(GameController)
  public:
    // Bound by the scene.
    std::vector<Ref<GameObject>> coches1;         // car of cocheIndex i for camera angle 1 (low)
    std::vector<Ref<GameObject>> coches2;         // the same cars for camera angle 2 (high)
    std::vector<Ref<GameObject>> levels;          // the level list, indexed by levelActual
    std::vector<Ref<GameObject>> freeRoamLevels;  // entry n - 1 is free-roam map n
    Ref<GameObject> coinManager;                  // the free-roam coin run
    std::vector<Ref<Text>> moneyText;
    std::vector<Ref<Text>> keyText;
    std::string skyboxRiroDedo, reflectionRiroDedo;  // sky for Skybox 1
    std::string skyboxSeason, reflectionSeason;      // sky for Skybox 2
    Ref<GameObject> canvas;
    Ref<GameObject> loadingScreen;
    Ref<Camera> gameCamera;
    int cameraDistance1 = 0;
    int cameraDistance2 = 0;
    std::vector<Ref<GameObject>> rewardFail;
    std::vector<Ref<GameObject>> adRewardKeyButton;
    std::vector<Ref<GameObject>> rewardKeyImg;  // same length and order as adRewardKeyButton

    // Read from the profile at scene start, or kept by the controller.
    int contador = 0;
    int angle = 0;
    int freeRoamStatus = 0;
    bool hasExecuted = false;
    int rewardedCounter = 0;

    void pauseGame();
    void continueGame();
    void restartGame();
    void NextLevel();
    void goMenu(int MenuScene);
    void loadScene(int levelIndex);
    void ShowIntersAd();
    void urlManager(const std::string& urlLink);
    void KeyRewardAd();
    void KeyRewardEarned();
    void RewardAdFail();
    void UpdateCurrency();
    void SetPolkaDot(int lvlActual);

    // What start keeps of the bound lists, as the profile stands: the level scene builds only
    // these (the others start destroys in the same frame, before anything sees them).
    struct Kept {
        int level = -1;   // the one level of `levels` kept, -1 for none
        int carList = 0;  // 1 or 2: only car `car` of that list is kept; 0: both lists stay
        int car = -1;
    };
    [[nodiscard]] static Kept keptBy(const PreferenceStore& prefs);

    // Key-for-an-advertisement requests allowed in one level scene.
    static constexpr int kMaxKeyRewardRequests = 5;

  private:
    void start();
    void setUpLevel(int levelActual);
    void setUpCars(int cocheIndex);
    void clearMarkerOf(const Marker& marker);
    void hideInterface();
    // Undoes hideInterface when a transition is called off.
    void showInterface();
    [[nodiscard]] Sequence Restart();
    [[nodiscard]] Sequence GoMenu2(int MenuScene);
    [[nodiscard]] Sequence loadScene2(int levelIndex);
};

}  // namespace sd
