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

#include <string>

#include "PhoneShotFixture.h"
#include "content/HomeCanvas.h"
#include "data/DataManager.h"
#include "input/TouchSettings.h"
#include "inventory/Container.h"
#include "inventory/InventoryManager.h"

namespace rendertest {
namespace {

using TouchShot = PhoneShot;

TEST_P(TouchShot, TheSettingsPanelTheCountBadgeAndTheLeftHandedHud) {
    const std::string settings = "Canvas/BottomButtons/设置Panel/";
    tap("Canvas/BottomButtons/TabBar/Tab设置");
    tap(settings + "Toggle左手模式");
    steps(1);
    const Shot panel = draw("settings");
    const engine::ui::Rect mark = rect(settings + "Toggle左手模式/Background/Checkmark");
    EXPECT_TRUE(greenish(panel.at(mark.center()), 90)) << "the ticked box " << show(panel.at(mark.center()));
    const engine::ui::Rect off = rect(settings + "Toggle浮动摇杆/Background");
    EXPECT_GT(brightness(panel.at(off.center())), 600) << "the unticked box is plain " << show(panel.at(off.center()));
    // Every part of the panel lies on the screen.
    for (const char* part :
         {"Button恢复默认音量", "Value背景音乐", "Value摇杆透明度", "Toggle浮动摇杆", "Button许可"}) {
        const engine::ui::Rect r = rect(settings + part);
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= float(panel.w) && r.y + r.height <= float(panel.h))
            << part;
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
    ASSERT_NO_FATAL_FAILURE(enter("1"));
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

INSTANTIATE_TEST_SUITE_P(Phones, TouchShot, ::testing::ValuesIn(kPhones), phoneName);

}  // namespace
}  // namespace rendertest
#endif
