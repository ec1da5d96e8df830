#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// A track is a table of pieces; one builder turns it into everything that needs its shape: the
// surfaces (drawn by the front ends and collided with by the car, the same triangles), the trigger
// volumes, the raised walls, and the centre line with its width and speed plan that the autopilot
// drives. Nothing here knows the engine: the level scene places what the builder gives.
//
// Space: metres, +y up. The car starts at the origin heading +z; steering right turns the heading
// clockwise seen from above, towards -x. The road's top at the start is at y = 0.
namespace sd::track {

// The gravity the speed plan assumes of the world the car drives in, m/s^2.
inline constexpr float kGravity = 12.0f;

// What a surface is, for drawing (colour, glyph) and for the player's reading of the track.
enum class Surface : std::uint8_t {
    Road,      // the driven top of the road
    Edge,      // the kerb bands along the road's sides, its side faces, underside and ends
    Ramp,      // the top of a slope or a jump's kicker
    Beam,      // the top of a narrow beam
    Platform,  // the top of a platform between gaps
    Ground,    // the open ground of a free-roam map
    Wall,      // a raised wall (see RaisedWall: drawn from its scene object, which moves)
};

enum class PieceKind : std::uint8_t { Straight, Curve, Ramp, Jump, Beam, Platforms, Walls };

// One piece of a track table. Build pieces with the functions below.
struct Piece {
    PieceKind kind = PieceKind::Straight;
    float length = 0.0f;  // along the centre line (a curve's arc; a jump's kicker)
    float radius = 0.0f;  // curve
    float turn = 0.0f;    // curve: degrees, positive to the right
    float bank = 0.0f;    // curve: degrees, the outside raised
    float rise = 0.0f;    // ramp: height gained (negative: down); jump: the kicker's height
    float gap = 0.0f;     // jump: open length after the kicker; platforms: open length between
    float width = 0.0f;   // beam: its width (others: the track's)
    int count = 0;        // platforms: how many
    int side = 0;         // walls: +1 the wall rises on the right, -1 on the left
};

[[nodiscard]] constexpr Piece straight(float length) {
    return {.kind = PieceKind::Straight, .length = length};
}
// An arc of `radius` turning `degrees` (positive right), banked `bank` degrees at its middle.
[[nodiscard]] constexpr Piece curve(float radius, float degrees, float bank = 0.0f) {
    return {.kind = PieceKind::Curve,
            .length = radius * degrees * (degrees < 0 ? -1.0f : 1.0f) * 0.01745329252f,
            .radius = radius,
            .turn = degrees,
            .bank = bank};
}
// A smooth slope gaining `rise` metres (negative: down) over `length`.
[[nodiscard]] constexpr Piece ramp(float length, float rise) {
    return {.kind = PieceKind::Ramp, .length = length, .rise = rise};
}
// A kicker `length` long rising `rise` metres, then `gap` metres of nothing, then the road again
// at the kicker's foot height.
[[nodiscard]] constexpr Piece jump(float gap, float rise, float length = 14.0f) {
    return {.kind = PieceKind::Jump, .length = length, .rise = rise, .gap = gap};
}
// A narrow beam `width` across.
[[nodiscard]] constexpr Piece beam(float length, float width) {
    return {.kind = PieceKind::Beam, .length = length, .width = width};
}
// `count` platforms `length` long with `gap` metres of nothing between them.
[[nodiscard]] constexpr Piece platforms(int count, float length, float gap) {
    return {.kind = PieceKind::Platforms, .length = length, .gap = gap, .count = count};
}
// A straight whose wall on `side` (+1 right, -1 left) rises when the car enters its volume.
[[nodiscard]] constexpr Piece walls(float length, int side) {
    return {.kind = PieceKind::Walls, .length = length, .side = side};
}

// A track: its pieces from the start, the road's width, and for a free-roam map the side of its
// open square of ground (0 for a road track: then the pieces are the road; on a map they are the
// tour over the ground that the coins lie on and the autopilot drives).
struct Table {
    std::string_view name;
    float width;
    std::span<const Piece> pieces;
    float openArea = 0.0f;
};

// What the level gives the track to place: its coin run's coins and countdown start volumes, and
// whether it has a finish line.
struct Extras {
    int coins = 0;
    int countdownStarts = 0;
    bool finish = true;
};

// --- what the builder makes --------------------------------------------------------------------

// The surfaces as one indexed triangle list: three indices a triangle, counter-clockwise seen
// from outside, and one Surface per triangle. The car collides with exactly these.
struct Mesh {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Surface> kinds;  // kinds[i] is triangle i (indices 3i .. 3i+2)
};

// A point of the centre line, about every two metres, gaps included.
struct LinePoint {
    glm::vec3 position;  // on the road's top (over a gap: the straight line across it)
    glm::vec3 forward;   // unit, along the line (with its slope)
    float distance;      // from the start, along the line seen from above
    float width;         // of the driven surface here
    float speed;         // the autopilot's planned speed here, m/s (before the car's own limit)
    bool ground;         // a surface is under this point (false over a gap)
    bool airborne;       // on a kicker, over its gap or just after: no coin here
    float jumpSpeed;     // on a jump's run-up and kicker: the speed that clears its gap, else 0
};

// A trigger volume. Axis-aligned, as the engine's trigger volumes are: `size` is already the
// world-space box around the oriented line or piece it stands for.
enum class VolumeKind : std::uint8_t {
    CountdownStart,  // a coin run's countdown start
    Coin,
    Finish,
    WallTrigger,  // raises wall `wall` of `walls`
    FallReset,    // below and beside the road: leaving it ends in a fall and a reload
    OutOfBounds,  // a free-roam map's edge: leaving it loses the coin run
};
struct Volume {
    VolumeKind kind;
    std::string_view name;  // the scene object's name ("FinishLine", "FallBelow", "Coin", ...)
    glm::vec3 center;
    glm::vec3 size;
    int wall = -1;
};

// A wall that rises as the car passes. Its scene object stands at `base` (on the road's edge,
// the middle of the wall's foot) turned by `rotation`; at local scale (1, 1, 1) its box is `size`
// (thickness across the road, height, length along it) standing on `base`, and the vertical scale
// grows its height. It starts at `startScale` high.
struct RaisedWall {
    glm::vec3 base;
    glm::quat rotation;
    glm::vec3 size;
    float startScale;
};

struct Shape {
    Mesh mesh;
    std::vector<LinePoint> line;  // from a little behind the start (negative distances) on
    std::vector<Volume> volumes;
    std::vector<RaisedWall> walls;
    float length = 0.0f;             // of the centre line from the start to the finish line
    float finishDistance = 0.0f;     // along the line
    int jumps = 0;                   // jumps in the table
    glm::vec3 min{0.0f}, max{0.0f};  // bounds of every surface
};

// How hard a table drives, for ordering the levels of a mode: its curves' sharpness, its gaps,
// beams and platforms, its slopes and walls, its length and how narrow it is. The levels of a mode
// rise in it, a level with a countdown counting four more.
[[nodiscard]] float difficulty(const Table& table);

// The length of a piece along the centre line, its gaps included.
[[nodiscard]] float lengthOf(const Piece& piece);

// Builds the shape of `table` with `extras`. Pure: the same table gives the same shape.
[[nodiscard]] Shape build(const Table& table, const Extras& extras = {});

// The shape of `table` with `extras`, built at the first call and shared by every later one with
// the same table and extras (a level is loaded again at every restart). Safe from any thread.
[[nodiscard]] std::shared_ptr<const Shape> shapeOf(const Table& table, const Extras& extras = {});

// The first point of `line` at or past `distance` (the last point when none is).
[[nodiscard]] std::size_t pointAt(const std::vector<LinePoint>& line, float distance);

}  // namespace sd::track
