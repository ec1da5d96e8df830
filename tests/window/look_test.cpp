// The window as a player sees it, rendered on SDL's offscreen driver (Mesa's software rasteriser
// where there is no GPU): what each chosen moment of the game shows, read from the frame's pixels.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "diagnostics/fps.hpp"
#include "game/car_driver.hpp"
#include "game/scenes.hpp"
#include "platform/ads.hpp"
#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "support/allocation_counter.hpp"
#include "window/front_end.hpp"

namespace sd::window {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWidth = 640;
constexpr int kHeight = 360;

struct Pixel {
    int r, g, b;
};

// One offscreen window for every test of the suite; a test skips when none can be made.
class LookTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        WindowOptions options;
        options.offscreen = true;
        options.width = kWidth;
        options.height = kHeight;
        window_ = GlWindow::open(options, error_).release();
        if (window_) front_ = new FrontEnd(*window_, FrontEndOptions{.sound = false});
    }
    static void TearDownTestSuite() {
        delete front_;
        delete window_;
        front_ = nullptr;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!front_) GTEST_SKIP() << "no OpenGL context could be made offscreen: " << error_;
    }

    // A game with the shipped scenes, the profile keys set by `prepare`, started at `scene`.
    std::unique_ptr<Engine> game(int scene, const std::function<void(PreferenceStore&)>& prepare) {
        auto engine = std::make_unique<Engine>();
        registerGameScenes(*engine);
        if (prepare) prepare(engine->prefs());
        engine->startGame(scene);
        frames(*engine, 5);
        return engine;
    }
    static void frames(Engine& engine, int n) {
        for (int i = 0; i < n; ++i) engine.tick(kFrame);
    }
    // Renders the game as it is now and reads the frame.
    void look(Engine& engine) {
        front_->draw(engine, 0.0f);
        front_->draw(engine, 0.0f);  // a panel that just opened shows from its second frame
        window_->readPixels(pixels_, w_, h_);
    }
    [[nodiscard]] Pixel at(int x, int y) const {
        const unsigned char* p = &pixels_[(static_cast<std::size_t>(y) * w_ + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Pixels of the rectangle for which `pred` holds.
    template <class P>
    [[nodiscard]] int count(int x0, int y0, int x1, int y1, P pred) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pred(at(x, y)) ? 1 : 0;
        return n;
    }
    [[nodiscard]] Pixel mean(int x0, int y0, int x1, int y1) const {
        long r = 0, g = 0, b = 0, n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Pixel p = at(x, y);
                r += p.r;
                g += p.g;
                b += p.b;
                ++n;
            }
        }
        return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
    }

    static inline GlWindow* window_ = nullptr;
    static inline FrontEnd* front_ = nullptr;
    static inline std::string error_;
    std::vector<unsigned char> pixels_;
    int w_ = 0, h_ = 0;
};

// A regular level (Stunt Road 1) with the car of index `car`.
std::function<void(PreferenceStore&)> level(int skybox, int distance, int car = 0) {
    return [=](PreferenceStore& p) {
        p.setInt("levelActual", 16);
        p.setInt("cocheIndex", car);
        p.setInt("CarAngle", 1);
        p.setInt("Skybox", skybox);
        p.setInt("CameraDistance", distance);
    };
}

TEST_F(LookTest, TheTwoSkiesDifferInTheSky) {
    auto riro = game(kLevelScene, level(1, 2));
    look(*riro);
    ASSERT_EQ(w_, kWidth);
    const Pixel a = mean(0, 0, w_, h_ / 5);
    auto season = game(kLevelScene, level(2, 2));
    look(*season);
    const Pixel b = mean(0, 0, w_, h_ / 5);
    // The Riro Dedo sky is a blue day; the season's a warm dusk.
    EXPECT_GT(a.b, a.r + 40);
    EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 60);
}

