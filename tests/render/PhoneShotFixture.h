#pragma once
// The real game in a real window at the phones' 20:9 (1200 x 540) and 2:1
// (1080 x 540), drawn by the renderer and read back for checks at the places
// the layout puts things. FOREST_SHOT_DIR keeps the PNGs there for a look. A
// test is skipped without a display or a GL 3.3 context (ctest runs under
// xvfb-run).
#ifdef FOREST_HAS_WINDOW
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "InputScript.h"
#include "content/Content.h"
#include "engine/World.h"
#include "engine/ui/UI.h"
#include "render/Frontend.h"
#include "support/Scripts.h"
#include "support/TestWorld.h"

namespace rendertest {

struct PhoneSize {
    const char* name;
    int width, height;
};

inline constexpr PhoneSize kPhones[] = {{"phone_20_9", 1200, 540}, {"phone_2_1", 1080, 540}};

inline std::string phoneName(const ::testing::TestParamInfo<PhoneSize>& info) { return info.param.name; }

// A frame read back: RGBA rows from the bottom up, as the renderer reads them.
struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    // x from the left, y from the bottom, as screen points; clamped to the frame.
    glm::ivec3 at(glm::vec2 p) const {
        const int x = std::clamp(int(p.x), 0, w - 1), y = std::clamp(int(p.y), 0, h - 1);
        const std::size_t i = (static_cast<std::size_t>(h - 1 - y) * w + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // Pixels of a rectangle's inner part that pass a test, on a grid of steps.
    int count(const engine::ui::Rect& r, bool (*test)(glm::ivec3), float step = 1.0f) const {
        int n = 0;
        for (float y = r.y + 1; y < r.y + r.height - 1; y += step)
            for (float x = r.x + 1; x < r.x + r.width - 1; x += step) n += test(at({x, y})) ? 1 : 0;
        return n;
    }
};

inline std::string show(glm::ivec3 c) {
    return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) + ")";
}
inline int brightness(glm::ivec3 c) { return c.x + c.y + c.z; }
// The red of the return buttons and the hit-point bar.
inline bool reddish(glm::ivec3 c) { return c.x > 120 && c.x > c.y + 50 && c.x > c.z + 50; }
// A green whose green channel is over `least`: a ticked box, the go-on button.
inline bool greenish(glm::ivec3 c, int least) { return c.y > least && c.y > c.x + 25 && c.y > c.z + 25; }

// A window of the phone's size and a game world in a fresh data dir, on the
// home screen or with no scene loaded yet; a suite's own SetUp calls this one
// first and returns when IsSkipped().
class PhoneShot : public ::testing::TestWithParam<PhoneSize> {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    explicit PhoneShot(bool startAtHome = true) : startAtHome_(startAtHome) {}

    // The window and the data dir are named after the suite (and the data dir after the size).
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            GTEST_SKIP() << "no display (run under xvfb-run)";
        const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        const std::string name = suite.substr(suite.rfind('/') + 1);
        render::FrontendSettings s;
        s.title = name;
        s.width = GetParam().width;
        s.height = GetParam().height;
        s.resizable = false;
        s.vsync = false;
        frontend = std::make_unique<render::Frontend>(s);
        if (!frontend->ok()) GTEST_SKIP() << "no GL 3.3 context: " << frontend->error();
        dir = testsupport::freshDir(name + "_" + GetParam().name);
        world = testsupport::gameWorld(dir);
        world->input().screenSize = glm::vec2(frontend->drawableSize());
        if (startAtHome_) home();
    }
    void TearDown() override {
        if (world) world->quit();
        world.reset();
        frontend.reset();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) world->step(kDt);
    }
    void home() {
        world->loadSceneNow(game::kHomeScene);
        steps(2);
    }
    // From the home screen into a level's battle by the game's own buttons.
    void enter(const std::string& level) {
        ASSERT_TRUE(testsupport::playScript(*world, app::battleScript(level), 60 * 60, kDt));
        ASSERT_EQ(world->activeScene(), game::kBattleScene);
        steps(60);
    }
    // Draws the world and reads it back; with FOREST_SHOT_DIR set, keeps it as <size>_<name>.png there.
    Shot draw(const std::string& name) {
        const glm::ivec2 size = frontend->drawableSize();
        frontend->makeCurrent();
        frontend->renderer().render(*world, size);
        Shot s{size.x, size.y, frontend->renderer().readPixels(size)};
        if (const char* keep = std::getenv("FOREST_SHOT_DIR")) {
            std::filesystem::create_directories(keep);
            frontend->saveScreenshot(*world, std::string(keep) + "/" + GetParam().name + "_" + name + ".png");
        }
        return s;
    }
    engine::ui::Rect rect(const std::string& path) {
        engine::GameObject* o = world->findAny(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? engine::ui::rectOf(*o).screenRect() : engine::ui::Rect{};
    }
    // A press and a release at an object's centre, then `settle` frames.
    void tap(const std::string& path, int settle = 1) {
        world->input().press(rect(path).center());
        steps(1);
        world->input().release();
        steps(settle);
    }

    std::unique_ptr<render::Frontend> frontend;
    std::filesystem::path dir;
    std::unique_ptr<engine::World> world;

private:
    bool startAtHome_;
};

}  // namespace rendertest
#endif
