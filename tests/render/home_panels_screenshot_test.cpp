// The home screen's additions drawn by the real renderer in a real window at
// the phones' 20:9 (1200 x 540) and 2:1 (1080 x 540): the item panel beside
// the shop with the worn sword and the differences in green and red, the
// frame on the selected slot, the enhance line, the adventure panel's marks,
// the first-run guide's strip and the privacy policy, checked where the
// layout puts them. FOREST_SHOT_DIR keeps the PNGs there for a look. Needs a
// display (ctest runs under xvfb-run).
#ifdef FOREST_HAS_WINDOW
#include <gtest/gtest.h>

#include <string>

#include "PhoneShotFixture.h"
#include "content/StartScene.h"
#include "data/DataManager.h"
#include "flow/FirstRunGuide.h"
#include "flow/LevelAdvice.h"
#include "inventory/InfoPanel.h"
#include "inventory/InventoryManager.h"

namespace rendertest {
namespace {

bool greenText(glm::ivec3 c) { return c.y > 150 && c.y > c.x + 50 && c.y > c.z + 50; }
bool redText(glm::ivec3 c) { return c.x > 150 && c.x > c.y + 70 && c.x > c.z + 70; }
bool goldFrame(glm::ivec3 c) { return c.x > 200 && c.y > 170 && c.z < 110; }

class HomePanelsShot : public PhoneShot {
protected:
    HomePanelsShot() : PhoneShot(/*startAtHome=*/false) {}
    // Each tap here is followed by two frames.
    void tap(const std::string& path) { PhoneShot::tap(path, 2); }
    game::DataManager& dm() { return *game::DataManager::Instance; }
    void put(game::SlotList& list, int i, const std::string& name) {
        for (const auto* cat : {&dm().listDataStar1, &dm().listDataStar2, &dm().listDataStar3})
            for (const auto& item : *cat)
                if (item->Name() == name)
                    list.at(std::size_t(i)) =
                        std::make_shared<game::DataSlot>(std::make_shared<game::DataItem>(*item), 1);
        for (game::SlotType t : {game::SlotType::Knapsack, game::SlotType::Sword, game::SlotType::Shop})
            game::InventoryManager::Instance->ContainerOf(t)->RefreshSlot();
    }
};

const std::string kBar = "Canvas/BottomButtons/";
const std::string kInfo = kBar + "InfoPanel/";

TEST_P(HomePanelsShot, TheItemPanelComparesBesideTheShopAndFramesTheSlot) {
    home();
    // A worn wooden sword, a stronger iron one (level 4, critical 2) in the backpack, a steel one in the shop.
    put(dm().listDataEquip, 0, "SwordStar1");
    dm().listDataEquip[0]->DataItem()->SetCriticalChance(1);
    put(dm().listDataKnapsack, 7, "SwordStar2");
    game::DataItem& better = *dm().listDataKnapsack[7]->DataItem();
    better.SetLevel(4);
    better.SetAttribute(20);
    better.SetCriticalChance(0);
    tap(kBar + "TabBar/Tab背包");
    tap(kBar + "TabBar/Tab商店");
    tap(kBar + "背包Panel/KnapsackGrid/Slot7");
    steps(2);
    const Shot shot = draw("item_compare");

    // Beside the shop, never over its rows, and on screen.
    const engine::ui::Rect panel = rect(kBar + "InfoPanel");
    const engine::ui::Rect rows = rect(kBar + "ShopPanel/ShopGrid");
    EXPECT_LE(panel.x + panel.width, rows.x + 0.5f);
    EXPECT_GE(panel.x, 0.0f);
    EXPECT_LE(panel.y + panel.height, float(shot.h));

    // The attack gained reads green, the critical chance lost red.
    EXPECT_EQ(game::InventoryManager::Instance->infoPanel->textDiffAttribute->text, "攻击力 +15");
    EXPECT_EQ(game::InventoryManager::Instance->infoPanel->textDiff暴击率->text, "暴击率 -1");
    EXPECT_GT(shot.count(rect(kInfo + "Compare/TextDiffAttribute"), greenText), 15) << "green strokes";
    EXPECT_EQ(shot.count(rect(kInfo + "Compare/TextDiffAttribute"), redText), 0);
    EXPECT_GT(shot.count(rect(kInfo + "Compare/TextDiff暴击率"), redText), 15) << "red strokes";
    // The worn sword's name in the panel's right column, in its grade's colour over the dark field.
    EXPECT_GT(shot.count(rect(kInfo + "Compare/TextWornName"), [](glm::ivec3 c) { return c.x + c.y + c.z > 360; }), 10);

    // The selected slot's gold frame along its edges.
    const engine::ui::Rect slot = rect(kBar + "背包Panel/KnapsackGrid/Slot7");
    const engine::ui::Rect top{slot.x + slot.width * 0.2f, slot.y + slot.height - 3.0f, slot.width * 0.6f, 4.0f};
    EXPECT_GT(shot.count(top, goldFrame, 1.0f), 8) << "the frame's top edge";
    const engine::ui::Rect other = rect(kBar + "背包Panel/KnapsackGrid/Slot8");
    const engine::ui::Rect otherTop{other.x + other.width * 0.2f, other.y + other.height - 3.0f, other.width * 0.6f,
                                    4.0f};
    EXPECT_EQ(shot.count(otherTop, goldFrame, 1.0f), 0) << "no frame on a slot not selected";

    // The shop's steel sword (level 2): compared too, the panel still beside the rows.
    put(dm().listDataShop, 0, "SwordStar3");
    dm().listDataShop[0]->DataItem()->SetLevel(2);
    dm().listDataShop[0]->DataItem()->SetAttribute(10);
    tap(kBar + "ShopPanel/ShopGrid/Slot0");
    const Shot fromShop = draw("item_compare_shop");
    EXPECT_EQ(game::InventoryManager::Instance->infoPanel->textWornName->text, "木剑 ★");
    EXPECT_GT(fromShop.count(rect(kInfo + "Compare/TextDiffAttribute"), greenText), 15);
}

TEST_P(HomePanelsShot, TheWorkshopLineTheAdventureMarksTheGuideAndThePolicy) {
    world->service<game::GuideSwitch>().offered = true;
    home();
    const Shot guide = draw("guide");
    EXPECT_GT(
        guide.count(rect(kBar + "GuideBanner/Text"), [](glm::ivec3 c) { return c.x > 180 && c.y > 140 && c.z < 120; }),
        20)
        << "the guide's gold words";

    put(dm().listData强化, 0, "SwordStar1");
    game::InventoryManager::Instance->ContainerOf(game::SlotType::强化)->RefreshSlot();
    tap(kBar + "TabBar/Tab强化");
    steps(70);
    const Shot enhance = draw("enhance");
    EXPECT_GT(enhance.count(rect(kBar + "强化Panel/TextPreview"), greenText), 15) << "the next level's line";
    tap(kBar + "TabBar/Tab强化");

    game::MarkLevelWon(*world, "1");
    tap(kBar + "TabBar/Tab冒险");
    steps(2);
    const Shot adventure = draw("adventure");
    EXPECT_TRUE(world->findAny(kBar + "冒险Panel/1/Won")->activeInHierarchy());
    EXPECT_TRUE(world->findAny(kBar + "冒险Panel/1/Advised")->activeInHierarchy());
    EXPECT_GT(adventure.count(rect(kBar + "冒险Panel/1/Advised"), redText, 1.0f), 20) << "the red 推荐 tag";
    const engine::ui::Rect advice = rect(kBar + "冒险Panel/TextAdvice");
    EXPECT_GE(advice.y, 0.0f);

    // The policy, on the start screen.
    world->loadSceneNow(game::kStartScene);
    steps(70);
    draw("start");
    const engine::ui::Rect toggle = rect("StartCanvas/StartControls/Toggle隐私政策");
    const engine::ui::Rect link = rect("StartCanvas/StartControls/Button隐私政策");
    EXPECT_LE(toggle.x + toggle.width, link.x + 0.5f) << "the toggle and the link take separate taps";
    tap("StartCanvas/StartControls/Button隐私政策");
    const Shot policy = draw("policy");
    const engine::ui::Rect page = rect("StartCanvas/隐私政策Panel/Box/Text");
    EXPECT_GT(policy.count(
                  page, [](glm::ivec3 c) { return c.x + c.y + c.z > 600; }, 2.0f),
              100)
        << "light words";
    EXPECT_GE(page.x, 0.0f);
    EXPECT_LE(page.x + page.width, float(policy.w));
}

INSTANTIATE_TEST_SUITE_P(Phones, HomePanelsShot, ::testing::ValuesIn(kPhones), phoneName);

}  // namespace
}  // namespace rendertest
#endif