TEST_F(LookTest, AShortViewDistanceShowsLessOfTheWorld) {
    // The land below the track reaches the horizon; past the far clip the sky shows instead.
    const auto land = [](Pixel p) { return p.g > p.b + 10 && p.g > p.r; };
    auto near = game(kLevelScene, level(1, 1));
    look(*near);
    const int nearLand = count(0, 0, w_, h_, land);
    auto far = game(kLevelScene, level(1, 2));
    look(*far);
    const int farLand = count(0, 0, w_, h_, land);
    EXPECT_GT(nearLand, 0);
    EXPECT_GT(farLand, nearLand + w_ * 4) << "300: " << nearLand << ", 1200: " << farLand;
    // And of the track ahead: its road and kerbs in the distance (above the near road, which both
    // show alike), faded and cut off at 300 m.
    const auto track = [](Pixel p) {
        const bool kerb = p.r > 170 && p.g < 80 && p.b < 80;
        const bool road =
            std::abs(p.r - p.g) < 10 && std::abs(p.g - p.b) < 14 && p.r > 60 && p.r < 125;
        return kerb || road;
    };
    look(*near);
    const int distance = h_ * 7 / 18;
    const int nearTrack = count(0, 0, w_, distance, track);
    look(*far);
    const int farTrack = count(0, 0, w_, distance, track);
    EXPECT_GT(farTrack, nearTrack + nearTrack / 5 + 20)
        << "300: " << nearTrack << ", 1200: " << farTrack;
}

TEST_F(LookTest, TheFrameRateBoxIsGreyWithItsLabelOverIt) {
    auto engine = game(kLevelScene, level(1, 2));
    setFpsShown(*engine, true);
    frames(*engine, 3);
    look(*engine);
    // The box of 10, 110, 250 x 70 points of 1920 x 1080, scaled to the window.
    const float sx = static_cast<float>(w_) / 1920.0f, sy = static_cast<float>(h_) / 1080.0f;
    const int x0 = static_cast<int>(10 * sx) + 1, y0 = static_cast<int>(110 * sy) + 1;
    const int x1 = static_cast<int>(260 * sx) - 1, y1 = static_cast<int>(180 * sy) - 1;
    const auto grey = [](Pixel p) {
        return std::abs(p.r - 128) <= 2 && std::abs(p.g - 128) <= 2 && std::abs(p.b - 128) <= 2;
    };
    const auto black = [](Pixel p) { return p.r < 40 && p.g < 40 && p.b < 40; };
    const int area = (x1 - x0) * (y1 - y0);
    EXPECT_GT(count(x0, y0, x1, y1, grey), area / 2);
    EXPECT_GT(count(x0, y0, x1, y1, black), area / 50) << "no black label in the box";
    // Outside the box, just right of it, the world shows again.
    EXPECT_EQ(count(x1 + 3, y0, x1 + 13, y1, grey), 0);
}

TEST_F(LookTest, TheFinishPanelShowsOverTheTrackWhenTheFinishIsCrossed) {
    auto engine = game(kLevelScene, level(1, 2));
    // The panel's dark ground, over whatever the world shows behind it.
    const auto panel = [](Pixel p) { return std::max({p.r, p.g, p.b}) < 60 && p.b >= p.r; };
    look(*engine);
    const int x0 = w_ / 3, y0 = h_ / 3, x1 = w_ * 2 / 3, y1 = h_ * 2 / 3;
    const int before = count(x0, y0, x1, y1, panel);
    Collider* line = nullptr;
    Collider* car = nullptr;
    for (Collider* c : engine->physics.colliders()) {
        if (c->gameObject().name() == "FinishLine") line = c;
        if (c->gameObject().compareTag("CarCollider")) car = c;
    }
    ASSERT_TRUE(line && car);
    engine->physics.queueEntry(*line, *car);
    frames(*engine, 2);
    look(*engine);
    const int after = count(x0, y0, x1, y1, panel);
    EXPECT_GT(after, before + (x1 - x0) * (y1 - y0) / 3)
        << "before " << before << ", after " << after;
    const auto white = [](Pixel p) { return p.r > 220 && p.g > 220 && p.b > 220; };
    EXPECT_GT(count(w_ / 4, h_ / 4, w_ * 3 / 4, h_ * 3 / 4, white), 100) << "no caption text";
}

