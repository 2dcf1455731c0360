// The mesh itself: what is cut out, nearest-point snapping, paths and rays,
// building from scene sources, and build failures.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "NavFixture.h"
#include "engine/nav/NavMeshSource.h"

namespace navtest {
namespace {

using engine::NavMeshSource;
using engine::NavMeshSurface;

using MeshQueries = NavFixture;

struct SampleCase {
    const char* what;
    glm::vec3 point;
    float maxDistance;
    int areaMask;
    bool found;
    glm::vec3 expected;  // checked when found
    float tolerance;
};

TEST_F(MeshQueries, SamplePositionSnapsWithinDistanceAndFailsBeyond) {
    // The rock covers |x|, |z| < 2; with the agent radius of 0.5 the mesh starts about 2.5 from its centre.
    const SampleCase cases[] = {
        {"open ground, on the mesh", {10, 0, 10}, 0.1f, engine::kNavAllAreas, true, {10, 0, 10}, 0.01f},
        {"rock centre, 1 unit", {0, 0, 0}, 1.0f, engine::kNavAllAreas, false, {}, 0},
        {"inside the rock near its edge", {1.9f, 0, 0}, 1.0f, engine::kNavAllAreas, true, {2.6f, 0, 0}, 0.15f},
        {"above the ground, too high", {10, 3, 10}, 1.0f, engine::kNavAllAreas, false, {}, 0},
        {"above the ground, in reach", {10, 3, 10}, 3.5f, engine::kNavAllAreas, true, {10, 0, 10}, 0.01f},
        {"beyond the ground's edge, too far", {24, 0, 0}, 1.0f, engine::kNavAllAreas, false, {}, 0},
        // The edge is eroded by the agent radius and simplified by up to 1.3 cells.
        {"beyond the ground's edge, in reach", {20.6f, 0, 0}, 1.6f, engine::kNavAllAreas, true, {19.4f, 0, 0}, 0.3f},
        {"walkable area mask", {10, 0, 10}, 1.0f, 1 << engine::kNavWalkableArea, true, {10, 0, 10}, 0.01f},
        {"mask of another area", {10, 0, 10}, 1.0f, 1 << 3, false, {}, 0},
        {"empty mask", {10, 0, 10}, 1.0f, 0, false, {}, 0},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<glm::vec3> hit = nav().samplePosition(c.point, c.maxDistance, c.areaMask);
        ASSERT_EQ(hit.has_value(), c.found);
        if (!c.found) continue;
        EXPECT_NEAR(hit->x, c.expected.x, c.tolerance);
        EXPECT_NEAR(hit->y, c.expected.y, 0.01f);
        EXPECT_NEAR(hit->z, c.expected.z, c.tolerance);
        EXPECT_LE(glm::distance(*hit, c.point), c.maxDistance + 1e-4f);
    }
    // From the rock's centre with room enough: a point on the rim round it, about 2.6 out.
    const std::optional<glm::vec3> rim = nav().samplePosition({0, 0, 0}, 3.0f);
    ASSERT_TRUE(rim.has_value());
    const float out = std::max(std::abs(rim->x), std::abs(rim->z));
    EXPECT_GT(out, 2.4f);
    EXPECT_LT(out, 2.8f);
}

TEST_F(MeshQueries, RockIsCutOutOfTheMesh) {
    EXPECT_FALSE(nav().isOnMesh({0, 0, 0}));
    EXPECT_FALSE(nav().isOnMesh({1.5f, 0, -1.5f}));
    EXPECT_FALSE(nav().isOnMesh({2.2f, 0, 0}));  // within the agent radius of the rock
    EXPECT_TRUE(nav().isOnMesh({3.0f, 0, 0}));
    EXPECT_TRUE(nav().isOnMesh({-15, 0, 15}));
    EXPECT_TRUE(nav().isOnMesh({-15, 0.3f, 15}));   // within the climb height
    EXPECT_FALSE(nav().isOnMesh({-15, 1.0f, 15}));  // in the air
    EXPECT_FALSE(nav().isOnMesh({-15, 0, 20.5f}));  // beside the ground
    EXPECT_GT(nav().polygonCount(), 0);
}

TEST_F(MeshQueries, PathGoesAroundTheRockAndRayStopsAtIt) {
    const std::vector<glm::vec3> path = nav().findPath({-6, 0, 0.2f}, {6, 0, 0.2f});
    ASSERT_GE(path.size(), 3u);  // at least one corner besides the ends
    EXPECT_NEAR(path.front().x, -6.0f, 0.01f);
    EXPECT_NEAR(path.back().x, 6.0f, 0.01f);
    float length = 0.0f;
    for (std::size_t i = 1; i < path.size(); ++i) {
        length += glm::distance(path[i - 1], path[i]);
        for (float t = 0.0f; t <= 1.0f; t += 0.05f)
            EXPECT_FALSE(insideRock(glm::mix(path[i - 1], path[i], t), 0.4f)) << "segment " << i << " at " << t;
    }
    EXPECT_GT(length, 12.5f);

    const std::optional<glm::vec3> blocked = nav().raycast({-6, 0, 0}, {6, 0, 0});
    ASSERT_TRUE(blocked.has_value());
    EXPECT_NEAR(blocked->x, -2.5f, 0.2f);
    EXPECT_FALSE(nav().raycast({-6, 0, 8}, {6, 0, 8}).has_value());

    // A target off the mesh snaps to the nearest point; nothing near gives no path.
    EXPECT_TRUE(nav().findPath({-6, 0, 0}, {25, 0, 0}).empty());
}

TEST_F(MeshQueries, RotatedObstacleCutsAlongItsOwnAxes) {
    // A long thin box turned 45 degrees: its ends lie where its transform puts them.
    engine::NavMeshDef def = groundDef(false);
    def.geometry.addObstacleBox({0, 1, 0}, {10, 2, 1}, 45.0f);
    ASSERT_TRUE(nav().build(def));
    GameObject& probe = world.create("probe");
    probe.transform().setEulerAngles({0, 45, 0});
    const glm::vec3 end = probe.transform().right() * 4.5f;     // inside the box, near its end
    const glm::vec3 side = probe.transform().forward() * 4.5f;  // across it, open ground
    EXPECT_FALSE(nav().isOnMesh(end));
    EXPECT_FALSE(nav().isOnMesh(-end));
    EXPECT_TRUE(nav().isOnMesh(side));
    EXPECT_TRUE(nav().isOnMesh(-side));
}

TEST(MeshBuild, FailsCleanlyWithoutWalkableGeometry) {
    World world;
    NavMesh& nav = world.service<NavMesh>();
    struct Case {
        const char* what;
        engine::NavMeshDef def;
    };
    Case cases[3];
    cases[0].what = "no geometry";
    cases[1].what = "a wall only";
    {
        const glm::vec3 v[3] = {{0, 0, 0}, {0, 5, 0}, {5, 0, 0}};
        const std::uint32_t i[3] = {0, 1, 2};
        cases[1].def.geometry.addTriangles(v, i);
    }
    cases[2].what = "bad settings";
    cases[2].def = groundDef(false);
    cases[2].def.settings.cellSize = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.log().clear();
        EXPECT_FALSE(nav.build(c.def));
        EXPECT_FALSE(nav.built());
        EXPECT_TRUE(world.log().contains("NavMesh: build failed"));
        EXPECT_FALSE(nav.samplePosition({0, 0, 0}, 10.0f).has_value());
        EXPECT_TRUE(nav.findPath({0, 0, 0}, {1, 0, 1}).empty());
    }
    // A later good build works, and a failed one drops the old mesh.
    ASSERT_TRUE(nav.build(groundDef(false)));
    EXPECT_TRUE(nav.isOnMesh({0, 0, 0}));
    EXPECT_FALSE(nav.build(cases[0].def));
    EXPECT_FALSE(nav.isOnMesh({0, 0, 0}));
}

TEST_F(MeshQueries, RebuildOfTheSameInputsReusesTheTileAndAnswersTheSame) {
    // The fixture built the rock's mesh once; a path, a ray and the polygon count describe it.
    const int polygons = nav().polygonCount();
    const std::vector<glm::vec3> path = nav().findPath({-6, 0, 0.2f}, {6, 0, 0.2f});
    const std::optional<glm::vec3> blocked = nav().raycast({-6, 0, 0}, {6, 0, 0});
    ASSERT_EQ(nav().stats().tilesReused, 0u);

    // Another input in between: built afresh, the rock gone.
    ASSERT_TRUE(nav().build(groundDef(false)));
    EXPECT_EQ(nav().stats().tilesReused, 0u);
    EXPECT_TRUE(nav().isOnMesh({0, 0, 0}));
    // The same inputs again, twice: a copy each time, which Detour's links
    // (written into the tile it is given) must not have touched.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(nav().build(groundDef(true)));
        EXPECT_EQ(nav().stats().tilesReused, static_cast<std::uint64_t>(round));
        EXPECT_EQ(nav().polygonCount(), polygons);
        EXPECT_FALSE(nav().isOnMesh({0, 0, 0}));
        EXPECT_EQ(nav().findPath({-6, 0, 0.2f}, {6, 0, 0.2f}), path);
        EXPECT_EQ(nav().raycast({-6, 0, 0}, {6, 0, 0}), blocked);
    }
    // An input whose obstacle lies a millimetre over is built, not reused.
    engine::NavMeshDef moved = groundDef(false);
    moved.geometry.addObstacleBox(glm::vec3(0.001f, 1.0f, 0.0f), glm::vec3(4.0f, 2.0f, 4.0f));
    ASSERT_TRUE(nav().build(moved));
    EXPECT_EQ(nav().stats().tilesReused, 2u);
}

