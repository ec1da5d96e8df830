#include "game/track.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace sd::track {

namespace {

constexpr float kStep = 2.0f;          // centre-line spacing
constexpr float kThickness = 1.0f;     // of the road, under its top
constexpr float kKerb = 0.6f;          // the edge bands' width
constexpr float kRunOut = 40.0f;       // road beyond the finish line
constexpr float kBehind = 12.0f;       // road behind the start
constexpr float kPlatformStep = 0.6f;  // each platform's top below the one before
constexpr float kTopSpeed = 44.0f;     // the plan's ceiling
constexpr float kBraking = 6.0f;       // the deceleration the plan counts on
constexpr float kLateral = 7.0f;       // the sideways acceleration a curve is planned for
constexpr float kBeamSpeed = 20.0f;    // on a beam
constexpr float kChunk = 30.0f;        // the length of line under one fall volume
constexpr float kDegrees = 0.01745329252f;

// A point of the line while it is laid, with what the mesh needs of it.
struct Section {
    glm::vec3 centre;
    float yaw;    // heading about +y: forward is (sin yaw, 0, cos yaw)
    float grade;  // dy per metre along the ground
    float bank;   // roll, radians: positive raises the right edge
    float width;
    float distance;
    Surface top;
    bool solid;   // a surface is here
    bool joined;  // the surface runs on from the previous section
    bool airborne;
    float jumpSpeed;
    float limit;  // the plan's speed limit from the piece alone
};

// `lo` and `hi` widened to take in every point of [first, last), per component as glm::min and
// glm::max do: the bounds of a track's corners take millions of them, kept in registers here.
inline void widen(glm::vec3& lo, glm::vec3& hi, const glm::vec3* first, const glm::vec3* last) {
    glm::vec3 l = lo, h = hi;
    for (; first != last; ++first) {
        const glm::vec3 p = *first;
        l.x = p.x < l.x ? p.x : l.x;
        l.y = p.y < l.y ? p.y : l.y;
        l.z = p.z < l.z ? p.z : l.z;
        h.x = h.x < p.x ? p.x : h.x;
        h.y = h.y < p.y ? p.y : h.y;
        h.z = h.z < p.z ? p.z : h.z;
    }
    lo = l;
    hi = h;
}

// The bounds of some points, as widen() takes them in.
struct Box {
    glm::vec3 lo, hi;
};

// widen() over points whose bounds are `box`: the same result as over the points themselves.
inline void widen(glm::vec3& lo, glm::vec3& hi, const Box& box) {
    lo.x = box.lo.x < lo.x ? box.lo.x : lo.x;
    lo.y = box.lo.y < lo.y ? box.lo.y : lo.y;
    lo.z = box.lo.z < lo.z ? box.lo.z : lo.z;
    hi.x = hi.x < box.hi.x ? box.hi.x : hi.x;
    hi.y = hi.y < box.hi.y ? box.hi.y : hi.y;
    hi.z = hi.z < box.hi.z ? box.hi.z : hi.z;
}

glm::vec3 forwardOf(float yaw) {
    return {std::sin(yaw), 0.0f, std::cos(yaw)};
}
// Right of the heading: -x when heading +z.
glm::vec3 rightOf(float yaw) {
    return {-std::cos(yaw), 0.0f, std::sin(yaw)};
}

// The lowest speed at which a car leaving a lip `rise` above the landing at slope `angle`
// reaches `range` metres on.
float clearingSpeed(float rise, float angle, float range) {
    const auto reach = [&](float v) {
        const float vy = v * std::sin(angle);
        const float t = (vy + std::sqrt(vy * vy + 2.0f * kGravity * rise)) / kGravity;
        return v * std::cos(angle) * t;
    };
    float lo = 0.0f, hi = 80.0f;
    for (int i = 0; i < 40; ++i) {
        const float mid = 0.5f * (lo + hi);
        (reach(mid) >= range ? hi : lo) = mid;
    }
    return hi;
}

class Layer {
  public:
    explicit Layer(const Table& table) : table_(table) {
        // Room for every section at once: a table lays a few hundred, each piece a step or two
        // more than its length asks for (a curve's rounding, a jump's landing, the run-out).
        float length = kBehind + kRunOut;
        for (const Piece& p : table.pieces) length += lengthOf(p);
        sections_.reserve(static_cast<std::size_t>(length / kStep) + 4 * table.pieces.size() + 8);
        // The road begins behind the start: the car's rear wheels stand on it.
        Section s{};
        s.centre = glm::vec3(0.0f, 0.0f, -kBehind);
        s.distance = -kBehind;
        s.width = table.width;
        s.top = table.openArea > 0.0f ? Surface::Ground : Surface::Road;
        s.solid = true;
        s.joined = false;
        s.limit = kTopSpeed;
        sections_.push_back(s);
        run(
            kBehind, [](float) { return 0.0f; }, 0.0f, 0.0f, table.width, s.top, kTopSpeed);
    }