TEST_F(LookTest, ABuyButtonThatCannotBePressedIsDrawnDimmed) {
    const auto brightness = [&](std::int32_t money) {
        auto engine =
            game(kMenuScene, [money](PreferenceStore& p) { p.setInt("MoneyAmount", money); });
        Button* buy = nullptr;
        for (GameObject* o : engine->liveObjects()) {
            if (o->hasName("MenuManager.BuyCar23SS24")) buy = o->getComponent<Button>();
        }
        EXPECT_TRUE(buy);
        if (!buy) return 0;
        EXPECT_EQ(buy->interactable, money > 0);
        look(*engine);
        const auto rect = front_->screens().buttonRect(*buy);
        EXPECT_TRUE(rect);
        if (!rect) return 0;
        const Pixel m =
            mean(static_cast<int>(rect->x) + 2, static_cast<int>(rect->y) + 2,
                 static_cast<int>(rect->x + rect->z) - 2, static_cast<int>(rect->y + rect->w) - 2);
        return m.r + m.g + m.b;
    };
    const int pressable = brightness(100000);
    const int dimmed = brightness(0);
    EXPECT_LT(dimmed * 10, pressable * 7) << "pressable " << pressable << ", dimmed " << dimmed;
}

// The keys a player presses reach the game through the front end's own loop: events, the press
// they make, the engine's tick.
void pressKey(FrontEnd& front, Engine& engine, SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
    front.pollEvents(engine);
    front.draw(engine, 0.0f);
    front.beforeTick(engine);
    engine.tick(kFrame);
    front.afterTick(engine);
}

TEST_F(LookTest, KeysPauseAndContinueTheLevelThroughItsOwnButtonsAndShowTheFrameRate) {
    auto engine = game(kLevelScene, level(1, 2));
    look(*engine);
    pressKey(*front_, *engine, SDLK_p);
    EXPECT_EQ(engine->time.timeScale, 0.0f);
    GameObject* panel = nullptr;
    for (GameObject* o : engine->liveObjects()) {
        if (o->name() == "PausePanel") panel = o;
    }
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->activeInHierarchy()) << "P pressed the pause button: its panel opens too";
    look(*engine);  // the continue button is on screen now
    pressKey(*front_, *engine, SDLK_ESCAPE);
    EXPECT_EQ(engine->time.timeScale, 1.0f);
    EXPECT_FALSE(panel->activeInHierarchy());

    EXPECT_EQ(engine->findObjectOfType<Fps>(), nullptr);
    pressKey(*front_, *engine, SDLK_f);
    EXPECT_NE(engine->findObjectOfType<Fps>(), nullptr);
}

void tapKey(FrontEnd& front, Engine& engine, SDL_Scancode code, SDL_Keycode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
        front.pollEvents(engine);
        front.draw(engine, 0.0f);
        front.beforeTick(engine);
        engine.tick(kFrame);
        front.afterTick(engine);
    }
}

TEST_F(LookTest, TheKeyboardMovesTheFocusAndPressesTheFocusedButton) {
    auto engine = game(kBootScene, {});
    look(*engine);
    // The privacy panel: its policy link, the terms, Accept. Tab takes the focus to the first,
    // Right to the terms, Enter presses.
    tapKey(*front_, *engine, SDL_SCANCODE_TAB, SDLK_TAB);
    tapKey(*front_, *engine, SDL_SCANCODE_RIGHT, SDLK_RIGHT);
    tapKey(*front_, *engine, SDL_SCANCODE_RETURN, SDLK_RETURN);
    auto* browser = dynamic_cast<RecordingBrowser*>(&engine->browser());
    ASSERT_TRUE(browser);
    ASSERT_EQ(browser->opened.size(), 1u);
    EXPECT_EQ(browser->opened[0], "https://stuntdrive.example/terms");
}

