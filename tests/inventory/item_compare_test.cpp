// The item panel's additions: the shown name and kind, 可装备 / 不可装备, the
// worn item of the same slot beside it with signed, coloured differences,
// the frame on the selected slot, the panel closing with its tab, and where
// it lies at the phones' shapes.
#include <gtest/gtest.h>

#include "InventoryFixture.h"
#include "inventory/ItemNames.h"
#include "inventory/SlotSelection.h"

namespace invtest {
namespace {

// Needs the object and all its parents to be active, so something inside a closed panel counts as
// hidden, and so does a null pointer.
bool visible(const engine::GameObject* o) { return o && o->activeInHierarchy(); }

// One item in the backpack against one that is worn, with the texts and colours expected in the
// panel. The signs stand apart from the texts so that the colour is checked on its own.
struct CompareCase {
    const char* what;
    const char* shown;  // in the backpack
    int level;          // enhanced to this level (attribute follows), 0: as catalogued
    int critical;
    const char* worn;  // at its equipment position; "" for none
    const char *name, *kind, *wornName, *diffAttribute, *diffCritical;
    int attributeSign, criticalSign;  // colour expected: +1 gain, -1 loss, 0 even
};

// Differences are the shown item minus the worn one. The sword at level 4 has attribute 20 against
// 5, hence +15. Helmets of star 1 and star 3 at the same level come out even, since the grade adds
// nothing to the attribute. With nothing worn the item's full values count as gain.
const CompareCase kCompare[] = {
    {"a better sword", "SwordStar2", 4, 2, "SwordStar1", "铁剑", "种类:剑  可装备", "木剑 ★", "攻击力 +15", "暴击率 +2",
     1, 1},
    {"a helmet of a higher grade but the same level", "HelmetStar1", 0, 0, "HelmetStar3", "木盔", "种类:盔  可装备",
     "钢盔 ★★★", "生命值 0", "暴击率 0", 0, 0},
    {"nothing worn", "ShieldStar5", 0, 3, "", "黄金盾", "种类:盾  可装备", "未装备", "防御力 +3", "暴击率 +3", 1, 1},
};

class Compare : public InventoryTest, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(Compare, TheWornItemSitsBesideWithSignedColouredDifferences) {
    const CompareCase& c = GetParam();
    put(bag(), 1, c.shown, 1);
    // A reference to the item the backpack holds, so the changes below are what the panel reads
    // when the slot is tapped.
    DataItem& shown = *bag()[1]->DataItem();
    if (c.level > 0) {
        shown.SetLevel(c.level);
        // The level and the attribute are set separately. Five per level fits the sword, which has
        // 5 at level 1; a row with a level for armor or a helmet would need another factor.
        shown.SetAttribute(c.level * 5);
    }
    shown.SetCriticalChance(c.critical);
    const int position = game::equipPositionOf(shown.Type());
    // A type without an equipment position gives a negative number, which must not be used as an
    // index in the next line.
    ASSERT_GE(position, 0);
    put(equip(), position, c.worn, 1);
    open("背包");
    tap(holder(SlotType::Knapsack, 1));
    ASSERT_TRUE(infoShown()) << c.what;
    game::InfoPanel& p = info();
    EXPECT_EQ(p.textName->text, c.name) << c.what;
    // The name takes the colour of its grade, with the star count used directly as the index into
    // the panel's list.
    EXPECT_EQ(p.textName->color, p.gradeColours[std::size_t(shown.Star())]) << c.what;
    EXPECT_EQ(p.textKind->text, c.kind) << c.what;
    ASSERT_TRUE(visible(p.compareGo.get())) << c.what;
    EXPECT_EQ(p.textWornName->text, c.wornName) << c.what;
    EXPECT_EQ(p.textDiffAttribute->text, c.diffAttribute) << c.what;
    EXPECT_EQ(p.textDiff暴击率->text, c.diffCritical) << c.what;
    // The expected colours are read from the panel, so a new palette does not break the test while
    // a mixed-up sign still does.
    auto colourOf = [&](int sign) { return sign > 0 ? p.gainColour : sign < 0 ? p.lossColour : p.evenColour; };
    EXPECT_EQ(p.textDiffAttribute->color, colourOf(c.attributeSign)) << c.what;
    EXPECT_EQ(p.textDiff暴击率->color, colourOf(c.criticalSign)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Items, Compare, ::testing::ValuesIn(kCompare));

TEST_F(InventoryTest, AWorseItemShowsItsLossInRed) {
    put(bag(), 0, "GloveStar1", 1);
    put(equip(), 1, "GloveStar4", 1);
    equip()[1]->DataItem()->SetLevel(3);
    equip()[1]->DataItem()->SetAttribute(15);
    equip()[1]->DataItem()->SetCriticalChance(4);
    info().SetSlotType(&holder(SlotType::Knapsack, 0));
    // 5 - 15 = -10 for the attribute and 0 - 4 = -4 for the critical chance. The worn glove's
    // higher grade plays no part, only the values set above.
    EXPECT_EQ(info().textDiffAttribute->text, "攻击力 -10");
    EXPECT_EQ(info().textDiff暴击率->text, "暴击率 -4");
    EXPECT_EQ(info().textDiffAttribute->color, info().lossColour);
    EXPECT_EQ(info().textWornAttribute->text, "攻击力:+15");
    EXPECT_EQ(info().textWorn暴击率->text, "暴击率:4");
}

struct NoCompareCase {
    const char* what;
    SlotType type;
    int index;
    const char* item;
    const char* kind;
};

// The comparison is left out for three reasons: the type has no equipment position, the item is a
// potion, whose line says nothing about equipping, or the slot shown is the worn one, which would
// be compared with itself.
const NoCompareCase kNoCompare[] = {
    {"a bow has no slot", SlotType::Knapsack, 2, "BowStar2", "种类:弓  不可装备"},
    {"an axe has no slot", SlotType::Knapsack, 2, "AxeStar1", "种类:斧  不可装备"},
    {"a hammer has no slot", SlotType::Shop, 2, "HammerStar3", "种类:锤  不可装备"},
    {"a staff has no slot", SlotType::Knapsack, 2, "StaffStar5", "种类:杖  不可装备"},
    {"a potion", SlotType::Knapsack, 2, "BloodBottleStar2", "种类:药水"},
    {"the worn sword itself", SlotType::Sword, 0, "SwordStar3", "种类:剑  可装备"},
};

class NoCompare : public InventoryTest, public ::testing::WithParamInterface<NoCompareCase> {};

TEST_P(NoCompare, ShowsTheKindWithoutAComparison) {
    const NoCompareCase& c = GetParam();
    put(*game::LiveListOf(c.type), c.index, c.item, 1);
    // The panel has to be on here: visible() also looks at the parents, so in a closed panel the
    // comparison would count as hidden whatever SetSlotType did.
    info().gameObject().setActive(true);
    info().SetSlotType(&holder(c.type, c.index));
    EXPECT_EQ(info().textKind->text, c.kind) << c.what;
    EXPECT_FALSE(visible(info().compareGo.get())) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Items, NoCompare, ::testing::ValuesIn(kNoCompare));

TEST_F(InventoryTest, ASwordFromTheShopIsComparedToo) {
    put(shop(), 4, "SwordStar3", 1);
    put(equip(), 0, "SwordStar1", 1);
    open("商店");
    tap(holder(SlotType::Shop, 4));
    ASSERT_TRUE(infoShown());
    EXPECT_TRUE(visible(info().compareGo.get()));
    EXPECT_EQ(info().textWornName->text, "木剑 ★");
}

// ---------------------------------------------------------------- the selected slot and closing

TEST_F(InventoryTest, TheSelectedSlotWearsAFrameThatMovesAndGoesWithThePanel) {
    put(bag(), 0, "SwordStar1", 1);
    put(bag(), 5, "BootStar2", 1);
    open("背包");
    game::SlotHolder& first = holder(SlotType::Knapsack, 0);
    game::SlotHolder& second = holder(SlotType::Knapsack, 5);
    // Before the first tap no slot is selected, so no frame may show even though the backpack is
    // open.
    EXPECT_FALSE(visible(game::SlotSelection::FrameOf(first)));
    tap(first);
    EXPECT_TRUE(visible(game::SlotSelection::FrameOf(first)));
    tap(second);
    // Only one slot is selected at a time, so choosing the second has to take the frame off the
    // first.
    EXPECT_FALSE(visible(game::SlotSelection::FrameOf(first)));
    EXPECT_TRUE(visible(game::SlotSelection::FrameOf(second)));
    click("Canvas/BottomButtons/InfoPanel/Close");
    // Lets one step pass after the click before the panel and the frame are checked.
    steps(1);
    EXPECT_FALSE(infoShown());
    EXPECT_FALSE(visible(game::SlotSelection::FrameOf(second)));
}

struct TabCase {
    const char* tab;
    SlotType type;
    const char* item;
};

// Each row pairs a tab with a slot that lies in that tab's own panel, which is the condition for
// the info panel to close together with it.
const TabCase kTabs[] = {{"背包", SlotType::Knapsack, "SwordStar1"},
                         {"商店", SlotType::Shop, "ArmorStar2"},
                         {"强化", SlotType::强化, "ShieldStar1"},
                         {"打造", SlotType::打造, "HelmetStar1"}};

class ClosingTab : public InventoryTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(ClosingTab, ClosesThePanelItOpened) {
    const TabCase& c = GetParam();
    put(*game::LiveListOf(c.type), 0, c.item, 1);
    open(c.tab);
    tap(holder(c.type, 0));
    ASSERT_TRUE(infoShown()) << c.tab;
    open(c.tab);  // the same tab again closes its panel
    EXPECT_FALSE(infoShown()) << c.tab;
    EXPECT_FALSE(visible(game::SlotSelection::FrameOf(holder(c.type, 0)))) << c.tab;
}

INSTANTIATE_TEST_SUITE_P(Tabs, ClosingTab, ::testing::ValuesIn(kTabs));

TEST_F(InventoryTest, ClosingAnotherTabLeavesThePanelOpen) {
    put(bag(), 0, "SwordStar1", 1);
    open("背包");
    // Opening the shop leaves the backpack open, so both are showing when the backpack slot is
    // tapped.
    open("商店");
    tap(holder(SlotType::Knapsack, 0));
    ASSERT_TRUE(infoShown());
    open("商店");  // the shop goes; the bag slot the panel shows stays
    EXPECT_TRUE(infoShown());
}

// ---------------------------------------------------------------- layout at the phones' shapes

class PhoneShapes : public InventoryTest, public ::testing::WithParamInterface<glm::vec2> {};

TEST_P(PhoneShapes, ThePanelLeavesTheShopsRowsAndStaysOnScreen) {
    // Set before the tabs open and the item is tapped, so that the rectangles measured below
    // belong to this screen size.
    world->input().screenSize = GetParam();
    put(shop(), 0, "SwordStar1", 1);
    open("背包");
    open("商店");
    tap(holder(SlotType::Shop, 0));
    ASSERT_TRUE(infoShown());
    const engine::ui::Rect panel = engine::ui::rectOf(info().gameObject()).screenRect();
    const engine::ui::Rect rows =
        engine::ui::rectOf(*world->findAny("Canvas/BottomButtons/ShopPanel/ShopGrid")).screenRect();
    // Compares the panel's right edge with the left edge of the rows; touching is allowed. The
    // checks after it keep the left, top and bottom edges on the screen.
    EXPECT_LE(panel.x + panel.width, rows.x) << "the panel ends left of the shop's rows";
    EXPECT_GE(panel.x, 0.0f);
    EXPECT_GE(panel.y, 0.0f);
    EXPECT_LE(panel.y + panel.height, GetParam().y);
}

// Two shapes of equal height, 20:9 and 2:1. The narrower one leaves 120 pixels less width for the
// panel and the shop's rows side by side.
INSTANTIATE_TEST_SUITE_P(Screens, PhoneShapes, ::testing::Values(glm::vec2(1200, 540), glm::vec2(1080, 540)));

}  // namespace
}  // namespace invtest
