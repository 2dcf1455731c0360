// The scene's look, read back from a real window (Mesa's software renderer
// under xvfb-run): the sky fills only what no mesh covers, blob shadows
// darken the ground under the objects that should have one (once each), and
// the hemisphere ambient lights up- and down-facing faces differently.
// Skipped when no display can be opened.
#ifdef FOREST_HAS_WINDOW
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "WindowFixture.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "render/Frontend.h"

namespace {

namespace meshes = engine::meshes;

class WorldLook : public rendertest::WindowTest {
protected:
    static void SetUpTestSuite() { openWindow("森林 look test", 200, 150); }
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        settings().fog = false;
        settings().ambient = glm::vec3(0.5f);
        // No sun: faces show their colour times the ambient alone.
        engine::GameObject& sun = world.create("Sun");
        sun.addComponent<engine::Light>().intensity = 0.0f;
    }
    engine::RenderSettings& settings() { return world.service<engine::RenderSettings>(); }
    engine::Camera& camera(glm::vec3 at, glm::vec3 euler) {
        engine::GameObject& cam = world.create("Main Camera");
        cam.transform().setPosition(at);
        cam.transform().setEulerAngles(euler);
        engine::Camera& c = cam.addComponent<engine::Camera>();
        c.clearColor = {1.0f, 0.0f, 1.0f, 1.0f};  // magenta: never part of the look
        return c;
    }
    // A white floor seen from straight above.
    void floorFromAbove() {
        camera({0, 10, 0}, {90, 0, 0});
        add("Floor", meshes::plane({60, 60}, 1, {1, 1, 1, 1}), {0, 0, 0});
    }
    // Pixel at x from the left, y from the bottom.
    glm::ivec3 pixel(int x, int y) { return draw().at(x, y); }
    glm::ivec3 centre() {
        const glm::ivec2 size = frontend->drawableSize();
        return pixel(size.x / 2, size.y / 2);
    }
    static bool near(glm::ivec3 a, glm::ivec3 b, int tolerance = 10) {
        return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
    }
};

TEST_F(WorldLook, TheSkyRunsFromHorizonToZenithBehindTheMeshes) {
    auto& s = settings();
    s.sky = true;
    s.skyZenith = {0.0f, 0.0f, 1.0f};
    s.skyHorizon = {1.0f, 1.0f, 1.0f};
    camera({0, 1, 0}, {0, 0, 0});  // looking at the horizon
    const glm::ivec2 size = frontend->drawableSize();
    const glm::ivec3 horizon = pixel(size.x / 2, size.y / 2 + 2), high = pixel(size.x / 2, size.y - 2);
    EXPECT_TRUE(near(horizon, {255, 255, 255}, 40)) << ::testing::PrintToString(horizon);
    EXPECT_LT(high.x, horizon.x - 40) << "bluer towards the zenith";
    EXPECT_GT(high.z, 200);
    const int calls = frontend->renderer().stats().drawCalls;
    EXPECT_EQ(calls, 1);

    // A mesh in front hides the sky; without the sky the clear colour shows.
    add("Wall", meshes::box({20, 20, 1}, {0, 1, 0, 1}), {0, 1, 5});
    EXPECT_TRUE(near(pixel(size.x / 2, size.y - 2), {0, 128, 0}, 12));
    world.destroy(*world.find("Wall"));
    world.step(0.0f);
    s.sky = false;
    EXPECT_TRUE(near(pixel(size.x / 2, size.y - 2), {255, 0, 255}, 2));
}