// A scene that carries its geometry on objects, as the battle scene does.
void forestLikeScene(World& world) {
    GameObject& ground = world.create("Ground");
    auto& g = ground.addComponent<NavMeshSource>(NavMeshSource::Shape::Plane, false);
    g.size = {40, 0, 40};
    GameObject& tree = world.create("Tree");
    tree.transform().setPosition({5, 0, 5});
    auto& t = tree.addComponent<NavMeshSource>(NavMeshSource::Shape::Cylinder, true);
    t.radius = 1.0f;
    t.height = 4.0f;
    t.center = {0, 2, 0};
    GameObject& rock = world.create("Rock");
    rock.transform().setPosition({-6, 0.5f, -6});
    rock.transform().setLocalScale({2, 1, 2});
    rock.addComponent<NavMeshSource>(NavMeshSource::Shape::Box, true);  // a 2 x 1 x 2 rock once scaled
    // An agent made before the surface wakes is placed once the mesh exists.
    GameObject& walker = world.create("Walker");
    walker.transform().setPosition({-10, 0.3f, 10});
    walker.addComponent<NavMeshAgent>();
    world.create("NavSurface").addComponent<NavMeshSurface>();
}

TEST(MeshBuild, SceneSourcesBuildTheMeshWhenTheSurfaceWakes) {
    World world;
    world.registerScene("Forest", forestLikeScene);
    world.registerScene("Empty", [](World& w) { w.create("Nothing"); });
    world.loadSceneNow("Forest");
    NavMesh& nav = world.service<NavMesh>();
    ASSERT_TRUE(nav.built());
    EXPECT_TRUE(nav.isOnMesh({0, 0, 0}));
    EXPECT_FALSE(nav.isOnMesh({5, 0, 5}));     // tree trunk
    EXPECT_FALSE(nav.isOnMesh({5, 0, 6.3f}));  // trunk radius 1 plus agent radius
    EXPECT_TRUE(nav.isOnMesh({5, 0, 7.0f}));
    EXPECT_FALSE(nav.isOnMesh({-6.8f, 0, -6.8f}));  // scaled rock
    EXPECT_TRUE(nav.isOnMesh({-8.0f, 0, -8.0f}));

    NavMeshAgent* walker = world.find("Walker")->getComponent<NavMeshAgent>();
    EXPECT_TRUE(walker->isOnNavMesh());
    EXPECT_NEAR(walker->transform().position().y, 0.0f, 0.05f);  // put down onto the ground

    // Leaving the scene drops its mesh.
    world.loadSceneNow("Empty");
    EXPECT_FALSE(nav.built());
    EXPECT_EQ(nav.registeredAgents(), 0u);
}

}  // namespace
}  // namespace navtest
