#include <charconv>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "diagnostics/fps.hpp"
#include "game/car_driver.hpp"
#include "game/content.hpp"
#include "game/level_content.hpp"
#include "game/panel_switch.hpp"
#include "game/scenes.hpp"
#include "level/active_wall.hpp"
#include "level/car_tag.hpp"
#include "level/coin.hpp"
#include "level/coin_manager.hpp"
#include "level/coin_reset_collider.hpp"
#include "level/finish_collider.hpp"
#include "level/game_controller.hpp"
#include "level/reset_collider.hpp"
#include "level/timer_trigger.hpp"
#include "platform/engine.hpp"
#include "platform/physics.hpp"
#include "rewards/mission_checker.hpp"
#include "rig/rig_models.hpp"

namespace sd {

namespace {

namespace lc = level_content;
using content::bind;
using content::button;
using content::label;
using content::node;

// The interface objects every level of the scene shares: the panels a result opens and the coin
// run's display. Held by reference: a level's track is built when it is first shown.
struct LevelUi {
    Ref<GameObject> canvas;
    Ref<GameObject> loadingScreen;
    Ref<GameObject> controls;
    Ref<GameObject> finishPanel;
    Ref<GameObject> text100;
    Ref<GameObject> text200;
    Ref<GameObject> text500;
    Ref<GameObject> winPanel;
    Ref<GameObject> gameOverPanel;
    Ref<GameObject> goldenTicket;
    Ref<GameObject> coinCounter;
    Ref<Text> timerText;
    Ref<RawImage> timerIcon;
    Ref<Text> currentCoins;
    Ref<Text> totalCoins;
    Ref<Text> multiCoins;
};

// A trigger volume at `position` of its parent, `size` across.
GameObject& volume(Scene& scene, std::string name, GameObject* parent, glm::vec3 position,
                   glm::vec3 size) {
    GameObject& object = node(scene, std::move(name), parent);
    object.transform().localPosition = position;
    Collider& collider = object.addComponent<Collider>();
    collider.isTrigger = true;
    collider.size = size;
    return object;
}

// The solid road of a track, `width` across, its top at the car's start height: the car drives on
// it and falls off its edges into the reset volumes.
void buildGround(Scene& scene, GameObject& track, float width) {
    GameObject& road = node(scene, "Road", &track);
    road.transform().localPosition = {0.0f, -1.0f, lc::kTrackLength * 0.5f};
    Collider& solid = road.addComponent<Collider>();
    solid.size = {width, 2.0f, lc::kTrackLength + 20.0f};
}

// The buttons every result panel offers: a key for an advertisement (with the image that replaces
// it and the failure indicator), the balances, restart and the way to the menu.
void resultButtons(Scene& scene, GameObject& panel, GameController& gc, int slot) {
    Button& keyAd = button(scene, "KeyAdButton", &panel, "Watch an ad: +1 key", gc, "KeyRewardAd");
    gc.adRewardKeyButton.emplace_back(
        bind(keyAd.gameObject(), "GameController", "adRewardKeyButton", slot));
    gc.rewardKeyImg.emplace_back(
        bind(node(scene, "KeyEarned", &panel, false), "GameController", "rewardKeyImg", slot));
    gc.rewardFail.emplace_back(
        bind(label(scene, "AdFailed", &panel, "No video available, try again later").gameObject(),
             "GameController", "rewardFail", slot));
    gc.rewardFail.back()->setActive(false);

    Text& money = label(scene, "Money", &panel, "0");
    gc.moneyText.emplace_back(money);
    bind(money.gameObject(), "GameController", "moneyText", slot);
    Text& keysHeld = label(scene, "Keys", &panel, "0");
    gc.keyText.emplace_back(keysHeld);
    bind(keysHeld.gameObject(), "GameController", "keyText", slot);

    button(scene, "RestartButton", &panel, "Restart", gc, "restartGame");
    button(scene, "MenuButton", &panel, "Menu", gc, "goMenu", OpArg::of(lc::kMenuScene));
}

// The result panels that carry resultButtons.
constexpr std::size_t kResultPanels = 3;

LevelUi buildInterface(Scene& scene, GameController& gc) {
    LevelUi ui;
    for (auto* list : {&gc.adRewardKeyButton, &gc.rewardKeyImg, &gc.rewardFail}) {
        list->reserve(kResultPanels);
    }
    gc.moneyText.reserve(kResultPanels);
    gc.keyText.reserve(kResultPanels);
    ui.canvas = bind(node(scene, "Canvas"), "GameController", "canvas");
    bind(*ui.canvas, "ResetCollider", "canvas");
    gc.canvas = *ui.canvas;

    ui.controls = node(scene, "Controls", ui.canvas.get());
    bind(*ui.controls, "CoinManager", "controlsCanvas");
    bind(*ui.controls, "FinishCollider", "controlsCanvas");
    label(scene, "Steer", ui.controls.get(), "< >");

    // Pause: the press stops the level and opens the pause panel.
    GameObject& pause = node(scene, "PausePanel", ui.canvas.get(), false);
    PanelSwitch& pauseSwitch = pause.addComponent<PanelSwitch>();
    Button& pauseButton = button(scene, "PauseButton", ui.controls.get(), "||", gc, "pauseGame");
    pauseButton.addClick(pauseSwitch, "Show");
    label(scene, "PauseTitle", &pause, "Paused");
    Button& resume = button(scene, "ContinueButton", &pause, "Continue", gc, "continueGame");
    resume.addClick(pauseSwitch, "Hide");
    button(scene, "RestartButton", &pause, "Restart", gc, "restartGame");
    button(scene, "MenuButton", &pause, "Menu", gc, "goMenu", OpArg::of(lc::kMenuScene));
    button(scene, "MoreLevelsButton", &pause, "More levels", gc, "urlManager",
           OpArg::of(std::string(lc::kMoreLevelsUrl)));

    // The coin run's display, shown when its countdown starts.
    ui.coinCounter = bind(node(scene, "CoinCounter", ui.canvas.get(), false), "CoinManager",
                          "totalCoinsContainer");
    ui.timerIcon = node(scene, "TimerIcon", ui.coinCounter.get()).addComponent<RawImage>();
    bind(ui.timerIcon->gameObject(), "CoinManager", "timerIcon");
    ui.timerText = label(scene, "Timer", ui.coinCounter.get(), "00:00");
    bind(ui.timerText->gameObject(), "CoinManager", "timerText");
    ui.currentCoins = label(scene, "CurrentCoins", ui.coinCounter.get(), "0");
    bind(ui.currentCoins->gameObject(), "CoinManager", "currentCoinsText");
    label(scene, "CoinsSlash", ui.coinCounter.get(), "/");
    ui.totalCoins = label(scene, "TotalCoins", ui.coinCounter.get(), "0");
    bind(ui.totalCoins->gameObject(), "CoinManager", "totalCoinsText");

    int slot = 0;
    ui.finishPanel =
        bind(node(scene, "FinishPanel", ui.canvas.get(), false), "FinishCollider", "finishCanvas");
    label(scene, "FinishTitle", ui.finishPanel.get(), "Level complete!");
    ui.text100 = bind(label(scene, "Prize100", ui.finishPanel.get(), "+100").gameObject(),
                      "FinishCollider", "text100");
    ui.text200 = bind(label(scene, "Prize200", ui.finishPanel.get(), "+200").gameObject(),
                      "FinishCollider", "text200");
    ui.text200->setActive(false);
    ui.text500 = bind(label(scene, "Prize500", ui.finishPanel.get(), "+500").gameObject(),
                      "FinishCollider", "text500");
    ui.text500->setActive(false);
    button(scene, "NextLevelButton", ui.finishPanel.get(), "Next level", gc, "NextLevel");
    resultButtons(scene, *ui.finishPanel, gc, slot++);

    ui.winPanel =
        bind(node(scene, "WinPanel", ui.canvas.get(), false), "CoinManager", "winGameCanvas");
    label(scene, "WinTitle", ui.winPanel.get(), "All coins collected! +50");
    resultButtons(scene, *ui.winPanel, gc, slot++);

    ui.gameOverPanel =
        bind(node(scene, "GameOverPanel", ui.canvas.get(), false), "CoinManager", "gameOverCanvas");
    label(scene, "GameOverTitle", ui.gameOverPanel.get(), "Time's up!");
    ui.goldenTicket = bind(node(scene, "GoldenTicket", ui.gameOverPanel.get()), "CoinManager",
                           "gameOverGoldenTicket");
    label(scene, "GoldenTicketText", ui.goldenTicket.get(), "Your coins are yours to keep");
    ui.multiCoins = label(scene, "CollectedCoins", ui.gameOverPanel.get(), "0");
    bind(ui.multiCoins->gameObject(), "CoinManager", "multiCoinsText");
    resultButtons(scene, *ui.gameOverPanel, gc, slot++);

    // Outside the interface: it shows while the interface is hidden.
    ui.loadingScreen =
        bind(node(scene, "LoadingScreen", nullptr, false), "GameController", "loadingScreen");
    bind(*ui.loadingScreen, "ResetCollider", "loadingScreen");
    label(scene, "LoadingText", ui.loadingScreen.get(), "Loading...");
    gc.loadingScreen = *ui.loadingScreen;
    return ui;
}

// A coin run: its countdown start volumes, coins and out-of-bounds volume on the track under
// `track`, and its manager on `managerObject`.
void buildCoinRun(Scene& scene, GameObject& track, GameObject& managerObject,
                  const lc::CoinRun& run, const LevelUi& ui) {
    managerObject.addComponent<AudioSource>();
    CoinManager& manager = managerObject.addComponent<CoinManager>();
    manager.gameOverCanvas = ui.gameOverPanel;
    manager.winGameCanvas = ui.winPanel;
    manager.controlsCanvas = ui.controls;
    manager.timerText = ui.timerText;
    manager.timerIcon = ui.timerIcon;
    manager.totalCoinsContainer = ui.coinCounter;
    manager.currentCoinsText = ui.currentCoins;
    manager.totalCoinsText = ui.totalCoins;
    manager.multiCoinsText = ui.multiCoins;
    manager.gameOverGoldenTicket = ui.goldenTicket;
    manager.min = run.min;
    manager.seg = run.seg;
    manager.totalCoins = run.totalCoins;
    manager.EarningMoney = run.perCoin;

    for (int i = 0; i < run.startVolumes; ++i) {
        // Side by side across the track, a little ahead of the start.
        const float x = (static_cast<float>(i) - (run.startVolumes - 1) * 0.5f) * lc::kTrackWidth;
        GameObject& start =
            volume(scene, "CountdownStart", &track, {x, 0.0f, 15.0f}, {lc::kTrackWidth, 8, 2});
        start.addComponent<TimerTrigger>();
        manager.timerTriggers.emplace_back(bind(start, "CoinManager", "timerTriggers", i));
    }
    for (int i = 0; i < run.coins; ++i) {
        const float z = 30.0f + static_cast<float>(i) * (lc::kTrackLength - 60.0f) /
                                    static_cast<float>(run.coins);
        const float x = static_cast<float>(i % 3 - 1) * 4.0f;
        GameObject& coin = volume(scene, "Coin", &track, {x, 1.0f, z}, {1, 1, 1});
        coin.addComponent<MeshRenderer>();
        coin.addComponent<Coin>();
    }
    volume(scene, "OutOfBounds", &track, {0.0f, -12.0f, lc::kTrackLength * 0.5f},
           {lc::kTrackWidth * 6, 2, lc::kTrackLength * 2})
        .addComponent<CoinResetCollider>();
}

// Volumes just beside and far below a track `width` across that reload the level when the car
// leaves it.
void buildResetVolumes(Scene& scene, GameObject& track, const LevelUi& ui, float width) {
    const float half = lc::kTrackLength * 0.5f;
    const float side = width * 0.5f + 2.0f;
    const glm::vec3 places[] = {{-side, -4.0f, half}, {side, -4.0f, half}, {0.0f, -30.0f, half}};
    const glm::vec3 sizes[] = {{2, 20, lc::kTrackLength + 40},
                               {2, 20, lc::kTrackLength + 40},
                               {lc::kTrackWidth * 8, 2, lc::kTrackLength * 3}};
    const char* names[] = {"FallLeft", "FallRight", "FallBelow"};
    for (int i = 0; i < 3; ++i) {
        ResetCollider& reset =
            volume(scene, names[i], &track, places[i], sizes[i]).addComponent<ResetCollider>();
        reset.canvas = ui.canvas;
        reset.loadingScreen = ui.loadingScreen;
    }
}

// A level's track under its root: start, road, reset volumes, raised walls, coin run and finish.
void buildTrack(GameObject& root, const lc::Level& level, const LevelUi& ui) {
    Scene& scene = root.scene();
    node(scene, "Start", &root);
    buildGround(scene, root, lc::kTrackWidth);
    buildResetVolumes(scene, root, ui, lc::kTrackWidth);

    for (int w = 0; w < level.walls; ++w) {
        const float z =
            lc::kTrackLength * static_cast<float>(w + 1) / static_cast<float>(level.walls + 1);
        GameObject& wall = bind(node(scene, "Wall", &root), "ActiveWall", "Wall");
        wall.transform().localPosition = {lc::kTrackWidth * 0.5f, 0.0f, z + 10.0f};
        GameObject& raise =
            volume(scene, "WallTrigger", &root, {0.0f, 0.0f, z}, {lc::kTrackWidth, 8, 2});
        bind(raise, "ActiveWall", "Trigger");
        ActiveWall& active = raise.addComponent<ActiveWall>();
        active.Wall = wall;
        active.Trigger = raise;
        active.distance = 3.0f;
    }

    if (level.coinRun) buildCoinRun(scene, root, node(scene, "CoinRun", &root), *level.coinRun, ui);

    FinishCollider& finish =
        volume(scene, "FinishLine", &root, {0.0f, 0.0f, lc::kTrackLength}, {lc::kTrackWidth, 8, 2})
            .addComponent<FinishCollider>();
    finish.finishCanvas = ui.finishPanel;
    finish.controlsCanvas = ui.controls;
    finish.EarningMoney = level.prize;
    finish.changeText200 = level.prize == 200;
    finish.changeText500 = level.prize == 500;
    finish.text100 = ui.text100;
    finish.text200 = ui.text200;
    finish.text500 = ui.text500;
}

void buildLevel(Scene& scene, const lc::Level& level, int index, GameController& gc,
                const std::shared_ptr<const LevelUi>& ui) {
    // Written once at its final size: most level names are past the short-string length.
    constexpr std::string_view prefix = "Level ";
    std::string name;
    name.reserve(prefix.size() + level.name.size());
    name.append(prefix).append(level.name);
    GameObject& root =
        bind(node(scene, std::move(name), nullptr, false), "GameController", "levels", index);
    gc.levels.emplace_back(root);
    // The controller shows one level and destroys the others: only that one's track is built.
    root.buildWhenShown([&level, ui](GameObject& shown) { buildTrack(shown, level, *ui); });
}

void buildFreeRoam(Scene& scene, GameController& gc, const std::shared_ptr<const LevelUi>& ui) {
    // The free-roam coin run's manager is bound on its own; the map holds its volumes and coins.
    GameObject& manager =
        bind(node(scene, "FreeRoamCoinRun", nullptr, false), "GameController", "coinManager");
    gc.coinManager = manager;
    gc.freeRoamLevels.reserve(lc::kFreeRoamMaps.size());
    for (std::size_t m = 0; m < lc::kFreeRoamMaps.size(); ++m) {
        const lc::FreeRoamMap& map = lc::kFreeRoamMaps[m];
        GameObject& root = bind(node(scene, std::string(map.name), nullptr, false),
                                "GameController", "freeRoamLevels", static_cast<int>(m));
        gc.freeRoamLevels.emplace_back(root);
        // Built when the controller shows the map, which it does before it shows the manager; a
        // level that is not free roam never builds it.
        root.buildWhenShown([&map, m, ui, run = Ref<GameObject>(manager)](GameObject& shown) {
            Scene& s = shown.scene();
            buildGround(s, shown, lc::kFreeRoamWidth);
            buildResetVolumes(s, shown, *ui, lc::kFreeRoamWidth);
            // Only the first map's run has a manager; the controller activates that one.
            if (m == 0 && run) buildCoinRun(s, shown, *run, map.run, *ui);
        });
    }
}

// A car's body: its collider, wheels on the road, its driver and its model's rig.
void buildCarBody(GameObject& car, int model) {
    Collider& body = car.addComponent<Collider>();
    body.size = {2.0f, 1.5f, 4.0f};
    body.center = {0.0f, 0.75f, 0.0f};  // wheels on the road
    car.addComponent<CarDriver>();
    switch (lc::carRig(model)) {
        case lc::CarRig::Traction:
            rig::buildTractionRig(car.scene(), car);
            break;
        case lc::CarRig::Bolide:
            rig::buildBolideRig(car.scene(), car);
            break;
        case lc::CarRig::None:
            break;
    }
}

// "Car <n> low" or "Car <n> high", written in place (it fits the short-string buffer).
std::string carName(int number, std::string_view angle) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    std::string name("Car ");
    name.append(digits, end).append(angle);
    return name;
}

void buildCars(Scene& scene, GameController& gc) {
    // Every car starts at the origin; the scene shows the first low-angle car until a camera
    // angle has been chosen.
    gc.coches1.reserve(lc::kCarCount);
    gc.coches2.reserve(lc::kCarCount);
    const std::string tag(kCarColliderTag);
    for (int list = 1; list <= 2; ++list) {
        auto& cars = list == 1 ? gc.coches1 : gc.coches2;
        const char* field = list == 1 ? "coches1" : "coches2";
        const std::string_view angle = list == 1 ? " low" : " high";
        for (int i = 0; i < lc::kCarCount; ++i) {
            GameObject& car = node(scene, carName(i + 1, angle), nullptr, list == 1 && i == 0);
            car.setTag(tag);
            // One car of the lists is driven, the others destroyed: only that one gets its body.
            car.buildWhenShown([i](GameObject& shown) { buildCarBody(shown, i); });
            cars.emplace_back(bind(car, "GameController", field, i));
        }
    }
}

}  // namespace

