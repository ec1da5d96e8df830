// The terminal reads the engine log from where it last stopped; the log keeps only its newest
// lines, so that position may fall out of what is kept between two draws.
#include <gtest/gtest.h>

#include "game/content.hpp"
#include "platform/engine.hpp"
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

}  // namespace
}  // namespace sd::term
