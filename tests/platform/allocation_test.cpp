// A steady frame allocates nothing: the allocations made between two marks are counted.
#include <gtest/gtest.h>

#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "support/allocation_counter.hpp"

namespace sd {
namespace {

using testing::allocationsIn;

// A car that drives to and fro through the track's volumes, and looks things up as components do.
class Driver final : public Component {
    SD_COMPONENT(Driver)
  public:
    // Both references are followed without a check, so the scene builder must bind them before the
    // first frame.
    Ref<GameObject> car;
    Ref<Text> speed;
    int found = 0;

  private:
    void update() {
        // x climbs one unit a frame from -20 to 19, then jumps back to -20. Frame count 45, for
        // example, gives 45 % 40 - 20 = -15.
        const float x = static_cast<float>((engine().time.frameCount % 40)) - 20.0f;
        car->transform().localPosition = {x, 0.0f, 0.0f};
        if (engine().findObjectOfType<Driver>() == this) ++found;
        if (engine().findWithTag("CarCollider")) ++found;
        speed->color.r = x;
    }
    void lateUpdate() { ++found; }
};

const ClassInfo& Driver::classInfo() {
    static const ClassInfo info{"Driver"};
    return info;
}

// A coin: counts its entries and draws a label on every interface pass.
class Coin final : public Component {
    SD_COMPONENT(Coin)
  public:
    int entries = 0;
    int samples = 0;
    int beats = 0;

    // Samples a counter every tenth of a game second, as a frame-rate overlay does.
    Sequence sample() {
        // All three kinds of wait are used in each round. At 60 frames a second a round lasts at
        // least 0.1 + 0.017 + 0.05 seconds, about 0.17, so 300 ticks give at most about 30
        // samples.
        for (;;) {
            ++samples;
            co_await waitSeconds(0.1);
            co_await nextFrame();
            co_await waitRealSeconds(0.05);
        }
    }
    void Beat() {
        ++beats;
        // Schedules itself again by name, which must match the name registered in classInfo(). At
        // one beat per 0.25 seconds, 300 ticks make about 20.
        invoke("Beat", 0.25);
    }

  private:
    void start() {
        startSequence(sample());
        invoke("Beat", 0.25);
    }
    void onTriggerEnter(Collider& other) {
        if (other.gameObject().compareTag("CarCollider")) ++entries;
    }
    void onGui() {
        engine().gui.drawTexture({0, 0, 10, 10}, GuiRecorder::kGrayTexture);
        // The text exceeds the small-string buffer on purpose: a recorder that built a new string
        // for each label would show up in the count.
        engine().gui.label({0, 0, 10, 10}, "a label too long for any small-string buffer");
    }
};

const ClassInfo& Coin::classInfo() {
    static const ClassInfo info{"Coin", {Operation::of("Beat", &Coin::Beat)}};
    return info;
}

void buildTrack(Scene& s) {
    GameObject& car = s.create("Car");
    car.setTag("CarCollider");
    car.addComponent<Collider>();
    Text& speed = s.create("Speed").addComponent<Text>();
    Driver& driver = s.create("Driver").addComponent<Driver>();
    driver.car = car;
    driver.speed = speed;
    for (int i = 0; i < 8; ++i) {
        GameObject& coin = s.create("Coin");
        // Coins stand 5 apart from x = -20 to x = 15, all on the car's path, so each lap of 40
        // frames can enter every one.
        coin.transform().localPosition = {static_cast<float>(i * 5 - 20), 0.0f, 0.0f};
        Collider& c = coin.addComponent<Collider>();
        c.isTrigger = true;
        coin.addComponent<Coin>();
    }
    // An inactive object takes no part in the frame, so its coin must add no draw commands.
    GameObject& hidden = s.create("Hidden");
    hidden.setActive(false);
    hidden.addComponent<Coin>();
}

TEST(Allocation, SteadyFrameOfABusySceneAllocatesNothing) {
    Engine engine;
    engine.registerScene(0, buildTrack);
    engine.startGame(0);
    for (int i = 0; i < 60; ++i) engine.tick(1.0 / 60.0);  // first passes may size the buffers

    const std::uint64_t n = allocationsIn([&] {
        for (int i = 0; i < 240; ++i) engine.tick(1.0 / 60.0);
    });
    EXPECT_EQ(n, 0u);

    // The scene did its work meanwhile.
    const Coin& coin = static_cast<const Coin&>(*engine.componentsOf(Coin::classInfo())[0]);
    EXPECT_GT(coin.entries, 3);
    EXPECT_GT(coin.samples, 10);
    EXPECT_GT(coin.beats, 10);
    // Driver has three places that count. Over 300 ticks two of them would reach only 600, so
    // passing that needs both lookups and the late update.
    EXPECT_GT(engine.findObjectOfType<Driver>()->found, 600);
    // Eight active coins with two commands each; the hidden one would make it 18.
    EXPECT_EQ(engine.gui.size(), 16u);
}

TEST(Allocation, PausedFrameAllocatesNothing) {
    Engine engine;
    engine.registerScene(0, buildTrack);
    engine.startGame(0);
    for (int i = 0; i < 60; ++i) engine.tick(1.0 / 60.0);
    engine.time.timeScale = 0.0f;
    // The first paused frame is left out of the count, so only the settled state is measured.
    engine.tick(1.0 / 60.0);
    EXPECT_EQ(allocationsIn([&] {
                  for (int i = 0; i < 120; ++i) engine.tick(1.0 / 60.0);
              }),
              0u);
}

TEST(Allocation, GuiRecorderReusesItsCommandsAfterTheFirstPass) {
    GuiRecorder gui;
    auto pass = [&gui] {
        gui.beginPass();
        for (int i = 0; i < 50; ++i) {
            gui.drawTexture({0, 0, 1, 1}, GuiRecorder::kGrayTexture);
            gui.label({0, 0, 1, 1}, "Coins: 120 / 120, and a long tail of text");
        }
    };
    // The first pass must allocate, which also shows that the counter works; without it the zero
    // below would prove little.
    EXPECT_GT(allocationsIn(pass), 0u);
    EXPECT_EQ(allocationsIn(pass), 0u);
    // beginPass() starts the count afresh, so two passes of 50 pairs leave 100 commands, not 200.
    EXPECT_EQ(gui.size(), 100u);
}

}  // namespace
}  // namespace sd