    void piece(const Piece& p, Shape& shape) {
        switch (p.kind) {
            case PieceKind::Straight:
                run(
                    p.length, [](float) { return 0.0f; }, 0.0f, 0.0f, table_.width, roadTop(),
                    kTopSpeed);
                break;
            case PieceKind::Walls: {
                const std::size_t first = sections_.size() - 1;
                run(
                    p.length, [](float) { return 0.0f; }, 0.0f, 0.0f, table_.width, roadTop(),
                    kTopSpeed);
                addWall(p, first, shape);
                break;
            }
            case PieceKind::Curve: {
                const float sign = p.turn < 0.0f ? -1.0f : 1.0f;
                const float bank = p.bank * kDegrees;
                const float limit =
                    std::sqrt(p.radius * (kLateral + kGravity * std::tan(std::abs(bank))));
                // Right turns turn the yaw down; the bank eases in and out over the arc.
                run(
                    p.length, [](float) { return 0.0f; }, -sign / p.radius, -sign * bank,
                    table_.width, roadTop(), limit);
                break;
            }
            case PieceKind::Ramp: {
                const float rise = p.rise, len = p.length;
                const float y0 = last().centre.y;
                const std::size_t first = sections_.size();
                run(
                    len,
                    [=](float u) { return y0 + rise * 0.5f * (1.0f - std::cos(3.14159265f * u)); },
                    0.0f, 0.0f, table_.width, Surface::Ramp, kTopSpeed);
                // Over a crest the car stays on the road below the speed at which gravity
                // holds it to the curve: sqrt(g r), r the profile's radius there.
                const float k = 3.14159265f / len;
                for (std::size_t i = first; i < sections_.size(); ++i) {
                    const float u = (sections_[i].distance - sections_[first - 1].distance) / len;
                    const float bend = rise * 0.5f * k * k * std::cos(3.14159265f * u);
                    if (bend < -1e-4f) {
                        sections_[i].limit =
                            std::min(sections_[i].limit, std::sqrt(kGravity / -bend) * 0.95f);
                    }
                }
                break;
            }
            case PieceKind::Beam:
                run(
                    p.length, [](float) { return 0.0f; }, 0.0f, 0.0f, p.width, Surface::Beam,
                    kBeamSpeed);
                break;
            case PieceKind::Platforms: {
                // Each platform a step below the one before, so that a car whose nose dips over
                // a gap lands on the next instead of striking its edge; crossed at a speed that
                // keeps the dip within the step.
                const float speed = std::min(std::max(13.0f, 3.4f * p.gap), kTopSpeed);
                holdSpeed(20.0f, speed);
                for (int i = 0; i < p.count; ++i) {
                    if (i > 0) gap(p.gap, last().centre.y - kPlatformStep, speed);
                    const std::size_t first = sections_.size();
                    run(
                        p.length, [](float) { return 0.0f; }, 0.0f, 0.0f, table_.width,
                        Surface::Platform, kTopSpeed);
                    for (std::size_t k = first; k < sections_.size(); ++k) {
                        sections_[k].jumpSpeed = speed;
                    }
                }
                break;
            }
            case PieceKind::Jump:
                jump(p);
                ++shape.jumps;
                break;
        }
    }

