#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "game/track.hpp"
#include "terminal/grid.hpp"

namespace sd {
class Collider;
class Engine;
class GameObject;
}  // namespace sd

namespace sd::term {

// What a cell of the track view shows, in drawing order: a later kind covers an earlier one.
enum class TrackCell : std::uint8_t {
    Empty,
    Marker,      // the world's grid marks, so that motion shows on open ground
    Danger,      // a reset or out-of-bounds volume at the car's height
    OpenGround,  // a free-roam map's open ground
    Ground,      // track surface: the road
    Ramp,        // a slope or a jump's kicker
    Beam,        // a narrow beam
    Platform,    // a platform between gaps
    Edge,        // track surface beside open space, or the kerb along the road
    LowWall,     // a wall not yet risen above the wheels
    CountdownStart,
    Finish,
    Coin,
    Wall,  // a wall or obstacle taller than a kerb
    Car,
};

// The level seen from above, scrolling with the car: +z (the car's start heading) points up the
// screen and, the engine's space being right-handed, +x points left. A column spans half a car's
// width and a row twice that, as terminal cells are about twice as tall as wide. Where the level
// holds the shape of its track, the view draws its surfaces (road, kerbs, ramps, beams,
// platforms; gaps left open), shaded lighter above the car and darker below it, and follows the
// road's centre line a little ahead of the car, zoomed out as far as the road's width needs.
class TrackView {
  public:
    // Draws the level around `car` into the w x h rectangle of `grid` at (x0, y0). `carCollider`
    // may be null (the car is then taken as a point at its position).
    void draw(const Engine& engine, const GameObject& car, const Collider* carCollider, Grid& grid,
              int x0, int y0, int w, int h);

    // The kind of the cell last drawn at (x, y) of the view's rectangle, for tests.
    [[nodiscard]] TrackCell cell(int x, int y) const;
    // Where the car was drawn, relative to the rectangle.
    [[nodiscard]] int carColumn() const { return carX_; }
    [[nodiscard]] int carRow() const { return carY_; }
    // World units per column.
    [[nodiscard]] float scale() const { return unitsPerColumn_; }

    // The height of the surface drawn in a cell, relative to the car's wheels (0 where none).
    [[nodiscard]] float heightAt(int x, int y) const;

  private:
    void rasterise(const glm::vec3& min, const glm::vec3& max, TrackCell kind, std::int16_t fg);
    void toCell(float wx, float wz, float& col, float& row) const;
    // The surfaces of a built track, its mesh offset by `at`: each cell takes the highest.
    void rasteriseSurfaces(const track::Shape& shape, const glm::vec3& at);
    // Where the view looks: the centre line ahead of the car, zoomed to the road's width.
    void aimAlongLine(const track::Shape& shape, const glm::vec3& at, const glm::vec3& car,
                      const glm::vec3& forward);

    int w_ = 0, h_ = 0;
    int carX_ = 0, carY_ = 0;
    float unitsPerColumn_ = 1.0f;
    glm::vec2 origin_{0.0f};  // the world point at the centre of the view
    std::vector<TrackCell> cells_;
    std::vector<std::int16_t> tint_;  // a colour per cell where the kind's own is overridden
    std::vector<float> heights_;      // the surface's height in a cell, where one is drawn
    std::vector<char32_t> glyphs_;    // a kerb's glyph along the road's way, where one is drawn
    float carBottom_ = 0.0f;
    std::size_t linePoint_ = 0;  // the centre line's point nearest the car at the last draw
};

// The car's heading as one character: ^ > v < and / \ between them.
[[nodiscard]] char32_t headingGlyph(const glm::vec3& forward);

}  // namespace sd::term