void buildLevelScene(Scene& scene) {
    Engine& engine = scene.engine();
    engine.render.skybox = lc::kSceneSkybox;
    engine.render.reflection = lc::kSceneReflection;

    GameController& gc = node(scene, "GameController").addComponent<GameController>();
    node(scene, "MissionChecker").addComponent<MissionChecker>();

    Camera& camera =
        bind(node(scene, "GameCamera"), "GameController", "gameCamera").addComponent<Camera>();
    camera.farClipPlane = lc::kSceneViewDistance;
    gc.gameCamera = camera;
    gc.cameraDistance1 = lc::kViewDistance1;
    gc.cameraDistance2 = lc::kViewDistance2;
    gc.skyboxRiroDedo = lc::kSkyboxRiroDedo;
    gc.reflectionRiroDedo = lc::kReflectionRiroDedo;
    gc.skyboxSeason = lc::kSkyboxSeason;
    gc.reflectionSeason = lc::kReflectionSeason;

    const auto ui = std::make_shared<const LevelUi>(buildInterface(scene, gc));
    gc.levels.reserve(lc::kLevels.size());
    for (std::size_t i = 0; i < lc::kLevels.size(); ++i) {
        buildLevel(scene, lc::kLevels[i], static_cast<int>(i), gc, ui);
    }
    buildFreeRoam(scene, gc, ui);
    buildCars(scene, gc);
    addFpsOverlay(scene, engine.gui.showFrameRate);
}

}  // namespace sd
