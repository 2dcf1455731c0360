// The home screen's additions driven by synthesised SDL finger events through
// the front end's event pump (no window: SDL_VIDEODRIVER=dummy) at a phone's
// 1200 x 540: a finger opens the item panel with its comparison and frame and
// closes the tab that opened it, skips the first-run guide, opens the
// adventure panel's marks, and on the start screen opens the policy, scrolls
// it with a drag and ticks the consent box with a tap of its own.
#ifdef FOREST_HAS_WINDOW
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/Content.h"
#include "content/StartScene.h"
#include "data/DataManager.h"
#include "engine/World.h"
#include "engine/ui/UI.h"
#include "flow/FirstRunGuide.h"
#include "flow/PolicyPanel.h"
#include "inventory/InventoryManager.h"
#include "inventory/SlotSelection.h"
#include "render/Frontend.h"
#include "support/TestWorld.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
const std::string kBar = "Canvas/BottomButtons/";

class TouchHome : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        dir = testsupport::freshDir("touch_home");
        world.input().screenSize = {1200.0f, 540.0f};
        testsupport::prepareWorld(world, dir);
    }
    void TearDown() override {
        world.quit();
        SDL_Quit();
        unsetenv("SDL_VIDEODRIVER");
        std::filesystem::remove_all(dir);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            pump.pump(world);
            world.step(kDt);
        }
    }
    void finger(Uint32 type, SDL_FingerID id, glm::vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = at.x / world.input().screenSize.x;
        e.tfinger.y = 1.0f - at.y / world.input().screenSize.y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    glm::vec2 centerOf(const std::string& path) {
        engine::GameObject* o = world.findAny(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? engine::ui::rectOf(*o).screenRect().center() : glm::vec2(0.0f);
    }
    void tap(const std::string& path) {
        const glm::vec2 at = centerOf(path);
        finger(SDL_FINGERDOWN, 1, at);
        frames(1);
        finger(SDL_FINGERUP, 1, at);
        frames(2);
    }
    bool shown(const std::string& path) {
        engine::GameObject* o = world.findAny(path);
        return o && o->activeInHierarchy();
    }
    game::DataManager& dm() { return *game::DataManager::Instance; }

    std::filesystem::path dir;
    engine::World world;
    render::EventPump pump;
};

TEST_F(TouchHome, AFingerOpensTheComparisonAndClosingTheTabClosesIt) {
    world.loadSceneNow(game::kHomeScene);
    frames(2);
    tap(kBar + "TabBar/Tab背包");
    tap(kBar + "TabBar/Tab商店");
    tap(kBar + "背包Panel/KnapsackGrid/Slot0");  // the new game's sword
    ASSERT_TRUE(shown(kBar + "InfoPanel"));
    EXPECT_TRUE(shown(kBar + "InfoPanel/Compare"));
    EXPECT_EQ(game::InventoryManager::Instance->infoPanel->textName->text, "木剑");
    EXPECT_TRUE(shown(kBar + "背包Panel/KnapsackGrid/Slot0/Selected"));
    const engine::ui::Rect panel = engine::ui::rectOf(*world.findAny(kBar + "InfoPanel")).screenRect();
    const engine::ui::Rect rows = engine::ui::rectOf(*world.findAny(kBar + "ShopPanel/ShopGrid")).screenRect();
    EXPECT_LE(panel.x + panel.width, rows.x + 0.5f);
    tap(kBar + "TabBar/Tab背包");
    EXPECT_FALSE(shown(kBar + "InfoPanel")) << "the backpack's tab closed, and the panel with it";
    EXPECT_FALSE(shown(kBar + "背包Panel/KnapsackGrid/Slot0/Selected"));
}

TEST_F(TouchHome, AFingerSkipsTheGuideAndOpensTheAdventureMarks) {
    world.service<game::GuideSwitch>().offered = true;
    world.loadSceneNow(game::kHomeScene);
    frames(2);
    ASSERT_TRUE(shown(kBar + "GuideBanner"));
    tap(kBar + "GuideBanner/Button跳过");
    EXPECT_FALSE(shown(kBar + "GuideBanner"));
    EXPECT_EQ(world.prefs().getFloat(game::kGuideSeenKey), 1.0f);
    tap(kBar + "TabBar/Tab冒险");
    EXPECT_TRUE(shown(kBar + "冒险Panel/1/Advised"));
    EXPECT_FALSE(shown(kBar + "冒险Panel/1/Won"));
}

TEST_F(TouchHome, OnTheStartScreenTheLinkOpensThePolicyAFingerScrollsItAndTheBoxIsItsOwnTap) {
    world.loadSceneNow(game::kStartScene);
    frames(70);  // logged in: the start-game controls are up
    ASSERT_TRUE(shown("StartCanvas/StartControls"));
    tap("StartCanvas/StartControls/Button隐私政策");
    ASSERT_TRUE(shown("StartCanvas/隐私政策Panel"));
    game::PolicyPanel& policy = *world.findAny("StartCanvas/隐私政策Panel")->getComponent<game::PolicyPanel>();
    EXPECT_EQ(policy.first, 0);
    const glm::vec2 from = centerOf("StartCanvas/隐私政策Panel/Box/Text");
    finger(SDL_FINGERDOWN, 2, from);
    frames(1);
    for (int i = 1; i <= 15; ++i) {
        finger(SDL_FINGERMOTION, 2, from + glm::vec2(0.0f, 10.0f * float(i)));
        frames(1);
    }
    finger(SDL_FINGERUP, 2, from + glm::vec2(0.0f, 150.0f));
    frames(2);
    EXPECT_GT(policy.first, 0) << "an upward finger drag brings later lines into view";
    tap("StartCanvas/隐私政策Panel/Box/Button关闭");
    EXPECT_FALSE(shown("StartCanvas/隐私政策Panel"));
    auto* toggle = world.findAny("StartCanvas/StartControls/Toggle隐私政策")->getComponent<engine::ui::Toggle>();
    EXPECT_FALSE(toggle->isOn()) << "reading ticked nothing";
    tap("StartCanvas/StartControls/Toggle隐私政策");
    EXPECT_TRUE(toggle->isOn());
}

}  // namespace
#endif