// The sky is drawn only above the rows that a floor fills from edge to edge;
// a floor with a gap does not count, and the sky shows through the gap.
TEST_F(WorldLook, TheSkyIsLeftOutWhereAFloorFillsTheView) {
    auto& s = settings();
    s.sky = true;
    s.skyZenith = {0.0f, 0.0f, 1.0f};
    s.skyHorizon = {1.0f, 1.0f, 1.0f};
    s.skyGround = {1.0f, 0.0f, 0.0f};
    const glm::ivec2 size = frontend->drawableSize();
    // At the horizon over a wide floor: floor below, sky above, both drawn.
    camera({0, 1, 0}, {0, 0, 0});
    add("Floor", meshes::plane({400, 400}, 4, {1, 1, 1, 1}), {0, 0, 0});
    EXPECT_TRUE(near(pixel(size.x / 2, 2), {128, 128, 128}, 3)) << ::testing::PrintToString(pixel(size.x / 2, 2));
    EXPECT_GT(pixel(size.x / 2, size.y - 2).z, 200);
    EXPECT_EQ(frontend->renderer().stats().drawCalls, 2);
    world.destroy(*world.find("Floor"));
    world.destroy(*world.find("Main Camera"));
    world.step(0.0f);

    // Straight down at a floor wider than the view: no sky pass at all.
    floorFromAbove();
    EXPECT_TRUE(near(centre(), {128, 128, 128}, 3));
    EXPECT_EQ(frontend->renderer().stats().drawCalls, 1);
    world.destroy(*world.find("Floor"));
    world.step(0.0f);

    // Two strips with a gap under the camera: their box is full but they are
    // not, so the sky (its below-horizon tone, red) fills the gap.
    add("Strips",
        meshes::merge({meshes::part(meshes::plane({60, 20}, 1, {1, 1, 1, 1}), meshes::place({0, 0, 20})),
                       meshes::part(meshes::plane({60, 20}, 1, {1, 1, 1, 1}), meshes::place({0, 0, -20}))},
                      "strips"),
        {0, 0, 0});
    EXPECT_TRUE(near(centre(), {255, 0, 0}, 12)) << ::testing::PrintToString(centre());
    EXPECT_EQ(frontend->renderer().stats().drawCalls, 2);
}

TEST_F(WorldLook, BlobShadowsDarkenTheGroundUnderTheirObject) {
    floorFromAbove();
    settings().shadowStrength = 0.5f;
    const glm::ivec3 lit = centre();
    ASSERT_TRUE(near(lit, {128, 128, 128}, 3)) << ::testing::PrintToString(lit);
    engine::GameObject& hero = world.create("Hero");
    hero.addComponent<engine::BlobShadow>(1.0f);
    const glm::ivec3 shaded = centre();
    // Half strength at the centre: half the light taken away.
    EXPECT_NEAR(shaded.x, 64, 6);
    EXPECT_EQ(frontend->renderer().stats().drawCalls, 2);
    // Outside the radius nothing changes.
    EXPECT_TRUE(near(pixel(2, 2), lit, 1));
    hero.getComponent<engine::BlobShadow>()->setEnabled(false);
    EXPECT_TRUE(near(centre(), lit, 1));
}

TEST_F(WorldLook, TaggedObjectsCastOneShadowSizedByTheirCollider) {
    floorFromAbove();
    const glm::ivec3 lit = centre();
    engine::GameObject& enemy = world.create("Enemy");
    enemy.setTag("Enemy");
    enemy.addComponent<engine::BoxCollider>().size = {2.0f, 2.0f, 2.0f};
    // A tagged part of the enemy shares its shadow instead of adding one.
    engine::GameObject& part = world.create("Part", &enemy.transform());
    part.setTag("Enemy");
    EXPECT_TRUE(near(centre(), lit, 1)) << "not a listed tag yet";

    settings().shadowTags = {"Player", "Enemy"};
    settings().shadowStrength = 0.5f;
    const glm::ivec3 once = centre();
    EXPECT_NEAR(once.x, 64, 6) << "one shadow, not two stacked";
    // The box's footprint sets the radius: 0.9 of 2 units. At 10 units up
    // with a 60 degree view over 150 pixels, a unit is about 13 pixels.
    const glm::ivec2 size = frontend->drawableSize();
    const float pixelsPerUnit = static_cast<float>(size.y) / (2.0f * 10.0f * std::tan(glm::radians(30.0f)));
    const int inside = static_cast<int>(1.3f * pixelsPerUnit), outside = static_cast<int>(2.0f * pixelsPerUnit);
    EXPECT_LT(pixel(size.x / 2 + inside, size.y / 2).x, lit.x - 3);
    EXPECT_TRUE(near(pixel(size.x / 2 + outside, size.y / 2), lit, 1));
    enemy.setActive(false);
    EXPECT_TRUE(near(centre(), lit, 1)) << "hidden objects cast nothing";
}

