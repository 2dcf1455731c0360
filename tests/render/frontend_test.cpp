// The window front end as the application uses it: pump, step, render; timed
// screenshots; a missing font keeps the game running with one log line.
// Needs a display (CI runs the tests under xvfb-run); skipped without one.
#ifdef FOREST_HAS_WINDOW
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "render/Font.h"
#include "render/Frontend.h"

namespace {

namespace fs = std::filesystem;

class FrontendRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
        dir_ = fs::temp_directory_path() / ("forest_frontend_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        world.create("Main Camera").addComponent<engine::Camera>();
    }
    void TearDown() override {
        render::setFontPath("");
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    render::FrontendSettings small() const {
        render::FrontendSettings s;
        s.width = 160;
        s.height = 120;
        s.vsync = false;
        return s;
    }
    fs::path dir_;
    engine::World world;
};

TEST_F(FrontendRun, TakesATimedScreenshotEveryIntervalOfGameTime) {
    render::FrontendSettings s = small();
    s.screenshotEvery = 0.5;
    s.screenshotDir = (dir_ / "shots").string();
    s.screenshot = (dir_ / "final.png").string();
    render::Frontend fe(s);
    if (!fe.ok()) GTEST_SKIP() << fe.error();
    // 61 frames of 1/60 s: captures at the first frame, past 0.5 s and past 1.0 s.
    for (int i = 0; i < 61 && fe.pump(world); ++i) {
        world.step(1.0f / 60.0f);
        fe.render(world);
    }
    fe.finish(world);
    EXPECT_TRUE(fs::exists(dir_ / "shots" / "shot_0001.png"));
    EXPECT_TRUE(fs::exists(dir_ / "shots" / "shot_0002.png"));
    EXPECT_TRUE(fs::exists(dir_ / "shots" / "shot_0003.png"));
    EXPECT_FALSE(fs::exists(dir_ / "shots" / "shot_0004.png"));
    EXPECT_GT(fs::file_size(dir_ / "final.png"), 100u);
    // The pump keeps the input's screen size at the framebuffer's.
    EXPECT_EQ(world.input().screenSize, glm::vec2(fe.drawableSize()));
}

TEST_F(FrontendRun, WithoutAFontTheGameRunsAndLogsOneLine) {
    render::FrontendSettings s = small();
    s.fontPath = (dir_ / "no-such-font.ttc").string();
    render::Frontend fe(s);
    if (!fe.ok()) GTEST_SKIP() << fe.error();
    EXPECT_FALSE(fe.renderer().hasFont());
    EXPECT_TRUE(fe.fontPath().empty());
    fe.renderer().queueText("背包", {10, 10}, 20, {1, 1, 1, 1});
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(fe.pump(world));
        world.step(1.0f / 60.0f);
        fe.render(world);
    }
    EXPECT_EQ(world.log().count("FOREST_FONT"), 1u);
}

TEST_F(FrontendRun, TheFontSettingPicksTheFontFile) {
    const std::string font = render::findFontPath();
    if (font.empty()) GTEST_SKIP() << "no CJK font installed";
    render::FrontendSettings s = small();
    s.fontPath = font;
    render::Frontend fe(s);
    if (!fe.ok()) GTEST_SKIP() << fe.error();
    EXPECT_TRUE(fe.renderer().hasFont());
    EXPECT_EQ(fe.fontPath(), font);
    fe.pump(world);
    EXPECT_EQ(world.log().count("FOREST_FONT"), 0u);
}

}  // namespace
#endif
