#include "terminal/track.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "game/car_driver.hpp"
#include "game/track_model.hpp"
#include "level/active_wall.hpp"
#include "level/car_tag.hpp"
#include "level/coin.hpp"
#include "level/coin_reset_collider.hpp"
#include "level/finish_collider.hpp"
#include "level/reset_collider.hpp"
#include "level/timer_trigger.hpp"
#include "platform/engine.hpp"
#include "platform/physics.hpp"
#include "platform/ui.hpp"

namespace sd::term {

namespace {

// Ground up to this height above the car's wheels is driven over; taller is a wall.
constexpr float kKerb = 0.6f;
// The share of the view's width the road may take before the view zooms out, and the share of
// it around its middle the car may wander in before the view follows the car instead.
constexpr float kRoadShare = 0.8f;
constexpr float kCarRoom = 0.8f;
// Shading: one step of the grey ramp per this many metres above or below the car's wheels.
constexpr float kMetresPerShade =
    1.0f;  // A wall this much taller than the wheels stands in the car's way (drawn risen).
constexpr float kRisen = 1.5f;
// The world's grid marks, in metres.
constexpr float kMarkSpacing = 8.0f;

// Colours of the track's own surfaces.
constexpr std::int16_t kField = 22;      // a free-roam map's open ground
constexpr std::int16_t kBeam = 94;       // a narrow beam
constexpr std::int16_t kRampMark = 220;  // the slope mark on a ramp

// The grey of a surface `height` metres above (or below) the car's wheels: lighter above.
std::int16_t shade(float height) {
    const int step = static_cast<int>(std::lround(height / kMetresPerShade));
    return static_cast<std::int16_t>(std::clamp(color::kTrack + step, 233, 251));
}

Style styleOf(TrackCell kind, int x, int y, bool mark) {
    using namespace color;
    switch (kind) {
        case TrackCell::Empty:
        case TrackCell::Marker:
            return {kGrey, kDefaultColor, kDim};
        case TrackCell::Danger:
            return {kDarkRed, kDefaultColor, 0};
        case TrackCell::OpenGround:
            return {mark ? kGrey : kDefaultColor, kField, 0};
        case TrackCell::Ground:
        case TrackCell::Platform:
            return {mark ? kGrey : kDefaultColor, kTrack, 0};
        case TrackCell::Ramp:
            return {kRampMark, kTrack, kBold};
        case TrackCell::Beam:
            return {kWhite, kBeam, 0};
        case TrackCell::Edge:
            return {kWhite, kTrack, kBold};
        case TrackCell::LowWall:
            return {kGrey, kTrack, 0};
        case TrackCell::CountdownStart:
            return {kCyan, kTrack, kBold};
        case TrackCell::Finish:
            return (x + y) % 2 == 0 ? Style{kWhite, kBlack, kBold} : Style{kBlack, kWhite, kBold};
        case TrackCell::Coin:
            return {kYellow, kTrack, kBold};
        case TrackCell::Wall:
            return {kWhite, kRed, kBold};
        case TrackCell::Car:
            return {kBlack, kYellow, kBold};
    }
    return {};
}

char32_t glyphOf(TrackCell kind, bool mark) {
    switch (kind) {
        case TrackCell::Empty:
            return U' ';
        case TrackCell::Marker:
            return U'.';
        case TrackCell::Danger:
            return U'~';
        case TrackCell::Ground:
        case TrackCell::OpenGround:
        case TrackCell::Platform:
            return mark ? U'.' : U' ';
        case TrackCell::Ramp:
            return U'/';
        case TrackCell::Beam:
            return U'=';
        case TrackCell::Edge:
            return U'|';
        case TrackCell::LowWall:
            return U'=';
        case TrackCell::CountdownStart:
            return U'-';
        case TrackCell::Finish:
            return U'#';
        case TrackCell::Coin:
            return U'o';
        case TrackCell::Wall:
            return U'#';
        case TrackCell::Car:
            return U'^';
    }
    return U' ';
}

bool usable(const Collider& c) {
    return c.alive() && c.enabled && c.gameObject().activeInHierarchy();
}

bool isGroundKind(TrackCell k) {
    return k != TrackCell::Empty && k != TrackCell::Marker && k != TrackCell::Danger;
}

// A line's glyph for its way across the screen (`dx` right, `dy` down, in equal units).
char32_t lineGlyph(float dx, float dy) {
    const float ax = std::fabs(dx), ay = std::fabs(dy);
    if (ax < ay * 0.41f) return U'|';
    if (ay < ax * 0.41f) return U'-';
    return (dx > 0.0f) == (dy > 0.0f) ? U'\\' : U'/';
}

}  // namespace

char32_t headingGlyph(const glm::vec3& f) {
    // Screen angle: 0 up (+z), clockwise positive; +x is screen left.
    const float a = std::atan2(-f.x, f.z);
    int octant = static_cast<int>(std::lround(a / (std::numbers::pi_v<float> / 4.0f)));
    octant = ((octant % 8) + 8) % 8;
    static constexpr char32_t kGlyphs[8] = {U'^', U'/', U'>', U'\\', U'v', U'/', U'<', U'\\'};
    return kGlyphs[octant];
}

void TrackView::toCell(float wx, float wz, float& col, float& row) const {
    const float upr = 2.0f * unitsPerColumn_;
    col = static_cast<float>(w_) * 0.5f + (origin_.x - wx) / unitsPerColumn_;
    row = static_cast<float>(h_) * 0.5f + (origin_.y - wz) / upr;
}

void TrackView::rasterise(const glm::vec3& mn, const glm::vec3& mx, TrackCell kind,
                          std::int16_t fg) {
    float c0, r0, c1, r1;
    toCell(mx.x, mx.z, c0, r0);  // +x is left, +z is up: the max corner is the top left
    toCell(mn.x, mn.z, c1, r1);
    const int x0 = static_cast<int>(std::floor(c0));
    const int y0 = static_cast<int>(std::floor(r0));
    // A volume thinner than a cell still takes the cell it lies in.
    const int x1 = std::max(x0, static_cast<int>(std::ceil(c1)) - 1);
    const int y1 = std::max(y0, static_cast<int>(std::ceil(r1)) - 1);
    if (x1 < 0 || y1 < 0 || x0 >= w_ || y0 >= h_) return;
    for (int y = std::max(0, y0); y <= std::min(h_ - 1, y1); ++y) {
        for (int x = std::max(0, x0); x <= std::min(w_ - 1, x1); ++x) {
            const std::size_t i = static_cast<std::size_t>(y * w_ + x);
            if (kind >= cells_[i]) {
                cells_[i] = kind;
                tint_[i] = fg;
            }
        }
    }
}

void TrackView::aimAlongLine(const track::Shape& shape, const glm::vec3& at, const glm::vec3& car,
                             const glm::vec3& forward) {
    const std::vector<track::LinePoint>& line = shape.line;
    // The point nearest the car, searched from where it was at the last draw outwards; a jump
    // elsewhere (a new level, a reset) is found by the whole line.
    const auto distance2 = [&](std::size_t i) {
        const glm::vec3 d = line[i].position + at - car;
        return d.x * d.x + d.z * d.z;
    };
    std::size_t best = std::min(linePoint_, line.size() - 1);
    const std::size_t reach = 40;
    for (std::size_t i = best > reach ? best - reach : 0; i < std::min(line.size(), best + reach);
         ++i) {
        if (distance2(i) < distance2(best)) best = i;
    }
    const float near = line[best].width;
    if (distance2(best) > near * near * 4.0f) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (distance2(i) < distance2(best)) best = i;
        }
    }
    linePoint_ = best;
    const track::LinePoint& here = line[best];
    const float roadColumns = static_cast<float>(w_) * kRoadShare;
    if (here.width > roadColumns * unitsPerColumn_) {
        unitsPerColumn_ = std::min(8.0f, here.width / roadColumns);
    }
    // A quarter of the view ahead along the line, the way the car is going.
    const float aheadMetres = static_cast<float>(h_) * 2.0f * unitsPerColumn_ * 0.25f;
    const bool backwards = glm::dot(forward, here.forward) < 0.0f;
    const float d = here.distance + (backwards ? -aheadMetres : aheadMetres);
    std::size_t target = track::pointAt(line, d);
    if (backwards) {
        while (target > 0 && line[target].distance > d) --target;
    }
    const glm::vec3 look = line[target].position + at;
    origin_ = glm::vec2(look.x, look.z);
    // The car stays in the middle of the view, off the road too.
    const float halfW = static_cast<float>(w_) * 0.5f * kCarRoom * unitsPerColumn_;
    const float halfH = static_cast<float>(h_) * 0.5f * kCarRoom * 2.0f * unitsPerColumn_;
    origin_.x = std::clamp(origin_.x, car.x - halfW, car.x + halfW);
    origin_.y = std::clamp(origin_.y, car.z - halfH, car.z + halfH);
}