TEST_F(WorldLook, HemisphereAmbientLightsUpAndDownFacingFacesApart) {
    auto& s = settings();
    s.ambient = {0.8f, 0.8f, 0.8f};
    s.groundAmbient = {0.2f, 0.2f, 0.2f};
    floorFromAbove();
    EXPECT_NEAR(centre().x, 204, 3);
    // The floor's underside does not exist; a box's bottom face seen from below does.
    world.find("Floor")->setActive(false);
    add("Box", meshes::box({40, 1, 40}, {1, 1, 1, 1}), {0, 5, 0});
    world.find("Main Camera")->transform().setPosition({0, -5, 0});
    world.find("Main Camera")->transform().setEulerAngles({-90, 0, 0});
    EXPECT_NEAR(centre().x, 51, 3);
    // Unset, the ground side takes the sky side's value.
    s.groundAmbient = glm::vec3(-1.0f);
    EXPECT_NEAR(centre().x, 204, 3);
}

// Scenery that stands between the camera and the focus object is drawn
// see-through, so the hero behind a tree stays in view; scenery beside the
// line or behind the hero, and meshes not marked to fade, stay opaque.
TEST_F(WorldLook, SceneryBeforeTheFocusIsDrawnSeeThrough) {
    struct Case {
        const char* name;
        glm::vec3 wallAt;
        bool fades;
        bool seeThrough;  // the hero's red shows through the wall's green at the centre
    };
    const Case cases[] = {
        {"between the camera and the hero", {0, 2, -5}, true, true},
        {"beside the line of sight", {4, 2, -5}, true, false},
        {"behind the hero", {0, 2, 5}, true, false},
        {"between, but not marked to fade", {0, 2, -5}, false, false},
    };
    settings().fadeFocusTag = "Player";
    settings().fadedAlpha = 0.3f;
    camera({0, 2, -10}, {0, 0, 0});
    engine::GameObject& hero = add("Hero", meshes::box({1, 2, 1}, {1, 0, 0, 1}), {0, 2, 0});
    hero.setTag("Player");  // its chest, a unit above its feet, is the point kept in view
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& wall = add("Wall", meshes::box({2, 2, 0.5f}, {0, 1, 0, 1}), c.wallAt);
        wall.getComponent<engine::MeshRenderer>()->fadesWhenInFront = c.fades;
        const glm::ivec3 seen = centre();
        EXPECT_EQ(frontend->renderer().stats().faded, c.seeThrough ? 1 : 0);
        if (c.seeThrough) {
            // 30 % of the wall's green over 70 % of the hero's red (each 128 under the ambient alone).
            EXPECT_TRUE(near(seen, {90, 38, 0}, 12)) << ::testing::PrintToString(seen);
        } else if (c.wallAt.z < 0 && c.wallAt.x == 0) {
            EXPECT_TRUE(near(seen, {0, 128, 0}, 3)) << ::testing::PrintToString(seen);
        } else {
            EXPECT_TRUE(near(seen, {128, 0, 0}, 3)) << ::testing::PrintToString(seen);
        }
        world.destroy(wall);
        world.step(0.0f);
    }
    // Without a focus in the scene nothing fades.
    add("Wall", meshes::box({2, 2, 0.5f}, {0, 1, 0, 1}), {0, 2, -5})
        .getComponent<engine::MeshRenderer>()
        ->fadesWhenInFront = true;
    world.destroy(hero);
    world.step(0.0f);
    EXPECT_TRUE(near(centre(), {0, 128, 0}, 3));
    EXPECT_EQ(frontend->renderer().stats().faded, 0);
}

