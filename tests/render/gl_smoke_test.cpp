// Opens a real window with Mesa's software renderer (CI wraps the tests in
// xvfb-run), draws meshes and text, and reads the pixels back. Skipped when
// no display can be opened.
#ifdef FOREST_HAS_WINDOW
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "WindowFixture.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "render/Benchmark.h"
#include "render/Font.h"
#include "render/Frontend.h"
#include "support/Files.h"

namespace {

namespace meshes = engine::meshes;

using rendertest::Pixels;

class GlSmoke : public rendertest::WindowTest {
protected:
    static void SetUpTestSuite() { openWindow("森林 test", 320, 240); }

    // A camera 10 units above the origin looking straight down, sky blue.
    engine::Camera& topCamera() {
        engine::GameObject& cam = world.create("Main Camera");
        cam.transform().setPosition({0, 10, 0});
        cam.transform().setEulerAngles({90, 0, 0});
        engine::Camera& c = cam.addComponent<engine::Camera>();
        c.clearColor = {0.2f, 0.4f, 0.8f, 1.0f};
        world.service<engine::RenderSettings>().fog = false;
        return c;
    }
    // A screen-space canvas with one child graphic stretched over [anchorMin, anchorMax].
    template <class G, class... Args>
    G& overlayGraphic(glm::vec2 anchorMin, glm::vec2 anchorMax, Args&&... args) {
        if (!canvas) {
            canvas = &world.create("Canvas");
            canvas->addComponent<engine::ui::Canvas>().referenceResolution = {640, 480};
            engine::ui::rectOf(*canvas);
        }
        engine::GameObject& o = world.create("Graphic", &canvas->transform());
        engine::ui::rectOf(o).set(anchorMin, anchorMax, {0.5f, 0.5f}, {0, 0}, {0, 0});
        return o.addComponent<G>(std::forward<Args>(args)...);
    }
    // White pixels where a 40-point label at (10, 10) is drawn.
    static int whiteNearTheCorner(const Pixels& img) {
        int white = 0;
        for (int y = 5; y < 60; ++y)
            for (int x = 5; x < 100; ++x) {
                const glm::ivec3 p = img.at(x, y);
                if (p.x > 200 && p.y > 200 && p.z > 200) ++white;
            }
        return white;
    }
    static bool near(glm::ivec3 a, glm::ivec3 b, int tolerance = 12) {
        return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
    }