TEST_F(LookTest, TwoFingersHoldTheSteeringAndTheGasPadsAtOnce) {
    auto engine = game(kLevelScene, level(1, 2));
    look(*engine);
    const auto& pads = front_->screens().pads();
    const auto touch = [&](Uint32 type, SDL_FingerID id, const glm::vec4& pad) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = (pad.x + pad.z) * 0.5f / static_cast<float>(w_);
        e.tfinger.y = (pad.y + pad.w) * 0.5f / static_cast<float>(h_);
        SDL_PushEvent(&e);
    };
    const auto frame = [&] {
        front_->pollEvents(*engine);
        front_->draw(*engine, 0.0f);
        front_->beforeTick(*engine);
        engine->tick(kFrame);
        front_->afterTick(*engine);
    };
    touch(SDL_FINGERDOWN, 1, pads[0]);  // the left steering pad
    touch(SDL_FINGERDOWN, 2, pads[3]);  // gas
    frame();
    CarDriver* driver = engine->findObjectOfType<CarDriver>();
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->steer, -1.0f);
    EXPECT_EQ(driver->throttle, 1.0f);
    touch(SDL_FINGERUP, 1, pads[0]);
    frame();
    EXPECT_EQ(driver->steer, 0.0f) << "the lifted finger lets go of the steering";
    EXPECT_EQ(driver->throttle, 1.0f);
    touch(SDL_FINGERUP, 2, pads[3]);
    frame();
    EXPECT_EQ(driver->throttle, 0.0f);
}

bool click(Engine& engine, std::string_view name) {
    for (GameObject* o : engine.liveObjects()) {
        Button* b = o->getComponent<Button>();
        if (b && b->pressable() && o->hasName(name)) {
            b->click();
            return true;
        }
    }
    return false;
}

TEST_F(LookTest, ARewardedAdCoversTheGameAndEscapeClosesIt) {
    // From the menu into a level with the ad service running, to the finish panel's key offer.
    auto engine = game(kBootScene, [](PreferenceStore& p) {
        p.setInt("hasntPrivacyButtonAccepted", 1);
        p.setInt("isInit", 1);
    });
    frames(*engine, 66);
    ASSERT_TRUE(click(*engine, "MenuManager.SetPD_PL_1"));
    frames(*engine, 70);
    ASSERT_EQ(engine->activeSceneIndex(), kLevelScene);
    Collider* line = nullptr;
    Collider* car = nullptr;
    for (Collider* c : engine->physics.colliders()) {
        if (c->gameObject().name() == "FinishLine") line = c;
        if (c->gameObject().compareTag("CarCollider")) car = c;
    }
    ASSERT_TRUE(line && car);
    engine->physics.queueEntry(*line, *car);
    frames(*engine, 1);
    look(*engine);
    const Pixel game = mean(0, 0, w_ / 2, h_ / 8);
    ASSERT_TRUE(click(*engine, "GameController.KeyRewardAd"));
    auto* ads = dynamic_cast<SimulatedAdService*>(&engine->ads());
    ASSERT_TRUE(ads && ads->onScreen());
    look(*engine);
    const Pixel ad = mean(0, 0, w_ / 2, h_ / 8);  // left of the close button
    EXPECT_GT(game.r + game.g + game.b, 300) << "the sky shows before the ad";
    EXPECT_LT(ad.r + ad.g + ad.b, 60) << "the ad's dark ground covers the sky";
    pressKey(*front_, *engine, SDLK_ESCAPE);
    EXPECT_FALSE(ads->onScreen());
}

TEST_F(LookTest, SteadyFramesDrawnInTheWindowAllocateNothing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocations are counted without the sanitizers";
#endif
    for (const int scene : {kLevelScene, kMenuScene}) {
        auto engine = game(scene, level(1, 2));
        setFpsShown(*engine, true);
        const auto frame = [&] {
            front_->beforeTick(*engine);
            engine->tick(kFrame);
            front_->afterTick(*engine);
            front_->draw(*engine, static_cast<float>(kFrame));
        };
        for (int i = 0; i < 60; ++i) frame();  // the buffers and ImGui's own grow to their size
        const std::uint64_t allocations = sd::testing::allocationsIn([&] {
            for (int i = 0; i < 60; ++i) frame();
        });
        EXPECT_EQ(allocations, 0u) << "scene " << scene;
    }
}

}  // namespace
}  // namespace sd::window
