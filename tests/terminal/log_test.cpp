// The terminal reads the engine log from where it last stopped; the log keeps only its newest
// lines, so that position may fall out of what is kept between two draws.
#include <gtest/gtest.h>

#include "game/content.hpp"
#include "platform/engine.hpp"
#include "platform/preference_store.hpp"
#include "terminal/grid.hpp"
#include "terminal/screen.hpp"

namespace sd::term {
namespace {

TEST(TerminalLog, ErrorsShowAndLinesDroppedBeforeADrawAreSaidToBeGone) {
    Engine engine;
    engine.registerScene(0, [](Scene& scene) { content::label(scene, "Hello", nullptr, "Hello"); });
    engine.startGame(0);
    engine.log().setKeep(4);
    TerminalScreen screen;
    Grid grid(kMinWidth, kMinHeight);
    screen.draw(engine, grid);
    const std::size_t seen = engine.log().size();

    engine.log().error("first fault");
    screen.draw(engine, grid);
    EXPECT_EQ(screen.status(), "! first fault");

    for (int i = 0; i < 20; ++i) engine.log().info("line " + std::to_string(i));
    ASSERT_GT(engine.log().firstKept(), seen + 1);
    const std::size_t dropped = engine.log().firstKept() - (seen + 1);
    screen.draw(engine, grid);
    EXPECT_EQ(screen.status(), "! " + std::to_string(dropped) + " log lines were dropped unseen");

    for (int i = 0; i < 20; ++i) engine.log().info("more " + std::to_string(i));
    engine.log().error("second fault");  // the newest error wins the status line
    screen.draw(engine, grid);
    EXPECT_EQ(screen.status(), "! second fault");
}

// A profile whose saves can be made to fail, as a full disk fails them.
class FailingStore final : public PreferenceStore {
  public:
    std::int32_t getInt(std::string_view key) const override { return inner.getInt(key); }
    void setInt(std::string_view key, std::int32_t v) override { inner.setInt(key, v); }
    std::string getString(std::string_view key) const override { return inner.getString(key); }
    void setString(std::string_view key, std::string_view v) override { inner.setString(key, v); }
    bool hasKey(std::string_view key) const override { return inner.hasKey(key); }
    void deleteKey(std::string_view key) override { inner.deleteKey(key); }
    std::uint64_t saveFailures() const override { return failures; }
    std::string_view lastSaveFailure() const override { return message; }

    MemoryStore inner;
    std::uint64_t failures = 0;
    std::string message;
};

TEST(TerminalLog, ASaveThatFailedShowsInTheStatusLineLongerThanOtherMessages) {
    FailingStore store;
    Engine engine(Services{&store});
    engine.registerScene(0, [](Scene& scene) { content::label(scene, "Hello", nullptr, "Hello"); });
    engine.startGame(0);
    TerminalScreen screen;
    Grid grid(kMinWidth, kMinHeight);
    screen.draw(engine, grid);
    EXPECT_EQ(screen.status(), "");

    store.failures = 1;
    store.message = "Could not save: the disk is full. Your last action was not kept.";
    screen.draw(engine, grid);
    EXPECT_EQ(screen.status(), store.message);
    EXPECT_EQ(grid.row(kMinHeight - 2), " " + store.message) << "on the status line";
    for (int i = 0; i < 6 * 60; ++i) engine.tick(1.0 / 60.0);
    screen.draw(engine, grid);
    EXPECT_EQ(screen.status(), store.message) << "still there after 6 s";
    store.failures = 2;  // the next failure shows again, even with the same words
    screen.notice(engine, "something else");
    screen.draw(engine, grid);
    EXPECT_EQ(screen.status(), store.message);
}

}  // namespace
}  // namespace sd::term