void TrackView::rasteriseSurfaces(const track::Shape& shape, const glm::vec3& at) {
    const track::Mesh& mesh = shape.mesh;
    const float upr = 2.0f * unitsPerColumn_;
    const float halfX = static_cast<float>(w_) * 0.5f * unitsPerColumn_;
    const float halfZ = static_cast<float>(h_) * 0.5f * upr;
    const float minX = origin_.x - halfX - at.x, maxX = origin_.x + halfX - at.x;
    const float minZ = origin_.y - halfZ - at.z, maxZ = origin_.y + halfZ - at.z;
    const std::size_t triangles = std::min(mesh.kinds.size(), mesh.indices.size() / 3);
    for (std::size_t t = 0; t < triangles; ++t) {
        TrackCell kind = TrackCell::Ground;
        switch (mesh.kinds[t]) {
            case track::Surface::Road:
                kind = TrackCell::Ground;
                break;
            case track::Surface::Edge:
                kind = TrackCell::Edge;
                break;
            case track::Surface::Ramp:
                kind = TrackCell::Ramp;
                break;
            case track::Surface::Beam:
                kind = TrackCell::Beam;
                break;
            case track::Surface::Platform:
                kind = TrackCell::Platform;
                break;
            case track::Surface::Ground:
                kind = TrackCell::OpenGround;
                break;
            case track::Surface::Wall:
                continue;  // drawn from the wall's own object, which rises
        }
        const std::uint32_t* idx = &mesh.indices[t * 3];
        if (idx[0] >= mesh.vertices.size() || idx[1] >= mesh.vertices.size() ||
            idx[2] >= mesh.vertices.size()) {
            continue;
        }
        const glm::vec3& a = mesh.vertices[idx[0]];
        const glm::vec3& b = mesh.vertices[idx[1]];
        const glm::vec3& c = mesh.vertices[idx[2]];
        if (std::max({a.x, b.x, c.x}) < minX || std::min({a.x, b.x, c.x}) > maxX ||
            std::max({a.z, b.z, c.z}) < minZ || std::min({a.z, b.z, c.z}) > maxZ) {
            continue;
        }
        // The triangle in cell coordinates; a face seen edge-on from above covers nothing.
        float ac, ar, bc, br, cc, cr;
        toCell(a.x + at.x, a.z + at.z, ac, ar);
        toCell(b.x + at.x, b.z + at.z, bc, br);
        toCell(c.x + at.x, c.z + at.z, cc, cr);
        const float area = (bc - ac) * (cr - ar) - (cc - ac) * (br - ar);
        if (std::fabs(area) < 1e-6f) continue;
        // A kerb is a thin strip along the road: its longest side shows the road's way here.
        char32_t along = 0;
        if (kind == TrackCell::Edge) {
            const float sides[3][2] = {{bc - ac, br - ar}, {cc - bc, cr - br}, {ac - cc, ar - cr}};
            int longest = 0;
            float best = -1.0f;
            for (int k = 0; k < 3; ++k) {
                // Rows are about twice as tall as columns are wide.
                const float len = sides[k][0] * sides[k][0] + 4.0f * sides[k][1] * sides[k][1];
                if (len > best) {
                    best = len;
                    longest = k;
                }
            }
            along = lineGlyph(sides[longest][0], 2.0f * sides[longest][1]);
        }
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({ac, bc, cc}))));
        const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(std::max({ac, bc, cc}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({ar, br, cr}))));
        const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(std::max({ar, br, cr}))));
        for (int y = y0; y <= y1; ++y) {
            const float py = static_cast<float>(y) + 0.5f;
            for (int x = x0; x <= x1; ++x) {
                const float px = static_cast<float>(x) + 0.5f;
                const float wa = ((bc - px) * (cr - py) - (cc - px) * (br - py)) / area;
                const float wb = ((cc - px) * (ar - py) - (ac - px) * (cr - py)) / area;
                const float wc = 1.0f - wa - wb;
                if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
                const float height = wa * a.y + wb * b.y + wc * c.y + at.y;
                const std::size_t i = static_cast<std::size_t>(y * w_ + x);
                const bool empty = !isGroundKind(cells_[i]);
                if (empty || height > heights_[i] + 0.05f) {
                    cells_[i] = kind;
                    heights_[i] = height;
                    glyphs_[i] = along;
                }
            }
        }
    }
    for (float& h : heights_) h -= carBottom_;
}