    engine::GameObject* canvas = nullptr;
};

TEST_F(GlSmoke, DrawsMeshesOverTheSkyAndTextOverThem) {
    topCamera();
    add("Ground", meshes::plane({100, 100}, 1, {0.1f, 0.8f, 0.1f, 1}), {0, 0, 0});
    add("Box", meshes::box({2, 2, 2}, {1, 0.1f, 0.1f, 1}), {0, 0, 0});
    Pixels img = draw();
    ASSERT_EQ(img.rgba.size(), static_cast<std::size_t>(img.w) * img.h * 4);
    const glm::ivec3 centre = img.at(img.w / 2, img.h / 2), edge = img.at(4, 4);
    EXPECT_GT(centre.x, 100);  // the red box
    EXPECT_LT(centre.y, 80);
    EXPECT_GT(edge.y, 100);  // the green ground around it
    EXPECT_LT(edge.x, 80);
    EXPECT_EQ(frontend->renderer().stats().drawCalls, 2);

    ASSERT_TRUE(frontend->renderer().hasFont()) << "install fonts-wqy-microhei or set FOREST_FONT";
    frontend->renderer().queueText("背包", {10.0f, 10.0f}, 40.0f, {1, 1, 1, 1});
    img = draw();
    EXPECT_GT(whiteNearTheCorner(img), 50);
    EXPECT_GT(frontend->renderer().stats().uiQuads, 0);
}

// The atlases start small and grow; a frame whose texts outgrow the glyph
// atlas is laid out again in the larger one, so what came after the overflow
// is still drawn in that same frame.
TEST_F(GlSmoke, TextQueuedAfterTheGlyphAtlasFillsIsDrawnInTheSameFrame) {
    ASSERT_TRUE(frontend->renderer().hasFont()) << "install fonts-wqy-microhei or set FOREST_FONT";
    // 80 large glyphs not drawn before (about 1.6 million texels: more than
    // a 1024-texel atlas holds), off to the right of the window.
    std::string many;
    for (char32_t cp = 0x5000; cp < 0x5050; ++cp) many += render::encodeUtf8(cp);
    frontend->renderer().queueText(many, {400.0f, 100.0f}, 150.0f, {1, 1, 1, 1});
    frontend->renderer().queueText("背包", {10.0f, 10.0f}, 40.0f, {1, 1, 1, 1});
    const Pixels img = draw();
    EXPECT_GT(whiteNearTheCorner(img), 50);
}

TEST_F(GlSmoke, SingleSidedFacesAreCulledFromBehind) {
    engine::Camera& cam = topCamera();
    add("Ground", meshes::plane({100, 100}, 1, {0.1f, 0.8f, 0.1f, 1}), {0, 0, 0});
    EXPECT_GT(draw().at(160, 120).y, 100);
    // From below, the plane shows its back: culled, so the sky shows.
    cam.transform().setPosition({0, -10, 0});
    cam.transform().setEulerAngles({-90, 0, 0});
    const glm::ivec3 p = draw().at(160, 120);
    EXPECT_NEAR(p.x, 51, 2);
    EXPECT_NEAR(p.z, 204, 2);
}

TEST_F(GlSmoke, ManyRenderersOfOneMeshAreOneDrawAndUnseenOnesAreCulled) {
    topCamera();
    auto mesh = std::make_shared<engine::Mesh>(meshes::capsule(0.3f, 1.8f, 8, 2, {0.9f, 0.6f, 0.2f, 1}));
    for (int i = 0; i < 50; ++i) {
        engine::GameObject& o = world.create("Enemy");
        o.transform().setPosition({static_cast<float>(i % 10) - 4.5f, 0, static_cast<float>(i / 10) - 2.0f});
        o.addComponent<engine::MeshRenderer>(mesh);
    }
    engine::GameObject& far = world.create("Behind");
    far.transform().setPosition({0, 30, 0});  // above the camera, out of view
    far.addComponent<engine::MeshRenderer>(mesh);
    engine::GameObject& hidden = world.create("Hidden");
    hidden.addComponent<engine::MeshRenderer>(mesh).visible = false;
    engine::GameObject& inactive = world.create("Inactive");
    inactive.addComponent<engine::MeshRenderer>(mesh);
    inactive.setActive(false);
    draw();
    const render::RenderStats& st = frontend->renderer().stats();
    EXPECT_EQ(st.drawCalls, 1);
    EXPECT_EQ(st.meshInstances, 50);
    EXPECT_EQ(st.culled, 1);
    EXPECT_EQ(st.triangles, 50 * static_cast<long>(mesh->triangleCount()));
}

TEST_F(GlSmoke, ABrokenMeshIsSkippedWithOneLogLine) {
    topCamera();
    engine::Mesh bad = meshes::box({1, 1, 1}, {1, 1, 1, 1});
    bad.name = "broken";
    bad.indices.push_back(9999);
    bad.indices.push_back(0);
    bad.indices.push_back(1);
    add("A", bad, {0, 0, 0});
    draw();
    draw();
    EXPECT_EQ(world.log().count("mesh 'broken'"), 1u);
    EXPECT_EQ(frontend->renderer().stats().drawCalls, 0);
}

TEST_F(GlSmoke, ScreenshotsAreWrittenAsPng) {
    topCamera();
    add("Box", meshes::box({2, 2, 2}, {1, 0.1f, 0.1f, 1}), {0, 0, 0});
    const std::filesystem::path dir = testsupport::freshDir("render_shots");
    const std::string file = (dir / "shot.png").string();
    ASSERT_TRUE(frontend->saveScreenshot(world, file));
    std::ifstream in(file, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    // A folder that cannot be written is a logged failure, not a crash.
    EXPECT_FALSE(frontend->saveScreenshot(world, (dir / "no" / "such" / "dir.png").string()));
    EXPECT_TRUE(world.log().contains("screenshot:"));
    std::filesystem::remove_all(dir);
}

TEST_F(GlSmoke, OverlayImagesFillFromTheirOrigin) {
    const glm::ivec3 red(255, 0, 0);
    struct Case {
        const char* name;
        engine::ui::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        glm::vec2 filled, empty;  // sample points as fractions of the screen
    };
    const Case cases[] = {
        {"horizontal from the left", engine::ui::FillMethod::Horizontal, 0, true, 0.25f, {0.1f, 0.5f}, {0.4f, 0.5f}},
        {"horizontal from the right", engine::ui::FillMethod::Horizontal, 1, true, 0.25f, {0.9f, 0.5f}, {0.6f, 0.5f}},
        {"vertical from the bottom", engine::ui::FillMethod::Vertical, 0, true, 0.5f, {0.5f, 0.25f}, {0.5f, 0.75f}},
        {"vertical from the top", engine::ui::FillMethod::Vertical, 1, true, 0.3f, {0.5f, 0.9f}, {0.5f, 0.5f}},
        {"radial from the bottom, clockwise",
         engine::ui::FillMethod::Radial360,
         0,
         true,
         0.5f,
         {0.1f, 0.5f},
         {0.9f, 0.5f}},
        {"radial from the bottom, anticlockwise",
         engine::ui::FillMethod::Radial360,
         0,
         false,
         0.5f,
         {0.9f, 0.5f},
         {0.1f, 0.5f}},
        {"radial from the top, three quarters",
         engine::ui::FillMethod::Radial360,
         2,
         true,
         0.75f,
         {0.1f, 0.1f},
         {0.1f, 0.9f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World local;
        // Each case in a world of its own: no camera, so the clear colour is the default.
        engine::GameObject& root = local.create("Canvas");
        root.addComponent<engine::ui::Canvas>();
        engine::ui::rectOf(root);
        engine::GameObject& o = local.create("Fill", &root.transform());
        engine::ui::rectOf(o).stretch();
        auto& img = o.addComponent<engine::ui::Image>(nullptr, glm::vec4(1, 0, 0, 1));
        img.type = engine::ui::ImageType::Filled;
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillClockwise = c.clockwise;
        img.setFillAmount(c.amount);
        const Pixels shot = draw(local);
        const glm::ivec2 size(shot.w, shot.h);
        auto at = [&](glm::vec2 f) {
            return shot.at(static_cast<int>(f.x * static_cast<float>(size.x)),
                           static_cast<int>(f.y * static_cast<float>(size.y)));
        };
        EXPECT_TRUE(near(at(c.filled), red)) << ::testing::PrintToString(at(c.filled));
        EXPECT_FALSE(near(at(c.empty), red)) << ::testing::PrintToString(at(c.empty));
    }
}

TEST_F(GlSmoke, CanvasTextsAndSpritesAreDrawn) {
    // Top row blue, bottom row yellow: rows are stored from the top.
    auto sprite = std::make_shared<engine::Sprite>(
        "", 2, 2, std::vector<std::uint8_t>{0, 0, 255, 255, 0, 0, 255, 255, 255, 255, 0, 255, 255, 255, 0, 255});
    overlayGraphic<engine::ui::Image>({0.0f, 0.0f}, {0.25f, 1.0f}, sprite);
    auto& caption = overlayGraphic<engine::ui::Text>({0.3f, 0.0f}, {1.0f, 1.0f}, std::string("强化 打造"), 120);
    caption.color = {1, 1, 1, 1};
    Pixels img = draw();
    EXPECT_TRUE(near(img.at(img.w / 8, img.h - 10), {0, 0, 255}, 30))
        << ::testing::PrintToString(img.at(img.w / 8, img.h - 10));
    EXPECT_TRUE(near(img.at(img.w / 8, 10), {255, 255, 0}, 30)) << ::testing::PrintToString(img.at(img.w / 8, 10));
    int white = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = img.w * 3 / 10; x < img.w; ++x)
            if (near(img.at(x, y), {255, 255, 255}, 20)) ++white;
    EXPECT_GT(white, 200);
    // Hidden, the text leaves no trace.
    caption.gameObject().setActive(false);
    img = draw();
    white = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = img.w * 3 / 10; x < img.w; ++x)
            if (near(img.at(x, y), {255, 255, 255}, 20)) ++white;
    EXPECT_EQ(white, 0);
}

// Sprites and glyphs are drawn by two programs in runs; a quad joins an
// earlier run only past quads it does not touch, so what lies over what stays.
TEST_F(GlSmoke, UiQuadsKeepTheirOrderWhereTheyOverlap) {
    overlayGraphic<engine::ui::Image>({0.0f, 0.0f}, {1.0f, 1.0f}, nullptr, glm::vec4(1, 1, 1, 1));
    auto& under = overlayGraphic<engine::ui::Text>({0.0f, 0.3f}, {1.0f, 0.7f}, std::string("强化强化强化"), 90);
    under.color = {0, 0, 0, 1};
    overlayGraphic<engine::ui::Image>({0.5f, 0.0f}, {1.0f, 1.0f}, nullptr, glm::vec4(1, 0, 0, 1));
    // Clear of the red half: free to join the first text's run.
    auto& corner = overlayGraphic<engine::ui::Text>({0.0f, 0.75f}, {0.45f, 1.0f}, std::string("打造"), 40);
    corner.color = {0, 0, 0, 1};
    const Pixels img = draw();
    int black = 0, notRed = 0;
    for (int y = img.h * 3 / 10; y < img.h * 7 / 10; ++y) {
        for (int x = 0; x < img.w / 2 - 2; ++x)
            if (near(img.at(x, y), {0, 0, 0}, 60)) ++black;
        for (int x = img.w / 2 + 2; x < img.w; ++x)
            if (!near(img.at(x, y), {255, 0, 0}, 2)) ++notRed;
    }
    EXPECT_GT(black, 100) << "the text over the white";
    EXPECT_EQ(notRed, 0) << "the red lies over the text";
    EXPECT_EQ(frontend->renderer().stats().drawCalls, 3) << "white, both texts, red";
}

TEST_F(GlSmoke, WorldSpaceBarsFaceTheCameraAndHideBehindMeshes) {
    engine::Camera& cam = topCamera();
    cam.transform().setPosition({0, 2, -10});
    cam.transform().setEulerAngles({0, 0, 0});
    // Authored as a template, so the canvas is world-space before it wakes.
    const engine::Prefab bar{"Canvas_HealthBar", [](engine::GameObject& o) {
                                 o.transform().setLocalScale(glm::vec3(0.01f));
                                 o.addComponent<engine::ui::Canvas>().renderMode = engine::ui::RenderMode::WorldSpace;
                                 engine::ui::rectOf(o).setSizeDelta({200, 100});
                                 engine::GameObject& fill = o.world().create("Fill", &o.transform());
                                 engine::ui::rectOf(fill).stretch();
                                 fill.addComponent<engine::ui::Image>(nullptr, glm::vec4(1, 0, 0, 1));
                             }};
    world.instantiate(bar, {0, 2, 0}, glm::quat(1, 0, 0, 0));
    world.step(1.0f / 60.0f);  // the canvas turns to the camera at the end of the frame
    Pixels img = draw();
    EXPECT_TRUE(near(img.at(img.w / 2, img.h / 2), {255, 0, 0}, 30))
        << ::testing::PrintToString(img.at(img.w / 2, img.h / 2));
    // Seen from the side, the bar has turned to the camera: not edge-on.
    cam.transform().setPosition({-10, 2, 0});
    cam.transform().setEulerAngles({0, 90, 0});
    world.step(1.0f / 60.0f);
    img = draw();
    EXPECT_TRUE(near(img.at(img.w / 2 + 20, img.h / 2), {255, 0, 0}, 30))
        << ::testing::PrintToString(img.at(img.w / 2 + 20, img.h / 2));
    cam.transform().setPosition({0, 2, -10});
    cam.transform().setEulerAngles({0, 0, 0});
    world.step(1.0f / 60.0f);
    // A box between the camera and the bar hides it.
    add("Box", meshes::box({1, 1, 1}, {0.1f, 0.9f, 0.1f, 1}), {0, 2, -5});
    img = draw();
    EXPECT_FALSE(near(img.at(img.w / 2, img.h / 2), {255, 0, 0}, 60))
        << ::testing::PrintToString(img.at(img.w / 2, img.h / 2));
}

TEST_F(GlSmoke, TheBenchmarkBattleDrawsEverythingInFewCalls) {
    world.input().screenSize = glm::vec2(frontend->drawableSize());
    render::buildBenchmarkBattle(world);
    world.step(1.0f / 60.0f);
    draw();
    const render::RenderStats& st = frontend->renderer().stats();
    EXPECT_GE(st.meshInstances, 50);
    EXPECT_LE(st.drawCalls, 20);
    EXPECT_GT(st.uiQuads, 50 * 2);  // every enemy's bar at least
}

// The benchmark's battle and empty frames take turns: each side keeps its own
// frames and counts, the empty one drawing nothing.
TEST_F(GlSmoke, TheRenderComparisonTimesTheBattleAndTheEmptyFrameApart) {
    render::buildBenchmarkBattle(world);
    const render::RenderComparison r = render::runRenderComparison(*frontend, world, 3);
    EXPECT_EQ(r.battle.frames, 3);
    EXPECT_EQ(r.empty.frames, 3);
    EXPECT_GE(r.battle.stats.meshInstances, 50);
    EXPECT_EQ(r.empty.stats.drawCalls, 0);
    EXPECT_EQ(r.empty.stats.uiQuads, 0);
    EXPECT_GT(r.battle.minMs, 0.0);
    EXPECT_GT(r.empty.minMs, 0.0);
    EXPECT_EQ(r.battle.width, r.empty.width);
}

}  // namespace
#endif
