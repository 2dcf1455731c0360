// The home screen's additions driven by synthesised SDL finger events through
// the front end's event pump (no window: SDL_VIDEODRIVER=dummy) at a phone's
// 1200 x 540: a finger opens the item panel with its comparison and frame and
// closes the tab that opened it, skips the first-run guide, opens the
// adventure panel's marks, and on the start screen opens the policy, scrolls
// it with a drag and ticks the consent box with a tap of its own.
#ifdef FOREST_HAS_WINDOW
#include <gtest/gtest.h>

#include <string>

#include "FingerFixture.h"
#include "content/Content.h"
#include "content/StartScene.h"
#include "data/DataManager.h"
#include "flow/FirstRunGuide.h"
#include "flow/PolicyPanel.h"
#include "inventory/InventoryManager.h"
#include "inventory/SlotSelection.h"

namespace {

const std::string kBar = "Canvas/BottomButtons/";

class TouchHome : public rendertest::FingerTest {
protected:
    TouchHome() : FingerTest("touch_home", {1200.0f, 540.0f}) {}
    // One finger's tap on an object's centre, then two frames.
    void tap(const std::string& path) { FingerTest::tap(1, centerOf(path), 2); }
    bool shown(const std::string& path) {
        engine::GameObject* o = world.findAny(path);
        return o && o->activeInHierarchy();
    }
    game::DataManager& dm() { return *game::DataManager::Instance; }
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
