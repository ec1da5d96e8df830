#include "game/track.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/level_content.hpp"
#include "game/tracks.hpp"

namespace sd::track {
namespace {

int countOf(const Shape& shape, VolumeKind kind) {
    int n = 0;
    for (const Volume& v : shape.volumes) n += v.kind == kind;
    return n;
}

bool inside(const Volume& v, const glm::vec3& p) {
    const glm::vec3 d = glm::abs(p - v.center);
    return d.x <= v.size.x * 0.5f && d.y <= v.size.y * 0.5f && d.z <= v.size.z * 0.5f;
}

// The shape's parts agree with each other: a closed, indexed mesh with a kind per triangle, a
// continuous centre line from the start to past the finish, and the volumes where they belong.
TEST(TrackBuilder, BuildsOneConsistentShapeFromATable) {
    constexpr Piece pieces[] = {straight(40),   curve(40, 90, 10),   walls(30, -1),
                                jump(10, 2.0f), platforms(3, 12, 3), beam(30, 4),
                                ramp(30, 3),    straight(30)};
    const Table table{"test", 12.0f, pieces};
    const Shape shape = build(table, {.coins = 6, .countdownStarts = 2});

    ASSERT_EQ(shape.mesh.indices.size() % 3, 0u);
    EXPECT_EQ(shape.mesh.kinds.size(), shape.mesh.indices.size() / 3);
    for (std::uint32_t i : shape.mesh.indices) ASSERT_LT(i, shape.mesh.vertices.size());

    float expected = 0.0f;
    for (const Piece& p : pieces) {
        expected += p.kind == PieceKind::Platforms ? p.length * p.count + p.gap * (p.count - 1)
                                                   : p.length + p.gap;
        if (p.kind == PieceKind::Jump) expected += 16.0f;  // the landing
    }
    EXPECT_NEAR(shape.finishDistance, expected, 0.01f);
    ASSERT_FALSE(shape.line.empty());
    EXPECT_EQ(shape.line[pointAt(shape.line, 0.0f)].position, glm::vec3(0.0f));
    EXPECT_LT(shape.line.front().position.z, -4.0f) << "road under the car's rear wheels";
    for (std::size_t i = 1; i < shape.line.size(); ++i) {
        const float step = shape.line[i].distance - shape.line[i - 1].distance;
        ASSERT_GT(step, 0.0f);
        const glm::vec3 d = shape.line[i].position - shape.line[i - 1].position;
        ASSERT_LE(std::hypot(d.x, d.z), step + 0.01f);
    }
    EXPECT_GT(shape.line.back().distance, shape.finishDistance) << "road beyond the finish";

    // The curve turned the heading 90 degrees right: from +z to -x.
    const LinePoint& after = shape.line[pointAt(shape.line, 40.0f + 40.0f * 1.5708f + 1.0f)];
    EXPECT_NEAR(after.forward.x, -1.0f, 0.02f);

    // Gaps: the jump's and the platforms' have no ground; the jump asks for a speed.
    int gaps = 0;
    float jumpSpeed = 0.0f;
    for (const LinePoint& p : shape.line) {
        gaps += !p.ground;
        jumpSpeed = std::max(jumpSpeed, p.jumpSpeed);
    }
    EXPECT_GT(gaps, 5);
    EXPECT_GT(jumpSpeed, 10.0f);
    EXPECT_LT(jumpSpeed, 30.0f);
    EXPECT_EQ(shape.jumps, 1);

    EXPECT_EQ(countOf(shape, VolumeKind::Finish), 1);
    EXPECT_EQ(countOf(shape, VolumeKind::Coin), 6);
    EXPECT_EQ(countOf(shape, VolumeKind::CountdownStart), 2);
    EXPECT_EQ(countOf(shape, VolumeKind::WallTrigger), 1);
    EXPECT_EQ(countOf(shape, VolumeKind::OutOfBounds), 1);
    ASSERT_EQ(shape.walls.size(), 1u);

    // Coins lie on the ground of the line; every point of the line has a fall volume within eight
    // metres below it and none reaches up to the road.
    for (const Volume& v : shape.volumes) {
        if (v.kind == VolumeKind::Coin) {
            bool onLine = false;
            for (const LinePoint& q : shape.line) {
                onLine =
                    onLine ||
                    (q.ground && glm::length(q.position + glm::vec3(0, 1, 0) - v.center) < 0.01f);
            }
            EXPECT_TRUE(onLine);
        }
    }
    for (const LinePoint& p : shape.line) {
        bool below = false;
        for (const Volume& v : shape.volumes) {
            if (v.kind != VolumeKind::FallReset) continue;
            EXPECT_FALSE(inside(v, p.position + glm::vec3(0, 0.3f, 0)))
                << v.name << " at " << p.distance;
            for (float down = 2.0f; down <= 8.0f; down += 0.5f) {
                below = below || inside(v, p.position - glm::vec3(0, down, 0));
            }
        }
        EXPECT_TRUE(below) << "nothing under the line at " << p.distance;
    }
}

TEST(TrackBuilder, AFreeRoamMapIsOneSlabWithTheCoinsOverIt) {
    constexpr Piece tour[] = {straight(40), curve(30, 180), straight(40), curve(30, -180)};
    const Table table{"map", 12.0f, tour, 200.0f};
    const Shape shape = build(table, {.coins = 10, .countdownStarts = 2, .finish = false});
    EXPECT_EQ(countOf(shape, VolumeKind::Finish), 0);
    EXPECT_EQ(countOf(shape, VolumeKind::Coin), 10);
    EXPECT_EQ(countOf(shape, VolumeKind::OutOfBounds), 1);
    EXPECT_NEAR(shape.max.x - shape.min.x, 200.0f, 0.01f);
    for (Surface k : shape.mesh.kinds) EXPECT_TRUE(k == Surface::Ground || k == Surface::Edge);
}

TEST(TrackBuilder, TheSameTableGivesTheSameShape) {
    const Shape a = build(tracks::kRiroDedo1Track);
    const Shape b = build(tracks::kRiroDedo1Track);
    EXPECT_EQ(a.mesh.vertices, b.mesh.vertices);
    EXPECT_EQ(a.line.size(), b.line.size());
    EXPECT_GT(a.length, 300.0f);
}

// Every shipped track, as its level or map builds it: whole triangles of three distinct corners
// (a mesh list written short would end in triangles of the first vertex), one kind each, and
// bounds that hold every corner and are reached by some.
TEST(TrackBuilder, EveryShippedTrackIsAMeshOfWholeTrianglesInsideItsBounds) {
    std::vector<std::pair<const Table*, Extras>> built;
    for (const auto& level : level_content::kLevels) {
        const auto* run = level.coinRun;
        built.push_back({level.track, {run ? run->coins : 0, run ? run->startVolumes : 0, true}});
    }
    for (const auto& map : level_content::kFreeRoamMaps) {
        built.push_back({map.track, {map.run.coins, map.run.startVolumes, false}});
    }
    for (const auto& [table, extras] : built) {
        SCOPED_TRACE(std::string(table->name));
        const Shape shape = build(*table, extras);
        const Mesh& m = shape.mesh;
        ASSERT_EQ(m.indices.size() % 3, 0u);
        ASSERT_EQ(m.kinds.size(), m.indices.size() / 3);
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const std::uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
            ASSERT_LT(std::max({a, b, c}), m.vertices.size());
            ASSERT_TRUE(a != b && b != c && a != c) << "triangle " << t / 3;
        }
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const glm::vec3& v : m.vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        EXPECT_EQ(shape.min, lo);
        EXPECT_EQ(shape.max, hi);
    }
}

}  // namespace
}  // namespace sd::track
