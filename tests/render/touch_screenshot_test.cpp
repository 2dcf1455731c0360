// The touch additions drawn by the real renderer in a real window at the
// phones' 20:9 (1200 x 540) and 2:1 (1080 x 540): the settings panel with its
// numbers, 恢复默认音量 and the touch settings (a ticked box shows its green
// mark), the backpack beside the shop with a stack's count on its dark badge
// above the star gems, and the left-handed battle HUD (the stick's ring in
// the bottom-right corner, the red return button in the bottom-left).
// FOREST_SHOT_DIR keeps the PNGs there for a look. Needs a display (ctest
// runs under xvfb-run).
#ifdef FOREST_HAS_WINDOW
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/HomeCanvas.h"
#include "InputScript.h"
#include "content/Content.h"
#include "data/DataManager.h"
#include "engine/World.h"
#include "engine/ui/UI.h"
#include "input/TouchSettings.h"
#include "inventory/Container.h"
#include "inventory/InventoryManager.h"
#include "render/Frontend.h"
#include "support/Scripts.h"
#include "support/TestWorld.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Size {
    const char* name;
    int width, height;
};

struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    glm::ivec3 at(glm::vec2 p) const {
        const int x = std::clamp(int(p.x), 0, w - 1), y = std::clamp(int(p.y), 0, h - 1);
        const std::size_t i = (static_cast<std::size_t>(h - 1 - y) * w + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

std::string show(glm::ivec3 c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) + ")"; }
int brightness(glm::ivec3 c) { return c.x + c.y + c.z; }
bool reddish(glm::ivec3 c) { return c.x > 120 && c.x > c.y + 50 && c.x > c.z + 50; }
bool greenish(glm::ivec3 c) { return c.y > 90 && c.y > c.x + 25 && c.y > c.z + 25; }

class TouchShot : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        render::FrontendSettings s;
        s.title = "touch";
        s.width = GetParam().width;
        s.height = GetParam().height;
        s.resizable = false;
        s.vsync = false;
        frontend = std::make_unique<render::Frontend>(s);
        if (!frontend->ok()) GTEST_SKIP() << "no GL 3.3 context: " << frontend->error();
        dir = testsupport::freshDir(std::string("touch_shot_") + GetParam().name);
        world = testsupport::gameWorld(dir);
        world->input().screenSize = glm::vec2(frontend->drawableSize());
        world->loadSceneNow(game::kHomeScene);
        steps(2);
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
    void tap(const std::string& path) {
        world->input().press(rect(path).center());
        steps(1);
        world->input().release();
        steps(1);
    }

    std::unique_ptr<render::Frontend> frontend;
    std::filesystem::path dir;
    std::unique_ptr<engine::World> world;
};

TEST_P(TouchShot, TheSettingsPanelTheCountBadgeAndTheLeftHandedHud) {
    const std::string settings = "Canvas/BottomButtons/设置Panel/";
    tap("Canvas/BottomButtons/TabBar/Tab设置");
    tap(settings + "Toggle左手模式");
    steps(1);
    const Shot panel = draw("settings");
    const engine::ui::Rect mark = rect(settings + "Toggle左手模式/Background/Checkmark");
    EXPECT_TRUE(greenish(panel.at(mark.center()))) << "the ticked box " << show(panel.at(mark.center()));
    const engine::ui::Rect off = rect(settings + "Toggle浮动摇杆/Background");
    EXPECT_GT(brightness(panel.at(off.center())), 600) << "the unticked box is plain " << show(panel.at(off.center()));
    // Every part of the panel lies on the screen.
    for (const char* part : {"Button恢复默认音量", "Value背景音乐", "Value摇杆透明度", "Toggle浮动摇杆", "Button许可"}) {
        const engine::ui::Rect r = rect(settings + part);
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= float(panel.w) && r.y + r.height <= float(panel.h)) << part;
    }
    tap("Canvas/BottomButtons/TabBar/Tab设置");

    // ---- the bag beside the shop, a stack of 99 potions in the first slot
    auto& dm = *game::DataManager::Instance;
    dm.listDataKnapsack[0] = std::make_shared<game::DataSlot>(dm.listDataBlood.at(4), 99);
    game::InventoryManager::Instance->knapsackContainer->RefreshSlot();
    tap("Canvas/BottomButtons/TabBar/Tab背包");
    tap("Canvas/BottomButtons/TabBar/Tab商店");
    steps(1);
    const Shot bag = draw("bag_shop");
    const std::string slot = "Canvas/BottomButtons/背包Panel/KnapsackGrid/Slot0/Item/";
    const engine::ui::Rect badge = rect(slot + "CountBadge");
    const glm::vec2 badgeEdge{badge.x + badge.width * 0.1f, badge.center().y};
    EXPECT_LT(brightness(bag.at(badgeEdge)), 150) << "the dark badge " << show(bag.at(badgeEdge));
    int white = 0;
    for (float fx = 0.2f; fx < 0.8f; fx += 0.02f)
        white += brightness(bag.at({badge.x + badge.width * fx, badge.center().y})) > 600 ? 1 : 0;
    EXPECT_GT(white, 2) << "the count's white digits on it";
    tap("Canvas/BottomButtons/TabBar/Tab背包");
    tap("Canvas/BottomButtons/TabBar/Tab商店");

    // ---- in battle, left-handed
    ASSERT_TRUE(testsupport::playScript(*world, app::battleScript("1"), 60 * 60, kDt));
    ASSERT_EQ(world->activeScene(), game::kBattleScene);
    steps(60);
    const Shot hud = draw("battle_left_handed");
    const engine::ui::Rect stick = rect(game::kJoystickPath);
    const engine::ui::Rect back = rect(game::kReturnButtonPath);
    EXPECT_GT(stick.x, float(hud.w) * 0.5f) << "the stick in the right half";
    EXPECT_LT(back.x + back.width, float(hud.w) * 0.5f) << "the return button in the left half";
    const glm::vec2 backAt{back.x + back.width * 0.12f, back.y + back.height * 0.7f};
    EXPECT_TRUE(reddish(hud.at(backAt))) << "回城 " << show(hud.at(backAt));
    // The ring's bright rim at the stick's left edge.
    int rim = 0;
    for (float fx = 0.0f; fx < 0.12f; fx += 0.01f)
        rim += brightness(hud.at({stick.x + stick.width * fx, stick.center().y})) > 450 ? 1 : 0;
    EXPECT_GT(rim, 0) << "the stick's ring";
}

INSTANTIATE_TEST_SUITE_P(Phones, TouchShot,
                         ::testing::Values(Size{"phone_20_9", 1200, 540}, Size{"phone_2_1", 1080, 540}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
#endif