// A floor with the ground detail keeps its colour on average but varies from
// pixel to pixel (soil, grass, leaves); without it the floor is one flat tone.
TEST_F(WorldLook, GroundDetailVariesTheFloorAroundItsColour) {
    floorFromAbove();
    auto spread = [&](double* mean) {
        const rendertest::Pixels img = draw();
        int lo = 255, hi = 0;
        double sum = 0;
        int n = 0;
        for (int y = 10; y < img.h - 10; y += 3)
            for (int x = 10; x < img.w - 10; x += 3) {
                const int g = img.at(x, y).y;
                lo = std::min(lo, g);
                hi = std::max(hi, g);
                sum += g;
                ++n;
            }
        *mean = sum / n;
        return hi - lo;
    };
    double plainMean = 0, detailMean = 0;
    EXPECT_LE(spread(&plainMean), 1);
    world.find("Floor")->getComponent<engine::MeshRenderer>()->groundDetail = true;
    EXPECT_GE(spread(&detailMean), 40);
    EXPECT_NEAR(detailMean, plainMean, plainMean * 0.2);
}

// A flat floor is drawn by the plain program in the rows beyond the detail's
// reach: the picture is the one the detail program alone gives (here that of
// the same floor with one far corner raised a hair, which keeps it whole).
TEST_F(WorldLook, TheFloorsFarRowsLookTheSameDrawnPlain) {
    settings().ambient = glm::vec3(0.6f);
    camera({0, 3, 0}, {12, 0, 0});  // a shallow look: the floor runs far up the frame
    engine::Mesh flat = meshes::plane({120, 120}, 8, {0.4f, 0.7f, 0.3f, 1});
    engine::Mesh raised = flat;
    raised.positions.back().y = 0.01f;
    auto frameOf = [&](engine::Mesh mesh) {
        engine::GameObject& floor = add("Floor", std::move(mesh), {0, 0, 50});
        floor.getComponent<engine::MeshRenderer>()->groundDetail = true;
        const rendertest::Pixels img = draw();
        const int calls = frontend->renderer().stats().drawCalls;
        world.destroy(floor);
        world.step(0.0f);
        return std::make_pair(img, calls);
    };
    const auto [split, splitCalls] = frameOf(flat);
    const auto [whole, wholeCalls] = frameOf(raised);
    EXPECT_EQ(splitCalls, 2) << "near rows with detail, far rows plain";
    EXPECT_EQ(wholeCalls, 1);
    int differing = 0;
    for (int y = 0; y < split.h; ++y)
        for (int x = 0; x < split.w; ++x) {
            const glm::ivec3 d = glm::abs(split.at(x, y) - whole.at(x, y));
            if (std::max({d.x, d.y, d.z}) > 2) ++differing;
        }
    EXPECT_LE(differing, 10) << differing << " pixels differ";
}

// Beyond its far distance a renderer draws its simpler model.
TEST_F(WorldLook, FarAwayTheSimplerModelIsDrawn) {
    camera({0, 1, 0}, {0, 0, 0});
    engine::GameObject& tree = add("Tree", meshes::sphere(1.0f, 6, 12, {0, 1, 0, 1}), {0, 1, 10});
    auto& look = *tree.getComponent<engine::MeshRenderer>();
    look.farMesh = std::make_shared<engine::Mesh>(meshes::sphere(1.0f, 2, 4, {0, 1, 0, 1}));
    look.farDistance = 20.0f;
    draw();
    const long close = frontend->renderer().stats().triangles;
    tree.transform().setPosition({0, 1, 30});
    draw();
    const long far = frontend->renderer().stats().triangles;
    EXPECT_LT(far * 4, close) << close << " triangles near, " << far << " far";
    EXPECT_GT(far, 0);
}

}  // namespace
#endif