    void finish(Shape& shape, const Extras& extras) {
        shape.finishDistance = last().distance;
        shape.length = shape.finishDistance;
        finishAt_ = sections_.size() - 1;
        if (table_.openArea <= 0.0f) {
            run(
                kRunOut, [](float) { return 0.0f; }, 0.0f, 0.0f, table_.width, roadTop(),
                kTopSpeed);
        }
        plan();
        if (table_.openArea > 0.0f) openGround(shape);
        // Every section's line point and cross-section, once, from one sine and cosine of its
        // heading. The corners go straight into the mesh's vertices (six a section from
        // cornersAt_): the mesh and the fall volumes both stand on them, and the bounds of each
        // section's six serve the track's bounds and every fall volume around it.
        shape.line.reserve(sections_.size());
        auto& vertices = shape.mesh.vertices;
        cornersAt_ = vertices.size();
        vertices.reserve(cornersAt_ + sections_.size() * 6);
        boxes_.reserve(sections_.size());
        for (std::size_t i = 0; i < sections_.size(); ++i) {
            const Section& s = sections_[i];
            const Heading heading{std::sin(s.yaw), std::cos(s.yaw)};
            shape.line.push_back(linePoint(i, heading));
            glm::vec3 c[6];
            corners(s, heading, c);
            vertices.insert(vertices.end(), c, c + 6);
            Box box{glm::vec3(1e9f), glm::vec3(-1e9f)};
            widen(box.lo, box.hi, c, c + 6);
            boxes_.push_back(box);
        }
        mesh(shape);
        bounds(shape);
        volumes(shape, extras);
    }

  private:
    [[nodiscard]] const Section& last() const { return sections_.back(); }
    [[nodiscard]] Surface roadTop() const {
        return table_.openArea > 0.0f ? Surface::Ground : Surface::Road;
    }

    // Lays `length` metres: the height by `height(u)` over u in [0, 1] (or level when it gives
    // 0 at both ends), turning `curvature` radians a metre, banked up to `bank` in the middle.
    template <class Height>
    void run(float length, Height height, float curvature, float bank, float width, Surface top,
             float limit) {
        const Section start = last();
        const int n = std::max(1, static_cast<int>(std::ceil(length / kStep)));
        const float ds = length / static_cast<float>(n);
        const bool level = height(0.0f) == 0.0f && height(1.0f) == 0.0f;
        // The first section of the piece takes the piece's surface and limit.
        sections_.back().limit = std::min(sections_.back().limit, limit);
        // Without curvature every step's heading is the first one's (adding a zero turn changes
        // the yaw at most once, from -0 to 0, and that before the first step's middle is taken),
        // so the step is worked out once.
        const bool straight = curvature == 0.0f;
        glm::vec3 straightStep(0.0f);
        for (int i = 1; i <= n; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(n);
            Section s = last();
            const float yawMid = s.yaw + curvature * ds * 0.5f;
            if (!straight) {
                s.centre += forwardOf(yawMid) * ds;
            } else {
                if (i == 1) straightStep = forwardOf(yawMid) * ds;
                s.centre += straightStep;
            }
            s.yaw += curvature * ds;
            const float y = level ? start.centre.y : height(u);
            s.grade = (y - s.centre.y) / ds;
            s.centre.y = y;
            // Bank: a sine bump over the piece, so it is flat where the piece meets the next. The
            // sine is above zero inside the piece and a hair below it at its end (pi in floats
            // is a little over pi): an unbanked piece's zero takes that sign without the sine.
            s.bank =
                bank == 0.0f ? bank * (i < n ? 1.0f : -1.0f) : bank * std::sin(3.14159265f * u);
            s.width = width;
            s.distance += ds;
            s.top = top;
            s.solid = true;
            s.joined = true;
            s.airborne = false;
            s.jumpSpeed = 0.0f;
            s.limit = limit;
            sections_.push_back(s);
        }
    }

    // `length` metres of nothing, the line falling straight to `endY`.
    void gap(float length, float endY, float jumpSpeed) {
        const Section start = last();
        const int n = std::max(1, static_cast<int>(std::ceil(length / kStep)));
        const float ds = length / static_cast<float>(n);
        // The heading does not change over a gap.
        const glm::vec3 step = forwardOf(start.yaw) * ds;
        for (int i = 1; i <= n; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(n);
            Section s = last();
            s.centre += step;
            const float y = start.centre.y + (endY - start.centre.y) * u;
            s.grade = (y - s.centre.y) / ds;
            s.centre.y = y;
            s.bank = 0.0f;
            s.distance += ds;
            s.solid = i == n;
            s.joined = false;
            s.airborne = true;
            s.jumpSpeed = jumpSpeed;
            s.limit = kTopSpeed;
            sections_.push_back(s);
        }
    }