float TrackView::heightAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0.0f;
    return heights_[static_cast<std::size_t>(y * w_ + x)];
}

TrackCell TrackView::cell(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return TrackCell::Empty;
    return cells_[static_cast<std::size_t>(y * w_ + x)];
}

void TrackView::draw(const Engine& engine, const GameObject& car, const Collider* carCollider,
                     Grid& grid, int x0, int y0, int w, int h) {
    w_ = std::max(0, w);
    h_ = std::max(0, h);
    const std::size_t n = static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_);
    cells_.assign(n, TrackCell::Empty);
    tint_.assign(n, kDefaultColor);
    if (n == 0) return;

    const Transform& t = car.transform();
    const glm::vec3 p = t.position();
    glm::vec3 f = t.forward();
    f.y = 0.0f;
    if (!(glm::length(f) > 1e-6f)) f = {0.0f, 0.0f, 1.0f};
    f = glm::normalize(f);

    glm::vec3 carMin = p, carMax = p;
    if (carCollider) colliderBounds(*carCollider, carMin, carMax);
    const float carWidth = std::min(carMax.x - carMin.x, carMax.z - carMin.z);
    unitsPerColumn_ = std::clamp(carWidth > 0.0f ? carWidth * 0.5f : 1.0f, 0.25f, 8.0f);
    const float bottom = carMin.y;
    carBottom_ = bottom;
    heights_.assign(n, 0.0f);
    glyphs_.assign(n, 0);

    // The shape of the track the level shows, where it holds one.
    const track::Shape* shape = nullptr;
    glm::vec3 shapeAt(0.0f);
    for (const Component* c : engine.componentsOf(TrackModel::classInfo())) {
        const auto* model = static_cast<const TrackModel*>(c);
        if (model->alive() && model->gameObject().activeInHierarchy() && model->shape) {
            shape = model->shape.get();
            shapeAt = model->gameObject().transform().position();
            break;
        }
    }
    if (shape && !shape->line.empty()) {
        aimAlongLine(*shape, shapeAt, p, f);
    } else {
        // Look ahead: the car sits below the centre when heading up the screen.
        const float ahead = static_cast<float>(h_) * 2.0f * unitsPerColumn_ * 0.25f;
        origin_ = glm::vec2(p.x + f.x * ahead, p.z + f.z * ahead);
    }
    if (shape) rasteriseSurfaces(*shape, shapeAt);
    const bool shaded = shape != nullptr;

    // A level that gives its track no ground of its own: the track is taken to run from the
    // level's start to its finish line, as wide as the lines drawn across it.
    bool anyGround = false;
    bool lines = false;
    glm::vec3 linesMin(0.0f), linesMax(0.0f);
    float startZ = 0.0f;
    const auto acrossTrack = [&](const GameObject& o, const glm::vec3& mn, const glm::vec3& mx) {
        const GameObject* root = &o;
        while (root->parent()) root = root->parent();
        startZ = lines ? std::min(startZ, root->transform().position().z)
                       : root->transform().position().z;
        linesMin = lines ? glm::min(linesMin, mn) : mn;
        linesMax = lines ? glm::max(linesMax, mx) : mx;
        lines = true;
    };
    for (const Collider* c : engine.physics.colliders()) {
        if (!usable(*c) || c == carCollider) continue;
        const GameObject& o = c->gameObject();
        if (o.compareTag(kCarColliderTag)) continue;
        glm::vec3 mn, mx;
        colliderBounds(*c, mn, mx);
        if (!c->isTrigger && shape) {
            // Beside a built track, a solid object is one of its walls: risen or not yet.
            rasterise(mn, mx, mx.y - bottom >= kRisen ? TrackCell::Wall : TrackCell::LowWall,
                      kDefaultColor);
            continue;
        }
        if (!c->isTrigger) {
            const bool ground = mx.y <= bottom + kKerb;
            anyGround = anyGround || ground;
            rasterise(mn, mx, ground ? TrackCell::Ground : TrackCell::Wall, kDefaultColor);
            continue;
        }
        if (o.getComponent<Coin>()) {
            const MeshRenderer* mesh = o.getComponent<MeshRenderer>();
            if (!mesh || mesh->enabled) rasterise(mn, mx, TrackCell::Coin, kDefaultColor);
        } else if (o.getComponent<FinishCollider>()) {
            rasterise(mn, mx, TrackCell::Finish, kDefaultColor);
            acrossTrack(o, mn, mx);
        } else if (o.getComponent<TimerTrigger>()) {
            rasterise(mn, mx, TrackCell::CountdownStart, kDefaultColor);
            acrossTrack(o, mn, mx);
        } else if (o.getComponent<ActiveWall>()) {
            acrossTrack(o, mn, mx);
        } else if (o.getComponent<ResetCollider>() || o.getComponent<CoinResetCollider>()) {
            // Only the volumes beside the car, not those far below the track.
            if (mx.y >= carMin.y - 1.0f && mn.y <= carMax.y + 1.0f) {
                rasterise(mn, mx, TrackCell::Danger, kDefaultColor);
            }
        }
    }

    if (!shape && !anyGround && lines) {
        rasterise({linesMin.x, 0.0f, std::min(startZ, linesMin.z)}, {linesMax.x, 0.0f, linesMax.z},
                  TrackCell::Ground, kDefaultColor);
    }

    // Walls without a collider of their own are drawn from their transform.
    for (const Component* c : engine.componentsOf(ActiveWall::classInfo())) {
        const auto* wall = static_cast<const ActiveWall*>(c);
        if (!wall->alive() || !wall->gameObject().activeInHierarchy()) continue;
        const GameObject* w = wall->Wall.get();
        if (!w || !w->activeInHierarchy() || w->getComponent<Collider>()) continue;
        glm::vec3 scale(1.0f);
        for (const Transform* tr = &w->transform(); tr; tr = tr->parent()) {
            scale *= glm::abs(tr->localScale);
        }
        const glm::vec3 centre = w->transform().position();
        const glm::vec3 mn = centre - scale * 0.5f, mx = centre + scale * 0.5f;
        rasterise(mn, mx, mx.y - bottom >= kRisen ? TrackCell::Wall : TrackCell::LowWall,
                  kDefaultColor);
    }

    // Track edges: surface cells beside open space (the view's border is not open space).
    const auto open = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return false;
        return !isGroundKind(cells_[static_cast<std::size_t>(y * w_ + x)]);
    };
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            TrackCell& k = cells_[static_cast<std::size_t>(y * w_ + x)];
            if (k == TrackCell::Ground &&
                (open(x - 1, y) || open(x + 1, y) || open(x, y - 1) || open(x, y + 1))) {
                k = TrackCell::Edge;
            }
        }
    }

    // An outline cell's glyph follows the outline: the edge cells next to it above and below.
    const auto edgeAt = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w_ && y < h_ &&
               cells_[static_cast<std::size_t>(y * w_ + x)] == TrackCell::Edge;
    };
    const auto edgeGlyph = [&](int x, int y) {
        if (edgeAt(x, y - 1) || edgeAt(x, y + 1)) {
            return open(x - 1, y) || open(x + 1, y) ? U'|' : U'-';
        }
        if (edgeAt(x - 1, y - 1) || edgeAt(x + 1, y + 1)) return U'\\';
        if (edgeAt(x + 1, y - 1) || edgeAt(x - 1, y + 1)) return U'/';
        return open(x - 1, y) || open(x + 1, y) ? U'|' : U'-';
    };

    // The car, always on top.
    float cc, cr;
    toCell(p.x, p.z, cc, cr);
    carX_ = std::clamp(static_cast<int>(std::floor(cc)), 0, w_ - 1);
    carY_ = std::clamp(static_cast<int>(std::floor(cr)), 0, h_ - 1);
    cells_[static_cast<std::size_t>(carY_ * w_ + carX_)] = TrackCell::Car;

    // Paint, with the world's grid marks on open ground and track.
    const float upr = 2.0f * unitsPerColumn_;
    for (int y = 0; y < h_; ++y) {
        const float wz =
            origin_.y - (static_cast<float>(y) + 0.5f - static_cast<float>(h_) * 0.5f) * upr;
        const float mz = std::fabs(std::remainder(wz, kMarkSpacing));
        for (int x = 0; x < w_; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * w_ + x);
            TrackCell k = cells_[i];
            bool mark = false;
            if (k == TrackCell::Empty || k == TrackCell::Ground || k == TrackCell::OpenGround) {
                const float wx =
                    origin_.x - (static_cast<float>(x) + 0.5f - static_cast<float>(w_) * 0.5f) *
                                    unitsPerColumn_;
                const float mxd = std::fabs(std::remainder(wx, kMarkSpacing));
                mark = mz < upr * 0.5f && mxd < unitsPerColumn_ * 0.5f;
                if (mark && k == TrackCell::Empty) k = TrackCell::Marker;
            }
            Style s = styleOf(k, x, y, mark);
            if (tint_[i] != kDefaultColor && k != TrackCell::Car) s.fg = tint_[i];
            if (shaded && s.bg == color::kTrack) s.bg = shade(heights_[i]);
            char32_t ch = glyphOf(k, mark);
            if (k == TrackCell::Car) ch = headingGlyph(f);
            if (k == TrackCell::Edge) ch = glyphs_[i] ? glyphs_[i] : edgeGlyph(x, y);
            grid.put(x0 + x, y0 + y, ch, s);
        }
    }

    // Name the start and finish lines where they are wide enough to hold the word.
    for (int y = 0; y < h_; ++y) {
        int x = 0;
        while (x < w_) {
            const TrackCell k = cells_[static_cast<std::size_t>(y * w_ + x)];
            if (k != TrackCell::Finish && k != TrackCell::CountdownStart) {
                ++x;
                continue;
            }
            int end = x;
            while (end < w_ && cells_[static_cast<std::size_t>(y * w_ + end)] == k) ++end;
            const std::string_view word = k == TrackCell::Finish ? "FINISH" : "START";
            const int len = static_cast<int>(word.size());
            if (end - x >= len + 2) {
                const int at = x + (end - x - len) / 2;
                grid.text(x0 + at, y0 + y, word, {color::kBlack, color::kCyan, kBold});
            }
            x = end;
        }
    }
}

}  // namespace sd::term
