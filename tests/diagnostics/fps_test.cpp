#include "diagnostics/fps.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine.hpp"

namespace sd {
namespace {

// Frame times whose reciprocals are exact, so the sampled rate is a whole number.
constexpr double k64 = 1.0 / 64.0;
constexpr double k32 = 1.0 / 32.0;

TEST(FpsText, RoundsHalvesToTheEvenNeighbourAndShowsWholeNumbersWithoutDecimals) {
    const struct {
        float rate;
        const char* text;
    } cases[] = {
        {59.5f, "FPS: 60"},
        {60.5f, "FPS: 60"},
        {61.5f, "FPS: 62"},
        {59.4f, "FPS: 59"},
        {0.0f, "FPS: 0"},
        {143.51f, "FPS: 144"},
        {0.4f, "FPS: 0"},
        {1000.0f, "FPS: 1000"},
        // Whole numbers stay digits at every rate.
        {100000.0f, "FPS: 100000"},
        {1e6f, "FPS: 1000000"},
        {123456792.0f, "FPS: 123456792"},
        {3.4028235e38f, "FPS: 340282346638528859811704183484516925440"},
    };
    for (const auto& c : cases) {
        Fps::TextBuffer buffer;
        EXPECT_EQ(Fps::text(c.rate, buffer), c.text) << c.rate;
    }
}

struct Overlay : ::testing::Test {
    Engine engine;
    void SetUp() override {
        engine.registerScene(0, [](Scene& scene) { scene.create("Empty"); });
        engine.registerScene(1, [](Scene& scene) { addFpsOverlay(scene, true); });
    }
    // The overlay's label in the last GUI pass, or "" when it drew none.
    std::string shown() const {
        for (std::size_t i = 0; i < engine.gui.size(); ++i) {
            if (engine.gui[i].kind == GuiRecorder::Kind::Label) return engine.gui[i].text;
        }
        return "";
    }
};

TEST_F(Overlay, DrawsTheGreyBoxAndThenTheBlackTextAtDepthTwoInTheSharedSize50Style) {
    engine.startGame(0);
    engine.loadScene(1);
    engine.tick(k64);  // the scene starts in this frame: its first pass already shows a rate

    const glm::vec4 box{10.0f, 110.0f, 250.0f, 70.0f};
    ASSERT_EQ(engine.gui.size(), 2u);
    const GuiRecorder::Command& grey = engine.gui[0];
    EXPECT_EQ(grey.kind, GuiRecorder::Kind::Texture);
    EXPECT_EQ(grey.texture, GuiRecorder::kGrayTexture);
    EXPECT_EQ(grey.rect, box);
    EXPECT_EQ(grey.color, glm::vec4(1.0f));  // drawn before the colour turns black
    EXPECT_EQ(grey.depth, 2);
    const GuiRecorder::Command& text = engine.gui[1];
    EXPECT_EQ(text.kind, GuiRecorder::Kind::Label);
    EXPECT_EQ(text.text, "FPS: 64");
    EXPECT_EQ(text.rect, box);
    EXPECT_EQ(text.color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(text.depth, 2);
    EXPECT_EQ(text.fontSize, 50);
    // The label style is shared: later labels are size 50 too. The depth is the overlay's own.
    EXPECT_EQ(engine.gui.labelStyle.fontSize, 50);
    EXPECT_EQ(engine.gui.depth, 0);
}

TEST_F(Overlay, BeforeAnyFrameThereIsNoRateAndTheFirstFrameMeasuresOne) {
    engine.startGame(1);  // no frame has run: the frame time is 0 and gives no finite rate
    engine.tick(k64);
    EXPECT_EQ(shown(), "FPS: 64");
}

TEST_F(Overlay, SamplesTenTimesAGameSecondAndFreezesWhileTheTimeScaleIsZero) {
    engine.startGame(0);
    engine.loadScene(1);
    for (int i = 0; i < 10; ++i) engine.tick(k64);
    ASSERT_EQ(shown(), "FPS: 64");

    // The next sample is not due yet: a slower frame is not seen at once.
    engine.tick(k32);
    EXPECT_EQ(shown(), "FPS: 64");

    engine.time.timeScale = 0.0f;
    for (int i = 0; i < 30; ++i) {
        engine.tick(k32);
        ASSERT_EQ(shown(), "FPS: 64") << "frame " << i << " of the pause";
    }

    engine.time.timeScale = 1.0f;
    int frames = 0;
    while (shown() == "FPS: 64" && frames < 10) {
        engine.tick(k32);
        ++frames;
    }
    EXPECT_EQ(shown(), "FPS: 32");
    EXPECT_LE(frames * k32, 0.1 + k32);  // within 0.1 s of game time, to the frame
}

TEST_F(Overlay, TheSettingShowsAndHidesTheOverlayAndScenesBuiltLaterFollowIt) {
    engine.registerScene(
        2, [](Scene& scene) { addFpsOverlay(scene, scene.engine().gui.showFrameRate); });
    engine.startGame(2);
    engine.tick(k64);
    EXPECT_EQ(engine.gui.size(), 0u);  // built hidden

    setFpsShown(engine, true);
    engine.tick(k64);
    EXPECT_EQ(shown(), "FPS: 64");

    engine.loadScene(2);  // rebuilt with the setting on
    engine.tick(k32);
    EXPECT_EQ(shown(), "FPS: 32");

    setFpsShown(engine, false);
    engine.tick(k64);
    EXPECT_EQ(engine.gui.size(), 0u);

    // Shown in a scene that carries no overlay: one is added to it.
    engine.loadScene(0);
    engine.tick(k64);
    setFpsShown(engine, true);
    engine.tick(k64);
    EXPECT_EQ(shown(), "FPS: 64");
}

}  // namespace
}  // namespace sd
