// The real game in a real window: `forest --battle 1` walks from the home
// screen through the loading screen into a battle, plays four seconds and
// saves a screenshot, which is read back and checked where the layout puts
// things: the joystick's knob and rim at the bottom left, the red return
// button at the bottom right, the gold frame of the level panel at the top
// left, and the 3D forest (ground, not the clear colour) in the middle. Run
// at a desktop and at a phone aspect ratio. Needs a display (CI runs ctest
// under xvfb-run); without one it is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "support/Files.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace fs = std::filesystem;

namespace {

const std::string kForest = std::string(FOREST_BINARY_DIR) + "/forest";

struct Screenshot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    // x from the left, y from the bottom (as the game's screen points).
    glm::ivec3 at(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const std::size_t i = (static_cast<std::size_t>(h - 1 - y) * w + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Whether some pixel within `radius` of (x, y) passes the test.
    template <class F>
    bool anyNear(int x, int y, int radius, F test) const {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (test(at(x + dx, y + dy))) return true;
        return false;
    }
};

std::string show(glm::ivec3 c) {
    return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) + ")";
}

struct Size {
    const char* name;
    int width, height;
};

class BattleScreenshot : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            GTEST_SKIP() << "no display (run under xvfb-run)";
        if (!fs::exists(kForest)) GTEST_SKIP() << kForest << " is not built";
        dir = testsupport::freshDir("battle_shot_" + std::string(GetParam().name));
    }
    void TearDown() override {
        // Kept when something failed, for a look at what was drawn.
        if (!HasFailure()) fs::remove_all(dir);
        else if (!dir.empty()) std::cerr << "screenshot kept in " << dir << '\n';
    }
    fs::path dir;
};

TEST_P(BattleScreenshot, ShowsTheHudInPlaceOverTheForest) {
    const Size size = GetParam();
    const fs::path png = dir / "battle.png", log = dir / "run.log";
    // Mesa's software rasteriser, no sound device, and every file of the run in the temporary folder.
    const std::string cmd = "env -u FOREST_SAVE_KEY SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 " + kForest +
                            " --data-dir " + (dir / "data").string() + " --battle 1 --seconds 4 --width " +
                            std::to_string(size.width) + " --height " + std::to_string(size.height) + " --screenshot " +
                            png.string() + " > " + log.string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    const std::string output = testsupport::readFile(log);
    if (rc != 0 && output.find("cannot open the window") != std::string::npos)
        GTEST_SKIP() << "the display has no usable GL: " << output;
    ASSERT_EQ(rc, 0) << output;
    ASSERT_TRUE(fs::exists(png)) << output;

    Screenshot shot;
    int channels = 0;
    std::uint8_t* pixels = stbi_load(png.string().c_str(), &shot.w, &shot.h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    shot.rgb.assign(pixels, pixels + static_cast<std::size_t>(shot.w) * shot.h * 3);
    stbi_image_free(pixels);
    ASSERT_EQ(shot.w, size.width);
    ASSERT_EQ(shot.h, size.height);

    // The canvas keeps its 1080 units of height: one unit is this many pixels.
    const float k = static_cast<float>(shot.h) / 1080.0f;
    const float unitsWide = static_cast<float>(shot.w) / k;
    auto px = [k](float units) { return static_cast<int>(units * k + 0.5f); };

    // Not blank: a real picture has many colours.
    std::set<int> colours;
    for (std::size_t i = 0; i + 2 < shot.rgb.size(); i += 3)
        colours.insert((shot.rgb[i] >> 4) << 8 | (shot.rgb[i + 1] >> 4) << 4 | (shot.rgb[i + 2] >> 4));
    EXPECT_GT(colours.size(), 150u);

    // The joystick: its cream knob in the middle of its area (bottom left,
    // 80 units in, 320 across) and its white rim near the area's edge.
    const glm::ivec3 knob = shot.at(px(240), px(240));
    EXPECT_TRUE(knob.x > 190 && knob.y > 180 && knob.z > 130 && knob.x > knob.z + 15) << "knob " << show(knob);
    EXPECT_TRUE(
        shot.anyNear(px(240 - 150), px(240), 4, [](glm::ivec3 c) { return c.x > 200 && c.y > 200 && c.z > 190; }))
        << "rim " << show(shot.at(px(90), px(240)));

    // The return button: red, 150 units in from the right, 260 up (sampled
    // left of its caption, in its upper half).
    const glm::ivec3 button = shot.at(px(unitsWide - 150 - 70), px(260 + 22));
    EXPECT_TRUE(button.x > 150 && button.x > button.y + 60 && button.x > button.z + 60)
        << "return button " << show(button);

    // The level panel's gold frame along its top edge (24 units below the top, 520 wide).
    EXPECT_TRUE(shot.anyNear(px(24 + 260), shot.h - px(24 + 4), 3,
                             [](glm::ivec3 c) { return c.x > 170 && c.y > 120 && c.z < 130 && c.x > c.z + 60; }))
        << "frame " << show(shot.at(px(284), shot.h - px(28)));

    // The middle of the screen is the 3D forest round the hero: mostly
    // ground and grass greens, and hardly ever the camera's clear colour.
    int green = 0, clear = 0, total = 0;
    for (int y = shot.h * 35 / 100; y < shot.h * 65 / 100; y += 2)
        for (int x = shot.w * 30 / 100; x < shot.w * 70 / 100; x += 2) {
            const glm::ivec3 c = shot.at(x, y);
            ++total;
            if (c.y > c.x && c.y > c.z) ++green;
            if (std::abs(c.x - 143) < 8 && std::abs(c.y - 184) < 8 && std::abs(c.z - 209) < 8) ++clear;
        }
    EXPECT_GT(green, total / 2) << green << " of " << total;
    EXPECT_LT(clear, total / 50) << clear << " of " << total;
}

INSTANTIATE_TEST_SUITE_P(Sizes, BattleScreenshot,
                         ::testing::Values(Size{"desktop_16_9", 1280, 720}, Size{"phone_20_9", 1200, 540}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