    void jump(const Piece& p) {
        const float base = last().centre.y;
        const float angle = std::atan(2.0f * p.rise / p.length);
        // Clears the gap with the whole car on the far side, with some margin over the least.
        const float need = clearingSpeed(p.rise, angle, p.gap + 6.0f);
        const float target = std::min(need * 1.12f + 1.0f, kTopSpeed);
        // The run-up: the plan asks for the jump's speed from some way before the kicker on.
        holdSpeed(50.0f, target);
        const float rise = p.rise;
        const std::size_t foot = sections_.size();
        run(
            p.length, [=](float u) { return base + rise * u * u; }, 0.0f, 0.0f, table_.width,
            Surface::Ramp, kTopSpeed);
        for (std::size_t i = foot; i < sections_.size(); ++i) {
            sections_[i].jumpSpeed = target;
            sections_[i].airborne = true;
        }
        gap(p.gap, base, target);
        // The landing: the car settles over its first metres.
        const std::size_t landed = sections_.size() - 1;
        run(
            16.0f, [](float) { return 0.0f; }, 0.0f, 0.0f, table_.width, roadTop(), kTopSpeed);
        for (std::size_t i = landed; i < sections_.size(); ++i) sections_[i].airborne = true;
    }

    // The plan holds `speed` over the last `length` metres laid.
    void holdSpeed(float length, float speed) {
        for (auto it = sections_.rbegin(); it != sections_.rend(); ++it) {
            if (last().distance - it->distance > length) break;
            it->jumpSpeed = std::max(it->jumpSpeed, speed);
        }
    }

