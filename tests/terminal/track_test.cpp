// The view from above draws a built track's own surfaces: its road and kerbs, a jump's kicker
// with the gap after it, heights shaded against the car, and a curve as the road bends.
#include "terminal/track.hpp"

#include <array>

#include <gtest/gtest.h>

#include "game/content.hpp"
#include "game/track.hpp"
#include "game/track_model.hpp"
#include "platform/engine.hpp"

namespace sd::term {
namespace {

constexpr std::array<track::Piece, 4> kPieces = {
    track::straight(30),
    track::jump(8, 1.5f),
    track::straight(30),
    track::curve(25, 90),
};
constexpr track::Table kTable{"test", 10.0f, kPieces};

struct View {
    View() {
        engine.registerScene(0, [](Scene& scene) {
            GameObject& root = content::node(scene, "Level");
            root.addComponent<TrackModel>().shape = track::shapeOf(kTable);
            content::node(scene, "Car");
        });
        engine.startGame(0);
        car = engine.activeScene()->objects()[1].get();
    }
    void draw() { view.draw(engine, *car, nullptr, grid, 0, 0, grid.width(), grid.height()); }
    // The first row, from the car's up the screen, whose cell in the car's column is `kind`.
    int rowAhead(TrackCell kind) const {
        for (int y = view.carRow(); y >= 0; --y) {
            if (view.cell(view.carColumn(), y) == kind) return y;
        }
        return -1;
    }
    Engine engine;
    GameObject* car = nullptr;
    TrackView view;
    Grid grid{60, 60};
};

TEST(TrackView, DrawsTheRoadItsKerbsAJumpWithItsGapAndTheHeightsAgainstTheCar) {
    View v;
    v.draw();
    const TrackView& view = v.view;
    ASSERT_EQ(view.cell(view.carColumn(), view.carRow()), TrackCell::Car);
    // Across the car's row: road, with a kerb on either side and nothing beyond.
    int left = -1, right = -1;
    for (int x = 0; x < 60; ++x) {
        if (view.cell(x, view.carRow()) != TrackCell::Edge) continue;
        if (x < view.carColumn()) left = x;
        if (x > view.carColumn() && right < 0) right = x;
    }
    ASSERT_GE(left, 0) << v.grid.dump();
    ASSERT_GE(right, 0);
    EXPECT_EQ(view.cell(left - 2, view.carRow()), TrackCell::Empty);
    EXPECT_EQ(view.cell(view.carColumn() + 1, view.carRow()), TrackCell::Ground);

    // Ahead: the kicker, higher than the car's wheels, then the gap, then the road again.
    int ramp = v.rowAhead(TrackCell::Ramp);
    ASSERT_GE(ramp, 0) << v.grid.dump();
    while (ramp > 0 && view.cell(view.carColumn(), ramp - 1) == TrackCell::Ramp) --ramp;
    EXPECT_GT(view.heightAt(view.carColumn(), ramp), 1.0f) << "the kicker's lip";
    int gap = -1;
    for (int y = ramp; y >= 0 && gap < 0; --y) {
        const TrackCell k = view.cell(view.carColumn(), y);
        if (k == TrackCell::Empty || k == TrackCell::Marker || k == TrackCell::Danger) gap = y;
    }
    ASSERT_GE(gap, 0) << "the jump's gap is left open\n" << v.grid.dump();
    EXPECT_NE(v.grid.at(view.carColumn(), ramp).style.bg,
              v.grid.at(view.carColumn() + 1, view.carRow()).style.bg)
        << "the kicker is shaded lighter than the road at the car's height";
}

TEST(TrackView, FollowsTheCentreLineSoThatACurveBendsAcrossTheScreen) {
    View v;
    // Near the end of the second straight, the curve to the right ahead.
    v.car->transform().setPosition({0.0f, 0.0f, 70.0f});
    v.draw();
    const TrackView& view = v.view;
    // Up the screen the road moves right (a right turn heads towards -x, which is screen right).
    const auto roadCentre = [&](int y) {
        int first = -1, last = -1;
        for (int x = 0; x < 60; ++x) {
            const TrackCell k = view.cell(x, y);
            if (k == TrackCell::Ground || k == TrackCell::Edge || k == TrackCell::Car) {
                if (first < 0) first = x;
                last = x;
            }
        }
        return first < 0 ? -1 : (first + last) / 2;
    };
    const int here = roadCentre(view.carRow());
    int ahead = -1;
    for (int y = 0; y < view.carRow() && ahead < 0; ++y) ahead = roadCentre(y);
    ASSERT_GE(here, 0) << v.grid.dump();
    ASSERT_GE(ahead, 0) << v.grid.dump();
    EXPECT_GT(ahead, here + 4) << v.grid.dump();
}

}  // namespace
}  // namespace sd::term
