#include <array>
#include <charconv>
#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "diagnostics/fps.hpp"
#include "game/car_driver.hpp"
#include "game/car_handling.hpp"
#include "game/content.hpp"
#include "game/level_content.hpp"
#include "game/panel_switch.hpp"
#include "game/scenes.hpp"
#include "game/track.hpp"
#include "game/track_model.hpp"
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
#include "platform/vehicle.hpp"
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
GameObject& volume(Scene& scene, std::string_view name, GameObject* parent, glm::vec3 position,
                   glm::vec3 size) {
    GameObject& object = node(scene, name, parent);
    object.transform().localPosition = position;
    Collider& collider = object.addComponent<Collider>();
    collider.isTrigger = true;
    collider.size = size;
    return object;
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

// A coin run's manager on `managerObject`, bound to the level's interface.
CoinManager& coinManager(GameObject& managerObject, const lc::CoinRun& run, const LevelUi& ui) {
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
    return manager;
}

// A track under `root`, as its table's builder shapes it: the surfaces (solid, and kept for the
// front ends to draw), the raised walls and every trigger volume. `run` is the coin run's manager
// when the track has one; `level` its finish line's level, null for a free-roam map.
void buildShape(GameObject& root, const track::Table& table, const lc::Level* level,
                const lc::CoinRun* runTable, CoinManager* run, const LevelUi& ui) {
    Scene& scene = root.scene();
    node(scene, "Start", &root);
    track::Extras extras;
    if (runTable && run) {
        extras.coins = runTable->coins;
        extras.countdownStarts = runTable->startVolumes;
    }
    extras.finish = level != nullptr;
    std::shared_ptr<const track::Shape> shape = track::shapeOf(table, extras);

    GameObject& surface = node(scene, "Track", &root);
    MeshCollider& ground = surface.addComponent<MeshCollider>();
    ground.vertices = {shape, &shape->mesh.vertices};
    ground.indices = {shape, &shape->mesh.indices};

    std::vector<Ref<GameObject>> walls;
    walls.reserve(shape->walls.size());
    for (const track::RaisedWall& w : shape->walls) {
        GameObject& wall = bind(node(scene, "Wall", &root), "ActiveWall", "Wall");
        wall.transform().localPosition = w.base;
        wall.transform().localRotation = w.rotation;
        wall.transform().localScale = {1.0f, w.startScale, 1.0f};
        Collider& solid = wall.addComponent<Collider>();
        solid.size = w.size;
        solid.center = {0.0f, w.size.y * 0.5f, 0.0f};
        walls.emplace_back(wall);
    }

    int starts = 0;
    for (const track::Volume& v : shape->volumes) {
        GameObject& object = volume(scene, v.name, &root, v.center, v.size);
        switch (v.kind) {
            case track::VolumeKind::CountdownStart:
                object.addComponent<TimerTrigger>();
                run->timerTriggers.emplace_back(
                    bind(object, "CoinManager", "timerTriggers", starts++));
                break;
            case track::VolumeKind::Coin:
                object.addComponent<MeshRenderer>();
                object.addComponent<Coin>();
                break;
            case track::VolumeKind::Finish: {
                FinishCollider& finish = object.addComponent<FinishCollider>();
                finish.finishCanvas = ui.finishPanel;
                finish.controlsCanvas = ui.controls;
                finish.EarningMoney = level->prize;
                finish.changeText200 = level->prize == 200;
                finish.changeText500 = level->prize == 500;
                finish.text100 = ui.text100;
                finish.text200 = ui.text200;
                finish.text500 = ui.text500;
                break;
            }
            case track::VolumeKind::WallTrigger: {
                bind(object, "ActiveWall", "Trigger");
                ActiveWall& active = object.addComponent<ActiveWall>();
                active.Wall = walls.at(static_cast<std::size_t>(v.wall));
                active.Trigger = object;
                active.distance = 3.0f;
                break;
            }
            case track::VolumeKind::FallReset: {
                ResetCollider& reset = object.addComponent<ResetCollider>();
                reset.canvas = ui.canvas;
                reset.loadingScreen = ui.loadingScreen;
                break;
            }
            case track::VolumeKind::OutOfBounds:
                object.addComponent<CoinResetCollider>();
                break;
        }
    }
    root.addComponent<TrackModel>().shape = std::move(shape);
}

// A level's track under its root: start, road, reset volumes, raised walls, coin run and finish.
void buildTrack(GameObject& root, const lc::Level& level, const LevelUi& ui) {
    CoinManager* run = nullptr;
    if (level.coinRun) run = &coinManager(node(root.scene(), "CoinRun", &root), *level.coinRun, ui);
    buildShape(root, *level.track, &level, level.coinRun, run, ui);
}

// Builds `root`'s content at once, as buildWhenShown does when the root is first shown (a failure
// is logged in the same words): for the one level and car the controller's start shows, whose
// content then lies right after them in scene order, where a later build would have put it.
template <class F>
void buildContentNow(GameObject& root, F&& build) {
    try {
        build(root);
    } catch (const std::exception& e) {
        root.engine().log().error("Building the content of \"" + root.name() + "\" failed: " +
                                  e.what() + "; it shows what was built before the failure");
    }
}

// The level the start keeps, at its entry of the level list.
void buildLevel(Scene& scene, const lc::Level& level, int index, GameController& gc,
                const std::shared_ptr<const LevelUi>& ui) {
    // Written once at its final size: most level names are past the short-string length.
    constexpr std::string_view prefix = "Level ";
    std::string name;
    name.reserve(prefix.size() + level.name.size());
    name.append(prefix).append(level.name);
    // The one level the start shows is built shown: the start's activation would find it so, and
    // its content wakes up with the scene's other shown objects instead of in a walk of its own.
    GameObject& root = bind(node(scene, std::move(name)), "GameController", "levels", index);
    gc.levels[static_cast<std::size_t>(index)] = root;
    buildContentNow(root, [&level, &ui](GameObject& shown) { buildTrack(shown, level, *ui); });
}

void buildFreeRoam(Scene& scene, GameController& gc, const std::shared_ptr<const LevelUi>& ui) {
    // The free-roam coin run's manager is bound on its own; the map holds its volumes and coins.
    GameObject& manager =
        bind(node(scene, "FreeRoamCoinRun", nullptr, false), "GameController", "coinManager");
    gc.coinManager = manager;
    gc.freeRoamLevels.reserve(lc::kFreeRoamMaps.size());
    for (std::size_t m = 0; m < lc::kFreeRoamMaps.size(); ++m) {
        const lc::FreeRoamMap& map = lc::kFreeRoamMaps[m];
        GameObject& root = bind(node(scene, map.name, nullptr, false), "GameController",
                                "freeRoamLevels", static_cast<int>(m));
        gc.freeRoamLevels.emplace_back(root);
        // Built when the controller shows the map, which it does before it shows the manager; a
        // level that is not free roam never builds it.
        root.buildWhenShown([&map, m, ui, run = Ref<GameObject>(manager)](GameObject& shown) {
            // Only the first map's run has a manager; the controller activates that one.
            CoinManager* manager = m == 0 && run ? &coinManager(*run, map.run, *ui) : nullptr;
            buildShape(shown, *map.track, nullptr, &map.run, manager, *ui);
        });
    }
}

// A car's body: its collider, wheels on the road, its driver and its model's rig.
void buildCarBody(GameObject& car, int model) {
    Collider& body = car.addComponent<Collider>();
    body.size = {2.0f, 1.5f, 4.0f};
    body.center = {0.0f, 0.75f, 0.0f};  // wheels on the road
    car.addComponent<Vehicle>();
    car.addComponent<CarDriver>().handling =
        car_handling::handlingOf(static_cast<std::size_t>(model));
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

// Car `i` of list 1 (low angle) or 2 (high), shown or not, its body built at once or when shown.
GameObject& buildCar(Scene& scene, int list, int i, bool shown, bool bodyNow) {
    const std::string_view angle = list == 1 ? " low" : " high";
    GameObject& car = node(scene, carName(i + 1, angle), nullptr, shown);
    car.setTag(std::string(kCarColliderTag));
    const auto body = [i](GameObject& built) { buildCarBody(built, i); };
    if (bodyNow) {
        buildContentNow(car, body);
    } else {
        car.buildWhenShown(body);
    }
    return bind(car, "GameController", list == 1 ? "coches1" : "coches2", i);
}

void buildCars(Scene& scene, GameController& gc, const GameController::Kept& kept) {
    gc.coches1.resize(lc::kCarCount);
    gc.coches2.resize(lc::kCarCount);
    if (kept.carList != 0) {
        // A chosen angle keeps one car of one list, which the start shows and drives: it alone is
        // built, shown and with its body, and the others' entries stay empty.
        if (kept.car < 0 || kept.car >= lc::kCarCount) return;
        auto& cars = kept.carList == 1 ? gc.coches1 : gc.coches2;
        cars[static_cast<std::size_t>(kept.car)] =
            buildCar(scene, kept.carList, kept.car, true, true);
        return;
    }
    // Every car starts at the origin; the scene shows the first low-angle car until a camera
    // angle has been chosen. Each gets its body when something first shows it.
    for (int list = 1; list <= 2; ++list) {
        auto& cars = list == 1 ? gc.coches1 : gc.coches2;
        for (int i = 0; i < lc::kCarCount; ++i) {
            cars[static_cast<std::size_t>(i)] =
                buildCar(scene, list, i, list == 1 && i == 0, false);
        }
    }
}

// The controller, the camera and the interface: the part of the scene alike at every load.
LevelUi buildLevelFrame(Scene& scene) {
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
    return buildInterface(scene, gc);
}

// The rest, after the frame: the engine's settings, the level and car the stored choices keep,
// the free-roam maps and the frame-rate overlay.
void finishLevelScene(Scene& scene, GameController& gc, LevelUi frameUi) {
    Engine& engine = scene.engine();
    engine.physics.gravity = track::kGravity;
    engine.render.skybox = lc::kSceneSkybox;
    engine.render.reflection = lc::kSceneReflection;

    const auto ui = std::make_shared<const LevelUi>(std::move(frameUi));
    const GameController::Kept kept = GameController::keptBy(engine.prefs());
    // Only the level the start keeps is built; the entries of those it destroys at once stay
    // empty.
    gc.levels.resize(lc::kLevels.size());
    if (kept.level >= 0 && static_cast<std::size_t>(kept.level) < lc::kLevels.size()) {
        buildLevel(scene, lc::kLevels[static_cast<std::size_t>(kept.level)], kept.level, gc, ui);
    }
    buildFreeRoam(scene, gc, ui);
    buildCars(scene, gc, kept);
    addFpsOverlay(scene, engine.gui.showFrameRate);
}

// Each part of the interface, as a reference to its object or to a component of it.
template <class F>
void eachPart(LevelUi& ui, F&& visit) {
    for (Ref<GameObject>* part :
         {&ui.canvas, &ui.loadingScreen, &ui.controls, &ui.finishPanel, &ui.text100, &ui.text200,
          &ui.text500, &ui.winPanel, &ui.gameOverPanel, &ui.goldenTicket, &ui.coinCounter}) {
        visit(*part);
    }
    visit(ui.timerText);
    visit(ui.timerIcon);
    visit(ui.currentCoins);
    visit(ui.totalCoins);
    visit(ui.multiCoins);
}

// Where the interface's parts sit among the frame's objects: the same at every load, so a copy of
// the frame finds its own parts by place. Kept per thread, as the frame's prototype is.
constexpr std::uint32_t kNoPart = ~std::uint32_t{0};
thread_local std::array<std::uint32_t, 16> framePlaces{};

GameObject* objectOf(const Ref<GameObject>& ref) {
    return ref.get();
}
template <class C>
GameObject* objectOf(const Ref<C>& ref) {
    return ref ? &ref->gameObject() : nullptr;
}

}  // namespace

void buildLevelScene(Scene& scene) {
    LevelUi ui = buildLevelFrame(scene);
    GameController& gc = *scene.objects().front()->getComponent<GameController>();
    finishLevelScene(scene, gc, std::move(ui));
}

void buildLevelSceneFrame(Scene& scene) {
    LevelUi ui = buildLevelFrame(scene);
    const auto& objects = scene.objects();
    std::size_t next = 0;
    eachPart(ui, [&](const auto& ref) {
        const GameObject* object = objectOf(ref);
        std::uint32_t at = kNoPart;
        for (std::size_t i = 0; object && i < objects.size(); ++i) {
            if (objects[i].get() == object) at = static_cast<std::uint32_t>(i);
        }
        framePlaces[next++] = at;
    });
}

void finishLevelSceneLoad(Scene& scene) {
    const auto& objects = scene.objects();
    LevelUi ui;
    std::size_t next = 0;
    eachPart(ui, [&](auto& ref) {
        const std::uint32_t at = framePlaces[next++];
        if (at == kNoPart || at >= objects.size()) return;
        GameObject& object = *objects[at];
        if constexpr (std::is_same_v<std::decay_t<decltype(ref)>, Ref<GameObject>>) {
            ref = object;
        } else {
            using Part = std::remove_pointer_t<decltype(ref.get())>;
            ref = object.getComponent<Part>();
        }
    });
    GameController* gc =
        objects.empty() ? nullptr : objects.front()->getComponent<GameController>();
    if (!gc) {
        scene.engine().log().error(
            "The level scene's copy has no GameController first; "
            "its levels, cars and overlay are not built");
        return;
    }
    finishLevelScene(scene, *gc, std::move(ui));
}

}  // namespace sd