    void addWall(const Piece& p, std::size_t first, Shape& shape) {
        const Section& a = sections_[first];
        const Section& b = last();
        const float side = p.side < 0 ? -1.0f : 1.0f;
        const glm::vec3 mid = (a.centre + b.centre) * 0.5f;
        const float yaw = 0.5f * (a.yaw + b.yaw);
        RaisedWall wall;
        wall.base = mid + rightOf(yaw) * side * (table_.width * 0.5f - 0.25f);
        wall.rotation = glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f));
        wall.size = {0.5f, 1.0f, glm::length(b.centre - a.centre)};
        wall.startScale = 0.2f;
        shape.walls.push_back(wall);
        wallAt_.push_back(first);
    }

    // The speed plan: each piece's limit, every jump's speed, then what braking in time allows.
    void plan() {
        speeds_.assign(sections_.size(), kTopSpeed);
        for (std::size_t i = 0; i < sections_.size(); ++i) {
            const Section& s = sections_[i];
            speeds_[i] = s.jumpSpeed > 0.0f ? s.jumpSpeed : s.limit;
        }
        for (std::size_t i = sections_.size() - 1; i-- > 0;) {
            const float ds = sections_[i + 1].distance - sections_[i].distance;
            // No braking in the air: the speed over a gap is the lip's.
            const float reach =
                sections_[i + 1].solid
                    ? std::sqrt(speeds_[i + 1] * speeds_[i + 1] + 2.0f * kBraking * ds)
                    : speeds_[i + 1];
            if (sections_[i].jumpSpeed > 0.0f) continue;  // a jump's speed is what it needs
            speeds_[i] = std::min(speeds_[i], reach);
        }
    }

    // The sine and cosine of a section's yaw: its forward is (sin, 0, cos), its right (-cos, 0,
    // sin), as forwardOf() and rightOf() give them.
    struct Heading {
        float sin, cos;
    };

    [[nodiscard]] LinePoint linePoint(std::size_t i, Heading heading) const {
        const Section& s = sections_[i];
        LinePoint p;
        p.position = s.centre;
        p.forward = glm::normalize(glm::vec3(heading.sin, s.grade, heading.cos));
        p.distance = s.distance;
        p.width = s.width;
        p.speed = speeds_[i];
        p.ground = s.solid;
        p.airborne = s.airborne;
        p.jumpSpeed = s.jumpSpeed;
        return p;
    }

    // The corners of a section's cross-section: outer left, inner left, inner right, outer
    // right on top, then left and right under it.
    void corners(const Section& s, Heading heading, glm::vec3 out[6]) const {
        const glm::vec3 r0(-heading.cos, 0.0f, heading.sin);
        const glm::vec3 up0(0.0f, 1.0f, 0.0f);
        // Most sections are level: the sine of a zero bank is the bank itself (its sign kept),
        // its cosine one.
        const bool level = s.bank == 0.0f;
        const float sinBank = level ? s.bank : std::sin(s.bank);
        const float cosBank = level ? 1.0f : std::cos(s.bank);
        const glm::vec3 r = r0 * cosBank + up0 * sinBank;
        const glm::vec3 up = up0 * cosBank - r0 * sinBank;
        const float h = s.width * 0.5f;
        const float k = std::min(kKerb, h * 0.3f);
        out[0] = s.centre - r * h;
        out[1] = s.centre - r * (h - k);
        out[2] = s.centre + r * (h - k);
        out[3] = s.centre + r * h;
        out[4] = out[0] - up * kThickness;
        out[5] = out[3] - up * kThickness;
        if (table_.openArea > 0.0f) {
            // On open ground a ramp or kicker stands on the ground: its sides reach down to it.
            out[4] = {out[0].x, -0.02f, out[0].z};
            out[5] = {out[3].x, -0.02f, out[3].z};
        }
    }

    static void quad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                     Surface kind) {
        // a b c d counter-clockwise seen from outside.
        m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
        m.kinds.push_back(kind);
        m.kinds.push_back(kind);
    }

    // The road's surfaces; on open ground only those of its ramps and kickers.
    void mesh(Shape& shape) {
        Mesh& m = shape.mesh;
        const bool open = table_.openArea > 0.0f;
        const auto base = static_cast<std::uint32_t>(cornersAt_);
        const std::size_t n = sections_.size();
        const auto v = [base](std::size_t section, std::uint32_t corner) {
            return base + static_cast<std::uint32_t>(section * 6) + corner;
        };
        const auto built = [&](std::size_t i) {
            const Section& s = sections_[i];
            if (!s.solid) return false;
            if (!open) return true;
            const bool ramp = s.top == Surface::Ramp;
            const bool nextRamp =
                i + 1 < n && sections_[i + 1].joined && sections_[i + 1].top == Surface::Ramp;
            return ramp || nextRamp;
        };
        // Walks the sections with what joins each to its neighbours: whether it is built, joined
        // from the one before (`from`) and on to the next (`onward`); each is worked out once.
        const auto eachBuilt = [&](auto&& visit) {
            bool here = n > 0 && built(0);
            bool before = false;
            for (std::size_t i = 0; i < n; ++i) {
                const bool next = i + 1 < n && built(i + 1);
                if (here) {
                    const bool from = i > 0 && sections_[i].joined && before;
                    const bool onward = i + 1 < n && sections_[i + 1].joined && next;
                    visit(i, from, onward);
                }
                before = here;
                here = next;
            }
        };
        // The quads counted first, so that the lists are reserved at their final size.
        std::size_t quads = 0;
        eachBuilt(
            [&](std::size_t, bool from, bool onward) { quads += from ? 6 + (onward ? 0 : 1) : 1; });
        m.indices.reserve(m.indices.size() + quads * 6);
        m.kinds.reserve(m.kinds.size() + quads * 2);
        // A section's quads (seven at most) are laid here, then appended at once: written into
        // the lists' reserved room without filling it first.
        std::array<std::uint32_t, 7 * 6> indices{};
        std::array<Surface, 7 * 2> kinds{};
        eachBuilt([&](std::size_t i, bool from, bool onward) {
            std::uint32_t* index = indices.data();
            Surface* kind = kinds.data();
            // As quad() lays them: a b c d counter-clockwise seen from outside.
            const auto put = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                                 Surface k) {
                index[0] = a;
                index[1] = b;
                index[2] = c;
                index[3] = a;
                index[4] = c;
                index[5] = d;
                index += 6;
                kind[0] = k;
                kind[1] = k;
                kind += 2;
            };
            if (from) {
                const std::size_t p = i - 1;
                put(v(p, 0), v(p, 1), v(i, 1), v(i, 0), Surface::Edge);
                put(v(p, 1), v(p, 2), v(i, 2), v(i, 1), sections_[i].top);
                put(v(p, 2), v(p, 3), v(i, 3), v(i, 2), Surface::Edge);
                put(v(p, 3), v(p, 5), v(i, 5), v(i, 3), Surface::Edge);  // right side
                put(v(p, 4), v(p, 0), v(i, 0), v(i, 4), Surface::Edge);  // left side
                put(v(p, 5), v(p, 4), v(i, 4), v(i, 5), Surface::Edge);  // underside
            }
            if (!from) put(v(i, 0), v(i, 4), v(i, 5), v(i, 3), Surface::Edge);  // start cap
            if (!onward && from) put(v(i, 3), v(i, 5), v(i, 4), v(i, 0), Surface::Edge);
            m.indices.insert(m.indices.end(), indices.data(), index);
            m.kinds.insert(m.kinds.end(), kinds.data(), kind);
        });
    }

    // A free-roam map: one square slab of ground around the tour.
    void openGround(Shape& shape) {
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const Section& s : sections_) {
            lo = glm::min(lo, glm::vec2(s.centre.x, s.centre.z));
            hi = glm::max(hi, glm::vec2(s.centre.x, s.centre.z));
        }
        const glm::vec2 mid = (lo + hi) * 0.5f;
        const float h = table_.openArea * 0.5f;
        Mesh& m = shape.mesh;
        const float y0 = 0.0f, y1 = -kThickness * 4.0f;
        for (float y : {y0, y1}) {
            m.vertices.push_back({mid.x + h, y, mid.y - h});
            m.vertices.push_back({mid.x + h, y, mid.y + h});
            m.vertices.push_back({mid.x - h, y, mid.y + h});
            m.vertices.push_back({mid.x - h, y, mid.y - h});
        }
        quad(m, 3, 2, 1, 0, Surface::Ground);
        quad(m, 4, 5, 6, 7, Surface::Edge);
        for (std::uint32_t i = 0; i < 4; ++i) {
            const std::uint32_t j = (i + 1) % 4;
            quad(m, i, j, j + 4, i + 4, Surface::Edge);
        }
    }

    // Every vertex taken in order, the sections' by their boxes: the same bounds as one pass over
    // the vertices, the first of equal extremes kept as there.
    void bounds(Shape& shape) const {
        shape.min = glm::vec3(1e9f);
        shape.max = glm::vec3(-1e9f);
        const auto& v = shape.mesh.vertices;
        widen(shape.min, shape.max, v.data(), v.data() + cornersAt_);
        for (const Box& box : boxes_) widen(shape.min, shape.max, box);
    }

    // The axis-aligned box around an oriented one: `centre`, heading `yaw`, `size` = (across,
    // high, along).
    static void around(glm::vec3 centre, float yaw, glm::vec3 size, Volume& v) {
        const float c = std::abs(std::cos(yaw)), s = std::abs(std::sin(yaw));
        v.center = centre;
        v.size = {size.x * c + size.z * s, size.y, size.x * s + size.z * c};
    }

    void volumes(Shape& shape, const Extras& extras) const {
        auto& out = shape.volumes;
        const bool open = table_.openArea > 0.0f;
        // The finish line across the road.
        if (extras.finish && !open) {
            const Section& f = sections_[finishAt_];
            Volume v{VolumeKind::Finish, "FinishLine", {}, {}};
            around(f.centre + glm::vec3(0, 2, 0), f.yaw, {f.width, 8.0f, 2.0f}, v);
            out.push_back(v);
        }
        // The countdown start volumes side by side across the road, a little ahead of the start.
        if (extras.countdownStarts > 0) {
            const Section& s = sections_[pointAt(15.0f)];
            const int n = extras.countdownStarts;
            const float each = open ? table_.width : s.width / static_cast<float>(n);
            for (int i = 0; i < n; ++i) {
                const float x = (static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f) * each;
                Volume v{VolumeKind::CountdownStart, "CountdownStart", {}, {}};
                around(s.centre + rightOf(s.yaw) * x + glm::vec3(0, 2, 0), s.yaw,
                       {each, 8.0f, 2.0f}, v);
                out.push_back(v);
            }
        }
        // Coins on the racing line, evenly along its straight stretches where the car is on the
        // ground, from near the start to near the finish.
        if (extras.coins > 0) {
            std::vector<std::size_t> spots;
            for (std::size_t i = 0; i <= finishAt_; ++i) {
                const Section& s = sections_[i];
                if (s.distance < 30.0f || s.distance > shape.finishDistance - 10.0f) continue;
                if (!s.solid || s.airborne || s.top == Surface::Ramp) continue;
                if (std::abs(s.bank) > 0.05f) continue;
                // Straight for ten metres either way: the autopilot is on the line there.
                const std::size_t back = i >= 5 ? i - 5 : 0;
                const std::size_t on = std::min(i + 5, sections_.size() - 1);
                if (std::abs(sections_[back].yaw - s.yaw) > 0.03f ||
                    std::abs(sections_[on].yaw - s.yaw) > 0.03f)
                    continue;
                spots.push_back(i);
            }
            for (int c = 0; c < extras.coins && !spots.empty(); ++c) {
                // From the first place to the last, evenly.
                const std::size_t k = extras.coins > 1
                                          ? (spots.size() - 1) * static_cast<std::size_t>(c) /
                                                static_cast<std::size_t>(extras.coins - 1)
                                          : 0;
                const Section& s = sections_[spots[std::min(k, spots.size() - 1)]];
                Volume v{
                    VolumeKind::Coin, "Coin", s.centre + glm::vec3(0, 1, 0), {1.5f, 1.5f, 1.5f}};
                out.push_back(v);
            }
        }
        // The raised walls' volumes, across the road where each wall begins.
        for (std::size_t w = 0; w < wallAt_.size(); ++w) {
            const Section& s = sections_[wallAt_[w]];
            Volume v{VolumeKind::WallTrigger, "WallTrigger", {}, {}, static_cast<int>(w)};
            around(s.centre + glm::vec3(0, 2, 0), s.yaw, {s.width, 8.0f, 2.0f}, v);
            out.push_back(v);
        }
        const glm::vec3 lo = shape.min, hi = shape.max;
        const glm::vec3 mid = (lo + hi) * 0.5f;
        const glm::vec3 span = hi - lo;
        if (open) {
            // The map's edge: off the slab the car falls onto its out-of-bounds volume.
            out.push_back({VolumeKind::OutOfBounds,
                           "OutOfBounds",
                           {mid.x, lo.y - 6.0f, mid.z},
                           {span.x + 80.0f, 2.0f, span.z + 80.0f}});
            out.push_back({VolumeKind::FallReset,
                           "FallLeft",
                           {hi.x + 50.0f, lo.y - 4.0f, mid.z},
                           {4.0f, 4.0f, span.z + 80.0f}});
            out.push_back({VolumeKind::FallReset,
                           "FallRight",
                           {lo.x - 50.0f, lo.y - 4.0f, mid.z},
                           {4.0f, 4.0f, span.z + 80.0f}});
        } else {
            // Beside the start, on either side, and below and beside every stretch of the road.
            const float w = sections_.front().width;
            out.push_back({VolumeKind::FallReset,
                           "FallLeft",
                           {w * 0.5f + 3.0f, -4.0f, 10.0f},
                           {4.0f, 4.0f, 20.0f}});
            out.push_back({VolumeKind::FallReset,
                           "FallRight",
                           {-w * 0.5f - 3.0f, -4.0f, 10.0f},
                           {4.0f, 4.0f, 20.0f}});
            chunks(shape);
            if (extras.coins > 0) {
                out.push_back({VolumeKind::OutOfBounds,
                               "OutOfBounds",
                               {mid.x, lo.y - 10.0f, mid.z},
                               {span.x + 100.0f, 2.0f, span.z + 100.0f}});
            }
        }
        out.push_back({VolumeKind::FallReset,
                       "FallBelow",
                       {mid.x, lo.y - 25.0f, mid.z},
                       {span.x + 400.0f, 4.0f, span.z + 400.0f}});
    }

    // One fall volume under each stretch of kChunk metres: the box around the stretch's road and
    // twelve metres more on every side, its top well under the lowest edge of the road within reach
    // of the box (a box beside a slope must not reach up to the road further down it).
    void chunks(Shape& shape) const {
        constexpr float kMargin = 12.0f;
        // Each section's lowest corner, once; the sections lie in order of distance.
        std::vector<float> bottoms(sections_.size());
        const glm::vec3* corners = shape.mesh.vertices.data() + cornersAt_;
        for (std::size_t k = 0; k < sections_.size(); ++k) {
            const glm::vec3* c = corners + k * 6;
            bottoms[k] = std::min({c[0].y, c[3].y, c[4].y, c[5].y});
        }
        const auto lowest = [&](float from, float to) {
            const auto first =
                std::lower_bound(sections_.begin(), sections_.end(), from,
                                 [](const Section& s, float d) { return s.distance < d; });
            float low = 1e9f;
            for (auto k = static_cast<std::size_t>(first - sections_.begin());
                 k < sections_.size() && sections_[k].distance <= to; ++k) {
                low = std::min(low, bottoms[k]);
            }
            return low;
        };
        std::size_t i = 0;
        while (i + 1 < sections_.size()) {
            glm::vec3 lo(1e9f), hi(-1e9f);
            const float from = sections_[i].distance;
            std::size_t j = i;
            for (; j < sections_.size(); ++j) {
                widen(lo, hi, boxes_[j]);
                if (sections_[j].distance - from >= kChunk) break;
            }
            j = std::min(j, sections_.size() - 1);
            const float reach = kMargin + kChunk;
            const float top = lowest(from - reach, sections_[j].distance + reach) - 1.5f;
            Volume v{VolumeKind::FallReset, "FallBeside", {}, {}};
            v.center = {(lo.x + hi.x) * 0.5f, top - 3.0f, (lo.z + hi.z) * 0.5f};
            v.size = {hi.x - lo.x + 2.0f * kMargin, 6.0f, hi.z - lo.z + 2.0f * kMargin};
            shape.volumes.push_back(v);
            i = std::max(j, i + 1);
        }
    }

  public:
    [[nodiscard]] std::size_t pointAt(float distance) const {
        for (std::size_t i = 0; i < sections_.size(); ++i) {
            if (sections_[i].distance >= distance) return i;
        }
        return sections_.size() - 1;
    }

  private:
    const Table& table_;
    std::vector<Section> sections_;
    std::size_t cornersAt_ = 0;  // the first section's corners among the mesh's vertices
    std::vector<Box> boxes_;     // the bounds of each section's corners
    std::vector<float> speeds_;
    std::vector<std::size_t> wallAt_;
    std::size_t finishAt_ = 0;
};

}  // namespace

float lengthOf(const Piece& p) {
    switch (p.kind) {
        case PieceKind::Jump:
            return p.length + p.gap + 16.0f;  // the landing
        case PieceKind::Platforms:
            return p.length * static_cast<float>(p.count) +
                   p.gap * static_cast<float>(std::max(p.count - 1, 0));
        default:
            return p.length;
    }
}

float difficulty(const Table& table) {
    float score = 0.0f;
    float length = 0.0f;
    for (const Piece& p : table.pieces) {
        length += lengthOf(p);
        switch (p.kind) {
            case PieceKind::Curve:
                score += std::abs(p.turn) / p.radius * 2.0f;
                break;
            case PieceKind::Jump:
                score += p.gap * 0.5f + p.rise;
                break;
            case PieceKind::Beam:
                score += p.length / p.width * 0.3f;
                break;
            case PieceKind::Platforms:
                score += static_cast<float>(p.count - 1) * p.gap * 0.6f;
                break;
            case PieceKind::Ramp:
                score += std::abs(p.rise) * 0.3f;
                break;
            case PieceKind::Walls:
                score += 0.5f;
                break;
            case PieceKind::Straight:
                break;
        }
    }
    return score + length / 200.0f + (14.0f - table.width) * 0.5f;
}

Shape build(const Table& table, const Extras& extras) {
    Shape shape;
    Layer layer(table);
    for (const Piece& p : table.pieces) layer.piece(p, shape);
    layer.finish(shape, extras);
    return shape;
}

std::shared_ptr<const Shape> shapeOf(const Table& table, const Extras& extras) {
    using Key = std::tuple<const Table*, int, int, bool>;
    static std::mutex guard;
    static std::map<Key, std::shared_ptr<const Shape>> built;
    const Key key{&table, extras.coins, extras.countdownStarts, extras.finish};
    const std::lock_guard<std::mutex> lock(guard);
    auto& slot = built[key];
    if (!slot) slot = std::make_shared<const Shape>(build(table, extras));
    return slot;
}

std::size_t pointAt(const std::vector<LinePoint>& line, float distance) {
    const auto it = std::lower_bound(line.begin(), line.end(), distance,
                                     [](const LinePoint& p, float d) { return p.distance < d; });
    if (it == line.end()) return line.empty() ? 0 : line.size() - 1;
    return static_cast<std::size_t>(it - line.begin());
}

}  // namespace sd::track
